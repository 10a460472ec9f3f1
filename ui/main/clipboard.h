// The clipboard port: what the notebook does with Windows' clipboard. The
// Win32 implementation is clipboard_win32.cpp; tests use a fake.
//
// Windows numbers every change of the clipboard (its sequence number). The
// number after our own put is how we later know that the clipboard still
// holds what we put there and not something another program copied.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace chengyu {

enum class ClipboardClear {
  Emptied,  // it held ours and is empty now
  NotOurs,  // something else was put there since: left as it is
  Busy,     // another program holds the clipboard open: nothing done
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Replaces the clipboard's content with `text` (UTF-16) together with the
  // marks that keep it out of Windows' clipboard history, its cloud
  // clipboard and clipboard monitors, all within one opening. Returns the
  // sequence number the clipboard has afterwards; nullopt when the
  // clipboard could not be had or refused a part, and then it holds none
  // of `text`. The port keeps no copy of `text`.
  virtual std::optional<std::uint32_t> putPrivateText(std::u16string_view text) = 0;

  // The clipboard's present sequence number.
  virtual std::uint32_t sequenceNumber() = 0;

  // Empties the clipboard if its sequence number is still `sequence`,
  // checked while the clipboard is held open, so that another program's
  // copy made in between is never touched.
  virtual ClipboardClear emptyIfStill(std::uint32_t sequence) = 0;
};

}  // namespace chengyu
