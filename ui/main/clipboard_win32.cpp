#include "clipboard_win32.h"

#include <cstring>
#include <string>

namespace chengyu::win32 {
namespace {

constexpr int OPEN_TRIES = 10;
constexpr DWORD OPEN_PAUSE_MS = 10;

// Registered formats whose presence keeps the content out of clipboard
// monitors, Windows' clipboard history and its cloud clipboard. The last two
// are read as a DWORD that must be 0; the first only has to be there. Each
// gets 4 bytes: Wine drops a format set with an empty block.
constexpr const wchar_t* PRIVATE_MARKS[] = {
    L"ExcludeClipboardContentFromMonitorProcessing",
    L"CanIncludeInClipboardHistory",
    L"CanUploadToCloudClipboard",
};

// Hands `size` bytes to the open clipboard as `format`. The block belongs to
// the clipboard once taken; one refused is wiped before it is freed.
bool setBlock(UINT format, const void* data, std::size_t size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  void* bytes = GlobalLock(block);
  if (!bytes) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, data, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block)) return true;
  if ((bytes = GlobalLock(block))) {
    SecureZeroMemory(bytes, size);
    GlobalUnlock(block);
  }
  GlobalFree(block);
  return false;
}

bool setPrivateMarks() {
  const DWORD zero = 0;
  for (const wchar_t* name : PRIVATE_MARKS) {
    const UINT format = RegisterClipboardFormatW(name);
    if (!format || !setBlock(format, &zero, sizeof zero)) return false;
  }
  return true;
}

bool setText(std::u16string_view text) {
  // With its terminating zero, as CF_UNICODETEXT is read.
  std::u16string terminated(text.size() + 1, u'\0');
  text.copy(terminated.data(), text.size());
  const bool set = setBlock(CF_UNICODETEXT, terminated.data(), terminated.size() * sizeof(char16_t));
  SecureZeroMemory(terminated.data(), terminated.size() * sizeof(char16_t));
  return set;
}

}  // namespace

bool ClipboardWin32::open() {
  for (int tries = 0; tries < OPEN_TRIES; ++tries) {
    if (OpenClipboard(owner_)) return true;
    Sleep(OPEN_PAUSE_MS);
  }
  return false;
}

// The marks go in before the text, so that no reader ever sees the text
// without them; a part refused leaves the clipboard empty.
std::optional<std::uint32_t> ClipboardWin32::putPrivateText(std::u16string_view text) {
  if (!open()) return std::nullopt;
  const bool put = EmptyClipboard() && setPrivateMarks() && setText(text);
  if (!put) EmptyClipboard();
  CloseClipboard();
  if (!put) return std::nullopt;
  return GetClipboardSequenceNumber();
}

ClipboardClear ClipboardWin32::emptyIfStill(std::uint32_t sequence) {
  if (GetClipboardSequenceNumber() != sequence) return ClipboardClear::NotOurs;
  if (!open()) return ClipboardClear::Busy;
  ClipboardClear result = ClipboardClear::NotOurs;
  if (GetClipboardSequenceNumber() == sequence)
    result = EmptyClipboard() ? ClipboardClear::Emptied : ClipboardClear::Busy;
  CloseClipboard();
  return result;
}

}  // namespace chengyu::win32
