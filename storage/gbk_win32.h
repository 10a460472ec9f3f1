// Conversions between GBK (code page 936) byte strings and UTF-16, for the
// Win32 side only, and the one place that names the code page. It is always
// named explicitly: the system code page may be anything, and files must
// match those written on a Chinese system byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chengyu {

inline constexpr unsigned GBK_CODE_PAGE = 936;

// UTF-16 for GBK bytes; nullopt when the bytes are not valid GBK.
std::optional<std::wstring> widenGbk(std::string_view gbk);

// GBK bytes for UTF-16 text; nullopt when some character has no GBK form
// (nothing is ever replaced by "?" or a look-alike).
std::optional<std::string> narrowToGbk(std::wstring_view text);

// The forms for text that is only shown, never stored, and must show
// whatever happens (captions, fixed texts, the fault box): bytes that are no
// GBK character become the replacement character, and characters GBK lacks
// become "?".
std::wstring widenGbkForDisplay(std::string_view gbk);
std::string narrowToGbkForDisplay(std::wstring_view text);

}  // namespace chengyu
