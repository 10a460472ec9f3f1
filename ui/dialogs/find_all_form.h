// The find-all window's form: the search box and 查找(&F) along the top, the
// list of what was found below them, and along the bottom the status line
// with 转到(&G) and 关闭(&C).
#pragma once

#include <array>

#include "form.h"
#include "texts.h"

// The form is laid out as a table that reads like the form.
// clang-format off

namespace chengyu::find_all_form {

// Control ids: 1700 to 1799 (see forms.h).
enum Id : int {
  SEARCH_BOX = 1701,  // 编辑框1_查找内容
  FIND = 1702,        // 按钮1_查找
  RESULTS = 1703,     // 列表框1_结果
  STATUS = 1704,      // 标签1_状态
  GO_TO = 1705,       // 按钮2_转到
  CLOSE = 1706,       // 按钮3_关闭
};

// In creation order, which is also the order of the Tab key.
inline constexpr std::array CONTROLS{
    ControlSpec{SEARCH_BOX, "编辑框1_查找内容", ControlKind::Edit, 8, 10, 676, 26, {}},
    ControlSpec{FIND, "按钮1_查找", ControlKind::Button, 692, 8, 88, 30, texts::FIND_ALL_FIND, {},
                DEFAULT_BUTTON},
    ControlSpec{RESULTS, "列表框1_结果", ControlKind::ListBox, 8, 46, 772, 340, {},
                {texts::FONT_SONG, 14, false}, OWNER_DRAWN},
    ControlSpec{STATUS, "标签1_状态", ControlKind::Label, 8, 396, 576, 30, {}, {}, MIDDLE},
    ControlSpec{GO_TO, "按钮2_转到", ControlKind::Button, 596, 396, 88, 30, texts::FIND_ALL_GO_TO, {},
                DISABLED},
    ControlSpec{CLOSE, "按钮3_关闭", ControlKind::Button, 692, 396, 88, 30, texts::FIND_ALL_CLOSE},
};

inline constexpr FormSpec FORM{texts::FIND_ALL_CAPTION, 800, 480, Frame::Fixed, CONTROLS};

// clang-format on
}  // namespace chengyu::find_all_form
