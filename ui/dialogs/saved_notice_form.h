// The saved notice: a borderless box that shows "保存成功" and closes itself
// at the first tick of its timer.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::saved_notice_form {

// 1200 to 1299 (see forms.h).
enum Id : int { LABEL = 1201 };  // 透明标签1

// 时钟1: the period set when the window is created.
inline constexpr int TIMER_PERIOD_MS = 300;

inline constexpr std::array CONTROLS{
    ControlSpec{LABEL, "透明标签1", ControlKind::TransparentLabel, 8, 8, 288, 56, texts::SAVED_NOTICE,
                {texts::FONT_YAHEI, 19, true}},
};

inline constexpr FormSpec FORM{{}, 306, 73, Frame::None, CONTROLS};

// clang-format on
}  // namespace chengyu::saved_notice_form
