// The main window's form: a category tree on the left, the notes editor
// beside it, the search box and its button above, a toolbar along the top and
// a status bar along the bottom, and the cover that hides everything until
// the user has logged in. The five controls at left 772 and beyond lie
// outside the window at its design size.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::main_form {

// Control and command ids: 1000 to 1099 (see forms.h).
enum Id : int {
  COVER = 1001,       // 标签1_遮挡
  TREE = 1002,        // 树型框1
  SEARCH_BOX = 1003,  // 编辑框1
  SEARCH = 1004,      // 按钮1
  TOOLBAR = 1005,     // 工具条1
  HELP = 1006,        // 按钮5
  SETTINGS = 1007,    // 按钮4
  SAVE = 1008,        // 按钮3
  PASSWORD_BOX = 1009,  // 编辑框2
  ENTER = 1010,       // 按钮2
  STATUS_BAR = 1011,  // 状态条1
  EDITOR = 1012,      // 超级编辑框1
};

// Toolbar buttons' command ids, by button index 0, 1, 2.
enum ToolId : int { TOOL_SAVE = 1021, TOOL_SETTINGS = 1022, TOOL_HELP = 1023 };

// Items of the tree's pop-up menu "Menutype".
enum MenuId : int { MENU_ADD = 1031, MENU_RENAME = 1032, MENU_DELETE = 1033, MENU_HISTORY = 1034 };

// Keyboard commands beyond the form, given by SHORTCUT_KEYS.
enum KeyId : int {
  KEY_SAVE = 1041,
  KEY_FIND = 1042,
  KEY_FIND_NEXT = 1043,
  KEY_HISTORY = 1044,
  KEY_LOCK = 1045,
  KEY_GENERATE = 1046,
  KEY_COPY = 1047,
  KEY_CUT = 1048,
  KEY_FIND_ALL = 1049,
};

// In creation order.
inline constexpr std::array CONTROLS{
    ControlSpec{COVER, "标签1_遮挡", ControlKind::Label, 611, 16, 120, 32,
                texts::COVER_TEXT, {texts::FONT_YAHEI, 21, true}, CENTRED},
    ControlSpec{TREE, "树型框1", ControlKind::TreeView, 3, 64, 149, 480, {},
                {texts::FONT_YAHEI, 12, false}},
    ControlSpec{SEARCH_BOX, "编辑框1", ControlKind::Edit, 151, 12, 240, 36, {},
                {texts::FONT_YAHEI, 21, false}},
    ControlSpec{SEARCH, "按钮1", ControlKind::Button, 401, 13, 96, 36, texts::SEARCH_BUTTON,
                {}, DEFAULT_BUTTON},
    ControlSpec{TOOLBAR, "工具条1", ControlKind::Toolbar, 0, 0, 763, 28, {}},
    ControlSpec{HELP, "按钮5", ControlKind::Button, 857, 144, 80, 36, texts::HELP_BUTTON},
    ControlSpec{SETTINGS, "按钮4", ControlKind::Button, 889, 80, 96, 36, texts::SETTINGS_BUTTON},
    ControlSpec{SAVE, "按钮3", ControlKind::Button, 772, 79, 96, 36, texts::SAVE_BUTTON},
    ControlSpec{PASSWORD_BOX, "编辑框2", ControlKind::PasswordEdit, 856, 8, 128, 32, {}},
    ControlSpec{ENTER, "按钮2", ControlKind::Button, 888, 8, 80, 32, texts::ENTER_BUTTON},
    ControlSpec{STATUS_BAR, "状态条1", ControlKind::StatusBar, 0, 649, 985, 20, {}},
    ControlSpec{EDITOR, "超级编辑框1", ControlKind::RichEdit, 152, 64, 600,
                496, {}, {texts::FONT_SONG, 12, false}},
};

inline constexpr FormSpec FORM{texts::CAPTION_DESIGN, 766, 614, Frame::Resizable, CONTROLS};

// The toolbar's buttons, by index: the command each gives and its tooltip.
inline constexpr std::array TOOLBAR_BUTTONS{
    CommandSpec{TOOL_SAVE, texts::TOOL_SAVE},
    CommandSpec{TOOL_SETTINGS, texts::TOOL_SETTINGS},
    CommandSpec{TOOL_HELP, texts::TOOL_HELP},
};

// The tree's pop-up menu "Menutype", in order.
inline constexpr std::array MENU_TYPE{
    CommandSpec{MENU_ADD, texts::MENU_ADD},
    CommandSpec{MENU_RENAME, texts::MENU_RENAME},
    CommandSpec{MENU_DELETE, texts::MENU_DELETE},
    CommandSpec{MENU_HISTORY, texts::MENU_HISTORY},
};

// The main window's shortcut keys. They work only while the main window
// takes input, so they always run from the main loop; the lock alone also
// reaches it from a window of ours open over it (settings, about, history,
// find all).
// The rich edit control would align the paragraph on Ctrl+L: the key is
// taken before the control sees it. Copy and cut go back to the control with
// the focus unless that is the editor.
inline constexpr std::array SHORTCUT_KEYS{
    ShortcutSpec{CTRL, 'S', KEY_SAVE},
    ShortcutSpec{CTRL, 'F', KEY_FIND},
    ShortcutSpec{CTRL | SHIFT, 'F', KEY_FIND_ALL},
    ShortcutSpec{NO_MODIFIERS, VIRTUAL_F3, KEY_FIND_NEXT},
    ShortcutSpec{CTRL, 'C', KEY_COPY},
    ShortcutSpec{CTRL, VIRTUAL_INSERT, KEY_COPY},
    ShortcutSpec{CTRL, 'X', KEY_CUT},
    ShortcutSpec{SHIFT, VIRTUAL_DELETE, KEY_CUT},
    ShortcutSpec{CTRL, 'H', KEY_HISTORY},
    ShortcutSpec{CTRL, 'G', KEY_GENERATE},
    ShortcutSpec{CTRL, 'L', KEY_LOCK, KeyReach::AlsoFromWindowsAbove},
};

// Where the cover goes at creation: over the whole work area.
inline constexpr int COVER_LEFT = 0, COVER_TOP = 0, COVER_WIDTH = 760, COVER_HEIGHT = 584;

// clang-format on
}  // namespace chengyu::main_form
