// splitText on any text and separator: never crashes, and joining the
// members with the separator gives the text back (less a final separator).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says how long the separator is.
  const std::size_t separatorLength = 1 + data[0] % 12;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view separator = rest.substr(0, separatorLength);
  const std::string_view text = rest.substr(separator.size());
  if (separator.empty()) return 0;
  const auto members = chengyu::splitText(text, separator);
  std::string joined;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) joined += separator;
    joined += members[i];
  }
  if (joined != text && joined + std::string(separator) != text) std::abort();
  return 0;
}
