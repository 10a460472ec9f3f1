// The in-memory twin of the clipboard port: it holds one text, numbers every
// change as Windows does, and lets a test play another program that copies
// or holds the clipboard open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clipboard.h"
#include "wipe.h"

namespace chengyu::testing {

class FakeClipboard final : public Clipboard {
 public:
  std::optional<std::u16string> text;  // nullopt: empty
  bool privateMarks = false;           // the text came with the history and cloud marks
  std::uint32_t sequence = 100;
  bool busy = false;  // another program holds it open

  // The text is notes: wiped whenever the clipboard lets go of it.
  ~FakeClipboard() override { forgetText(); }

  // Another program copies `copied`.
  void copiedElsewhere(std::u16string copied) {
    forgetText();
    text = std::move(copied);
    privateMarks = false;
    ++sequence;
  }

  std::optional<std::uint32_t> putPrivateText(std::u16string_view put) override {
    if (busy) return std::nullopt;
    forgetText();
    text = std::u16string(put);
    privateMarks = true;
    sequence += 4;  // emptied, then three marks and the text: several changes
    return sequence;
  }
  std::uint32_t sequenceNumber() override { return sequence; }
  ClipboardClear emptyIfStill(std::uint32_t ours) override {
    if (sequence != ours) return ClipboardClear::NotOurs;
    if (busy) return ClipboardClear::Busy;
    forgetText();
    privateMarks = false;
    ++sequence;
    return ClipboardClear::Emptied;
  }

 private:
  void forgetText() {
    if (text) wipe(*text);
    text.reset();
  }
};

}  // namespace chengyu::testing
