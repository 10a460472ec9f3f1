// A UTF-16 text kept in memory only, such as notes that no file could take,
// overwritten with zeros whenever it lets go of them.
#pragma once

#include <string>
#include <utility>

#include "wipe.h"

namespace chengyu {

// Holds one text at a time; not copyable, so that no second copy is left
// behind unwiped.
class SecretWideText {
 public:
  SecretWideText() = default;
  SecretWideText(const SecretWideText&) = delete;
  SecretWideText& operator=(const SecretWideText&) = delete;
  ~SecretWideText() { wipe(text_); }

  // Takes `text`'s characters, wiping those held before. What stays behind
  // in `text` (a short text's own buffer) is wiped too.
  void take(std::u16string& text) {
    wipe(text_);
    text_ = std::move(text);
    wipe(text);
  }

  const std::u16string& str() const { return text_; }
  bool empty() const { return text_.empty(); }
  void release() { wipe(text_); }

 private:
  std::u16string text_;
};

}  // namespace chengyu
