// The login window's form: a borderless strip with the password box and two
// buttons, centred on the screen.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::login_form {

// Control ids: 1100 to 1199 (see forms.h).
enum Id : int {
  LABEL = 1101,         // 标签1
  PASSWORD_BOX = 1102,  // 编辑框2
  ENTER = 1103,         // 按钮2
  CANCEL = 1104,        // 按钮1
};

inline constexpr std::array CONTROLS{
    ControlSpec{LABEL, "标签1", ControlKind::Label, 18, 16, 64, 24, texts::LOGIN_LABEL},
    ControlSpec{PASSWORD_BOX, "编辑框2", ControlKind::PasswordEdit, 99, 14, 128, 32, {}},
    ControlSpec{ENTER, "按钮2", ControlKind::Button, 248, 15, 80, 32, texts::LOGIN_ENTER, {}, DEFAULT_BUTTON},
    ControlSpec{CANCEL, "按钮1", ControlKind::Button, 338, 15, 80, 32, texts::LOGIN_CANCEL},
};

inline constexpr FormSpec FORM{texts::LOGIN_CAPTION, 439, 59, Frame::None, CONTROLS};

// clang-format on
}  // namespace chengyu::login_form
