#include "gbk_win32.h"

#include <windows.h>

#include <climits>

#include "wipe.h"

namespace chengyu {
namespace {

// The two calls every conversion makes: one for the size, one into a result
// made in place, so that no moved-from copy is left behind (the text may be
// notes or a password). `convert(out, room)` returns the units written, or
// with no room the units needed; 0 is failure, and what was converted of a
// failed text is wiped.
template <typename Text, typename Convert>
std::optional<Text> convertTwice(std::size_t inputSize, Convert convert) {
  if (inputSize == 0) return Text();
  if (inputSize > INT_MAX) return std::nullopt;
  const int needed = convert(nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::optional<Text> result(std::in_place, static_cast<std::size_t>(needed), typename Text::value_type{});
  if (convert(result->data(), needed) != needed) {
    wipe(*result);
    return std::nullopt;
  }
  return result;
}

std::optional<std::wstring> widen(std::string_view gbk, DWORD flags) {
  return convertTwice<std::wstring>(gbk.size(), [&](wchar_t* out, int room) {
    return MultiByteToWideChar(GBK_CODE_PAGE, flags, gbk.data(), static_cast<int>(gbk.size()), out, room);
  });
}

}  // namespace

std::optional<std::wstring> widenGbk(std::string_view gbk) { return widen(gbk, MB_ERR_INVALID_CHARS); }

std::wstring widenGbkForDisplay(std::string_view gbk) {
  std::optional<std::wstring> wide = widen(gbk, 0);
  if (!wide) return {};
  // A short text moved out stays in the source's own buffer: it may be notes.
  std::wstring text = std::move(*wide);
  wipe(*wide);
  return text;
}

std::optional<std::string> narrowToGbk(std::wstring_view text) {
  return convertTwice<std::string>(text.size(), [&](char* out, int room) {
    BOOL lossy = FALSE;
    const int written = WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, text.data(),
                                            static_cast<int>(text.size()), out, room, nullptr, &lossy);
    return lossy ? 0 : written;
  });
}

std::string narrowToGbkForDisplay(std::wstring_view text) {
  const auto gbk = convertTwice<std::string>(text.size(), [&](char* out, int room) {
    return WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out,
                               room, "?", nullptr);
  });
  return gbk.value_or(std::string(text.size(), '?'));
}

}  // namespace chengyu
