#include "fake_dialogs.h"

#include <cstdio>
#include <stdexcept>

namespace chengyu::testing {
namespace {

void printEscaped(std::ostream& out, const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out << c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out << escaped;
    }
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Box& box) {
  out << (box.kind == BoxKind::Question ? "question \"" : "information \"");
  printEscaped(out, box.text);
  out << "\" captioned \"";
  printEscaped(out, box.caption);
  return out << '"';
}

Answer FakeDialogs::messageBox(std::string_view text, std::string_view caption, BoxKind kind) {
  boxes.push_back({std::string(text), std::string(caption), kind});
  if (whileShown) whileShown(Box(boxes.back()));  // a copy: the box list may grow meanwhile
  if (kind == BoxKind::Information) return Answer::Ok;
  if (answers.empty()) throw std::logic_error("a question the test gave no answer for");
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

InputResult FakeDialogs::inputBox(std::string_view caption) {
  inputCaptions.emplace_back(caption);
  if (inputs.empty()) throw std::logic_error("an input box the test gave no input for");
  InputResult input = inputs.front();
  inputs.pop_front();
  return input;
}

void FakeDialogs::showSettingsWindow(SettingsEvents& events) {
  FakeSettingsView window;  // every opening is a fresh window
  events.onCreate(window);
  settingsOpened.push_back(window);
  if (settingsUser.empty()) return;
  const auto user = std::move(settingsUser.front());
  settingsUser.pop_front();
  SettingsSession session{window, events};
  user(session);
}

namespace {

// One opening of a window whose user a test scripts: the window as its
// creation fills it, the next script played in it, and the window kept as it
// was when it closed.
template <typename View, typename Session, typename Events>
void playWindow(Events& events, std::deque<std::function<void(Session&)>>& users, std::vector<View>& opened) {
  View window;
  events.onCreate(window);
  if (!users.empty()) {
    const auto user = std::move(users.front());
    users.pop_front();
    Session session{window, events};
    user(session);
  }
  opened.push_back(window);
}

}  // namespace

void FakeDialogs::showHistoryWindow(HistoryEvents& events) { playWindow(events, historyUser, historyOpened); }

void FakeDialogs::showFindAllWindow(FindAllEvents& events) { playWindow(events, findAllUser, findAllOpened); }

}  // namespace chengyu::testing
