#include "gbk_win32.h"

#include <windows.h>

#include <climits>

#include "wipe.h"

namespace chengyu {
namespace {
constexpr UINT GBK = 936;
}

std::optional<std::wstring> widenGbk(std::string_view gbk) {
  if (gbk.empty()) return std::wstring();
  if (gbk.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(gbk.size());
  const int needed = MultiByteToWideChar(GBK, MB_ERR_INVALID_CHARS, gbk.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  // Made in place, so that no moved-from copy is left behind: the text may
  // be notes or a password, and what was converted of it is wiped on failure.
  std::optional<std::wstring> wide(std::in_place, static_cast<std::size_t>(needed), L'\0');
  if (MultiByteToWideChar(GBK, MB_ERR_INVALID_CHARS, gbk.data(), size, wide->data(), needed) != needed) {
    wipe(*wide);
    return std::nullopt;
  }
  return wide;
}

std::optional<std::string> narrowToGbk(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(text.size());
  BOOL lossy = FALSE;
  const int needed =
      WideCharToMultiByte(GBK, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &lossy);
  if (needed <= 0 || lossy) return std::nullopt;
  std::optional<std::string> gbk(std::in_place, static_cast<std::size_t>(needed), '\0');
  lossy = FALSE;
  if (WideCharToMultiByte(GBK, WC_NO_BEST_FIT_CHARS, text.data(), size, gbk->data(), needed, nullptr,
                          &lossy) != needed ||
      lossy) {
    wipe(*gbk);
    return std::nullopt;
  }
  return gbk;
}

}  // namespace chengyu
