// The about window's form: one multi-line box that holds the about text, with
// a vertical scroll bar, since the text is longer than the box is high. The
// box takes input like any other, but every opening starts from the fixed
// text again.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::about_form {

// 1400 to 1499 (see forms.h).
enum Id : int { TEXT = 1401 };  // 编辑框1

inline constexpr std::array CONTROLS{
    ControlSpec{TEXT, "编辑框1", ControlKind::MultiLineEdit, 6, 9, 554, 463, texts::ABOUT_TEXT,
                {texts::FONT_SONG, 12, false}, SCROLLS},
};

inline constexpr FormSpec FORM{texts::ABOUT_CAPTION, 572, 508, Frame::Fixed, CONTROLS};

// clang-format on
}  // namespace chengyu::about_form
