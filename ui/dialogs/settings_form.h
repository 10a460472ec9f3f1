// The settings window's form: the title and the three options in the group
// box "基本设置", the three password boxes in "密码设置", and the save button. A
// control placed in a group box has its left and top relative to the box.
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::settings_form {

// Control ids: 1300 to 1399 (see forms.h).
enum Id : int {
  BASIC_GROUP = 1301,       // 分组框1
  TITLE_LABEL = 1302,       // 透明标签4
  TITLE = 1303,             // 编辑框4_title
  BIND = 1304,              // 选择框1_绑定本机
  IDLE_CLOSE = 1305,        // 选择框2_30秒消失
  PASSWORD_GROUP = 1306,    // 分组框2
  OLD_LABEL = 1307,         // 透明标签1
  OLD_PASSWORD = 1308,      // 编辑框1_旧密码
  NEW_LABEL = 1309,         // 透明标签2
  NEW_PASSWORD = 1310,      // 编辑框2_新密码
  CONFIRM_LABEL = 1311,     // 透明标签3
  CONFIRM_PASSWORD = 1312,  // 编辑框3_新密码2
  SAVE = 1313,              // 按钮1_Save
  ENCRYPT = 1314,           // 选择框3_密码加密
};

// In creation order, which is also the order of the Tab key.
inline constexpr std::array CONTROLS{
    ControlSpec{BASIC_GROUP, "分组框1", ControlKind::GroupBox, 8, 8, 320, 136, texts::GROUP_BASIC},
    ControlSpec{TITLE_LABEL, "透明标签4", ControlKind::TransparentLabel, 8, 23, 61, 16, texts::TITLE_LABEL,
                {}, NO_FLAGS, BASIC_GROUP},
    ControlSpec{TITLE, "编辑框4_title", ControlKind::Edit, 77, 20, 224, 24, {}, {}, NO_FLAGS, BASIC_GROUP},
    ControlSpec{BIND, "选择框1_绑定本机", ControlKind::CheckBox, 9, 50, 303, 24, texts::BIND_OPTION, {},
                NO_FLAGS, BASIC_GROUP},
    ControlSpec{IDLE_CLOSE, "选择框2_30秒消失", ControlKind::CheckBox, 9, 74, 279, 24, texts::IDLE_CLOSE_OPTION,
                {}, NO_FLAGS, BASIC_GROUP},
    ControlSpec{ENCRYPT, "选择框3_密码加密", ControlKind::CheckBox, 9, 98, 303, 24, texts::ENCRYPT_OPTION, {},
                NO_FLAGS, BASIC_GROUP},
    ControlSpec{PASSWORD_GROUP, "分组框2", ControlKind::GroupBox, 8, 160, 320, 160, texts::GROUP_PASSWORD},
    ControlSpec{OLD_LABEL, "透明标签1", ControlKind::TransparentLabel, 16, 24, 56, 32, texts::OLD_PASSWORD_LABEL,
                {}, MIDDLE, PASSWORD_GROUP},
    ControlSpec{OLD_PASSWORD, "编辑框1_旧密码", ControlKind::PasswordEdit, 80, 31, 224, 24, {}, {}, NO_FLAGS,
                PASSWORD_GROUP},
    ControlSpec{NEW_LABEL, "透明标签2", ControlKind::TransparentLabel, 16, 66, 56, 32, texts::NEW_PASSWORD_LABEL,
                {}, MIDDLE, PASSWORD_GROUP},
    ControlSpec{NEW_PASSWORD, "编辑框2_新密码", ControlKind::PasswordEdit, 80, 71, 224, 24, {}, {}, NO_FLAGS,
                PASSWORD_GROUP},
    ControlSpec{CONFIRM_LABEL, "透明标签3", ControlKind::TransparentLabel, 16, 109, 56, 32,
                texts::CONFIRM_PASSWORD_LABEL, {}, MIDDLE, PASSWORD_GROUP},
    ControlSpec{CONFIRM_PASSWORD, "编辑框3_新密码2", ControlKind::PasswordEdit, 80, 112, 224, 24, {}, {},
                NO_FLAGS, PASSWORD_GROUP},
    ControlSpec{SAVE, "按钮1_Save", ControlKind::Button, 248, 334, 80, 32, texts::SAVE_BUTTON, {},
                DEFAULT_BUTTON},
};

inline constexpr FormSpec FORM{texts::SETTINGS_CAPTION, 344, 409, Frame::Fixed, CONTROLS};

// clang-format on
}  // namespace chengyu::settings_form
