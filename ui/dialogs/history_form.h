// The history window's form: the list of versions on the left, the selected
// version's notes beside it, read-only, and below them a line that says what
// a restore does or why there is none, and the two buttons.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::history_form {

// Control ids: 1600 to 1699 (see forms.h).
enum Id : int {
  VERSIONS = 1601,  // 列表框1
  PREVIEW = 1602,   // 编辑框1_预览
  HINT = 1603,      // 标签1_说明
  RESTORE = 1604,   // 按钮1_恢复
  CLOSE = 1605,     // 按钮2_关闭
};

// In creation order, which is also the order of the Tab key.
inline constexpr std::array CONTROLS{
    ControlSpec{VERSIONS, "列表框1", ControlKind::ListBox, 8, 8, 232, 336, {}},
    ControlSpec{PREVIEW, "编辑框1_预览", ControlKind::MultiLineEdit, 248, 8, 392, 336, {},
                {texts::FONT_SONG, 12, false}, READ_ONLY | SCROLLS},
    ControlSpec{HINT, "标签1_说明", ControlKind::Label, 8, 352, 440, 48, {}},
    ControlSpec{RESTORE, "按钮1_恢复", ControlKind::Button, 456, 356, 88, 30, texts::HISTORY_RESTORE, {},
                DEFAULT_BUTTON},
    ControlSpec{CLOSE, "按钮2_关闭", ControlKind::Button, 552, 356, 88, 30, texts::HISTORY_CLOSE},
};

inline constexpr FormSpec FORM{texts::HISTORY_CAPTION, 660, 440, Frame::Fixed, CONTROLS};

// clang-format on
}  // namespace chengyu::history_form
