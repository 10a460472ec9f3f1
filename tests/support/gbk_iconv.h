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

// The GBK bytes of UTF-8 text, empty when GBK cannot hold it: tests write
// the Chinese they expect as a person reads it.
inline std::string gbkFromUtf8(std::string_view utf8) { return convertText("GBK", "UTF-8", utf8).value_or(""); }

// UTF-16 for GBK bytes, empty when they are no valid GBK; made with room
// for `spare` more characters, so that appending them moves nothing.
inline std::u16string utf16FromGbk(std::string_view gbk, std::size_t spare = 0) {
  std::optional<std::string> bytes = convertText("UTF-16LE", "GBK", gbk);
  std::u16string text;
  if (!bytes) return text;
  text.reserve(bytes->size() / 2 + spare);
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                  static_cast<unsigned char>((*bytes)[i + 1]) << 8);
  }
  wipe(*bytes);
  return text;
}

// GBK bytes for UTF-16 text, empty when some character has no GBK form.
inline std::string gbkFromUtf16(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  std::optional<std::string> gbk = convertText("GBK", "UTF-16LE", bytes);
  wipe(bytes);
  return gbk ? std::move(*gbk) : std::string();
}

}  // namespace chengyu::testing
