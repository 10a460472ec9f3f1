// The in-memory twin of Dialogs: it records every box, every notice and every
// window the logic shows, and answers questions as the test scripted them.
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs.h"

namespace chengyu::testing {

struct Box {
  std::string text;     // GBK
  std::string caption;  // GBK
  BoxKind kind = BoxKind::Information;
  bool operator==(const Box&) const = default;
};

// Bytes outside printable ASCII as \xNN, so that a failing comparison of GBK
// texts can be read.
std::ostream& operator<<(std::ostream& out, const Box& box);

class FakeDialogs final : public Dialogs {
 public:
  std::vector<Box> boxes;  // in the order shown
  int savedNotices = 0;
  // The user's answers to questions, taken in order. A question with no
  // answer left throws: the test did not expect it.
  std::deque<Answer> answers;

  // What the user does in each input box, taken in order; an input box with
  // nothing scripted throws. The captions asked are kept.
  std::deque<InputResult> inputs;
  std::vector<std::string> inputCaptions;

  Answer messageBox(std::string_view text, std::string_view caption, BoxKind kind) override;
  void showSavedNotice() override { ++savedNotices; }
  // Timed notices, in the order shown (GBK).
  std::vector<std::string> timedNotices;

  int aboutOpenings = 0;

  InputResult inputBox(std::string_view caption) override;
  void showTimedNotice(std::string_view text) override { timedNotices.emplace_back(text); }
  void showAboutWindow() override { ++aboutOpenings; }
};

}  // namespace chengyu::testing
