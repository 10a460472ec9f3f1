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

void FakeDialogs::showHistoryWindow(HistoryEvents& events) {
  FakeHistoryView window;
  events.onCreate(window);
  if (!historyUser.empty()) {
    const auto user = std::move(historyUser.front());
    historyUser.pop_front();
    HistorySession session{window, events};
    user(session);
  }
  historyOpened.push_back(window);
}

}  // namespace chengyu::testing
