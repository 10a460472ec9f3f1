// The clipboard port over Windows' clipboard. Win32 code only.
#pragma once

#include <windows.h>

#include "clipboard.h"

namespace chengyu::win32 {

class ClipboardWin32 final : public Clipboard {
 public:
  // The window that owns what we put on the clipboard: the main window,
  // known once it exists.
  void setOwner(HWND owner) { owner_ = owner; }

  std::optional<std::uint32_t> putPrivateText(std::u16string_view text) override;
  std::uint32_t sequenceNumber() override { return GetClipboardSequenceNumber(); }
  ClipboardClear emptyIfStill(std::uint32_t sequence) override;

 private:
  // Another program may hold the clipboard open for a moment.
  bool open();

  HWND owner_ = nullptr;
};

}  // namespace chengyu::win32
