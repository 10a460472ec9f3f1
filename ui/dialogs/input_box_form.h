// The input box: a caption, one unmasked line, OK and Cancel.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::input_box_form {

// 1500 to 1599 (see forms.h).
enum Id : int { LINE = 1501, OK = 1502, CANCEL = 1503 };

inline constexpr std::array CONTROLS{
    ControlSpec{LINE, "编辑框1", ControlKind::Edit, 12, 14, 344, 26, {}},
    ControlSpec{OK, "按钮1", ControlKind::Button, 184, 52, 80, 30, texts::INPUT_OK, {}, DEFAULT_BUTTON},
    ControlSpec{CANCEL, "按钮2", ControlKind::Button, 276, 52, 80, 30, texts::INPUT_CANCEL},
};

// The caption is the question asked; the form's own is empty.
inline constexpr FormSpec FORM{{}, 384, 132, Frame::Fixed, CONTROLS};

// clang-format on
}  // namespace chengyu::input_box_form
