// unseal on any bytes: never crashes, and whatever it accepts seals back to
// the same frame length.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string plain = chengyu::unseal(input, "q:\\");
  if (!plain.empty() && chengyu::seal(plain, "q:\\").size() != size) std::abort();
  return 0;
}
