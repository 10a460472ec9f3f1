// unseal on any bytes, and on frames built from the input: never crashes,
// gives back exactly the bytes a valid frame carries, and seal reverses it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cipher.h"
#include "des.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // As sealed bytes from disk.
  (void)chengyu::unseal(input, "q:\\");

  // As a frame enciphered under the empty password's key (all zeros), so
  // that the length word is the input's own and the accepting path is met.
  std::string frame(input);
  frame.resize((frame.size() + 7) / 8 * 8, '\0');
  if (!frame.empty()) {
    std::string sealed = frame;
    chengyu::des::KeySchedule(chengyu::desKeyOf(""), chengyu::des::KeySchedule::Direction::Encrypt)
        .apply(reinterpret_cast<std::uint8_t*>(sealed.data()), sealed.size() / 8);
    std::int32_t length = 0;
    std::memcpy(&length, frame.data(), 4);  // little-endian hosts only, as the fuzzer runs here
    const std::string plain = chengyu::unseal(sealed, "");
    const bool valid =
        length > 0 && (static_cast<std::int64_t>(length) + 4 + 7) / 8 * 8 == static_cast<std::int64_t>(frame.size());
    if (plain != (valid ? frame.substr(4, static_cast<std::size_t>(length)) : std::string())) std::abort();
  }

  // Anything sealed unseals to itself.
  if (chengyu::unseal(chengyu::seal(input, "q:\\"), "q:\\") != input) std::abort();
  return 0;
}
