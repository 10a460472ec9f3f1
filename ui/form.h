// A window's form as data: its frame and its controls with kind, name,
// place, size, text and settings. One shared routine on each platform turns
// a form into a window, so the code that builds a window reads like the form.
//
// Places and sizes are pixels at 96 DPI; texts are GBK, except control names.
#pragma once

#include <span>
#include <string_view>

namespace chengyu {

enum class ControlKind {
  Label,             // static text
  TransparentLabel,  // static text drawn over the window's background
  Button,
  Edit,          // single-line edit box
  PasswordEdit,  // single-line, every character shown as "*"
  RichEdit,      // multi-line rich edit box holding plain text
  TreeView,
  Toolbar,
  StatusBar,
  GroupBox,       // a frame with a caption, drawn below the controls placed in it
  CheckBox,       // a box the user checks and unchecks, its text to the right
  MultiLineEdit,  // plain multi-line edit box, lines wrapped, no scroll bars unless SCROLLS
  ListBox,        // lines of text, one selected at a time, a vertical scroll bar
};

struct FontSpec {
  std::string_view face;  // empty: the system's message font
  int height = 0;         // character height in pixels
  bool bold = false;
};

// Settings beyond the kind, as bits.
enum ControlFlags : unsigned {
  NO_FLAGS = 0,
  DEFAULT_BUTTON = 1u << 0,  // pressed by Enter in a control that does not claim it
  HIDDEN = 1u << 1,
  DISABLED = 1u << 2,
  CENTRED = 1u << 3,    // a label's text centred, wrapped at word boundaries
  READ_ONLY = 1u << 4,  // an edit box whose text can be selected and copied, not changed
  SCROLLS = 1u << 5,    // a multi-line edit box with a vertical scroll bar
  MIDDLE = 1u << 6,     // a label's text on one line, centred vertically in its rectangle
  // A list box whose lines its window keeps and draws itself, scrolled
  // across when wider than the box: the control holds none of their text,
  // so lines of notes can be wiped when the window goes.
  OWNER_DRAWN = 1u << 7,
};

struct ControlSpec {
  int id;                 // control id, unique across all forms (see forms.h)
  std::string_view name;  // the form's name for the control (UTF-8, for reading only)
  ControlKind kind;
  int left, top, width, height;
  std::string_view text;
  FontSpec font{};
  unsigned flags = NO_FLAGS;
  // The group box the control is placed in (its id), 0 for none; left and
  // top are then relative to the group box.
  int group = 0;
};

enum class Frame {
  None,       // no border, no caption
  Resizable,  // caption, system menu, minimize and maximize boxes
  Fixed,      // caption and system menu, not resizable
};

struct Place {
  int left, top;
  bool operator==(const Place&) const = default;
};

// Where a control lies in its window: its own place, moved by the places of
// the group boxes it lies in.
constexpr Place placeInWindow(const ControlSpec& control, std::span<const ControlSpec> controls) {
  Place place{control.left, control.top};
  int group = control.group;
  // A group named by no control, or a loop of groups, ends the walk.
  for (std::size_t steps = 0; group != 0 && steps < controls.size(); ++steps) {
    const ControlSpec* box = nullptr;
    for (const ControlSpec& other : controls) {
      if (other.id == group) box = &other;
    }
    if (!box) break;
    place.left += box->left;
    place.top += box->top;
    group = box->group;
  }
  return place;
}

// A command a window gets from outside its controls (a toolbar button, a menu
// item), with the text the user knows it by.
struct CommandSpec {
  int id;
  std::string_view text;
};

// A key that gives a window's command whatever control has the focus, taken
// before that control sees it. `key` is a virtual-key code: a capital letter
// or a digit is its own code; the other keys a table uses are named in
// VirtualKey. The modifiers must be held exactly: Ctrl+S is not Ctrl+Shift+S.
enum KeyModifiers : unsigned { NO_MODIFIERS = 0, CTRL = 1u << 0, SHIFT = 1u << 1 };
enum VirtualKey : int { VIRTUAL_INSERT = 0x2D, VIRTUAL_DELETE = 0x2E, VIRTUAL_F3 = 0x72 };

// Where a window's shortcut key works: in the window alone, or also in a
// window of ours open over it (never in a box, whose keys are its own).
enum class KeyReach { Window, AlsoFromWindowsAbove };

struct ShortcutSpec {
  unsigned modifiers;
  int key;
  int command;
  KeyReach reach = KeyReach::Window;
};

struct FormSpec {
  std::string_view caption;
  int width, height;  // outer size, frame included
  Frame frame;
  std::span<const ControlSpec> controls;
};

}  // namespace chengyu
