// GBK and UTF-8 through the C library's own converter, so that tests can write
// the GBK bytes they expect as Chinese, as a person reads them.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include "wipe.h"

namespace chengyu::testing {

// `text` from the encoding `from` to `to`; nullopt when it is not valid.
// The twins convert notes with it, so its working copies are wiped.
inline std::optional<std::string> convertText(const char* to, const char* from, std::string_view text) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(text.size() * 2 + 4, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  const bool converted = result != static_cast<std::size_t>(-1) && inLeft == 0;
  wipe(in);
  if (!converted) {
    wipe(out);
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

// The UTF-8 form of GBK bytes; nullopt when they are no valid GBK.
inline std::optional<std::string> utf8FromGbk(std::string_view gbk) { return convertText("UTF-8", "GBK", gbk); }

}  // namespace chengyu::testing
