// The boxes and modal windows the logic opens, behind one seam. Each call
// returns when the box or window is gone; meanwhile the program's other
// windows take no input. dialogs_win32.cpp shows real boxes; tests script
// what the user answers.
#pragma once

#include <string_view>

namespace chengyu {

enum class BoxKind {
  Information,  // information icon, OK
  Question,     // question icon, Yes and No
};

enum class Answer { Ok, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box; texts are GBK.
  virtual Answer messageBox(std::string_view text, std::string_view caption, BoxKind kind) = 0;
  // The saved notice: shows "保存成功" and closes itself after 300 ms.
  virtual void showSavedNotice() = 0;
};

}  // namespace chengyu
