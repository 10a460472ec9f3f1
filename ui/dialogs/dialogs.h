// The boxes and modal windows the logic opens, behind one seam. Each call
// returns when the box or window is gone; meanwhile the program's other
// windows take no input. dialogs_win32.cpp shows real boxes; tests script
// what the user answers.
#pragma once

#include <string>
#include <string_view>

namespace chengyu {

class SettingsEvents;  // settings_window.h
class HistoryEvents;   // history_window.h
class FindAllEvents;   // find_all_window.h

enum class BoxKind {
  Information,  // information icon, OK
  Question,     // question icon, Yes and No
};

enum class Answer { Ok, Yes, No };

// What the user did in an input box.
struct InputResult {
  enum class Kind {
    Cancelled,
    Entered,     // `text` holds what was typed (GBK), maybe empty
    Unholdable,  // what was typed has a character with no GBK form
  } kind = Kind::Cancelled;
  std::string text;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box; texts are GBK.
  virtual Answer messageBox(std::string_view text, std::string_view caption, BoxKind kind) = 0;
  // The saved notice: shows "保存成功" and closes itself after 300 ms.
  virtual void showSavedNotice() = 0;
  // An input box: the caption, an empty unmasked line, OK and Cancel.
  virtual InputResult inputBox(std::string_view caption) = 0;
  // A notice that closes itself after five seconds, or earlier at OK: the
  // information icon, the caption "提示" and no owner window, so the window
  // that showed it stays usable meanwhile.
  virtual void showTimedNotice(std::string_view text) = 0;
  // The settings window, modal; each of its events goes to `events`.
  virtual void showSettingsWindow(SettingsEvents& events) = 0;
  // The about window, modal, with its fixed text.
  virtual void showAboutWindow() = 0;

  // The history window, modal; each of its events goes to `events`.
  virtual void showHistoryWindow(HistoryEvents& events) = 0;

  // The find-all window, modal; each of its events goes to `events`.
  virtual void showFindAllWindow(FindAllEvents& events) = 0;
};

}  // namespace chengyu
