// Single DES (FIPS 46-3) in ECB mode, on whole buffers.
//
// The key is the standard 8-byte DES key: byte 0 holds key bits 1 to 8, most
// significant bit first; the low bit of each byte is a parity bit and has no
// effect. Callers that keep their key bits in another order reorder them
// before building a KeySchedule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chengyu::des {

using Key = std::array<std::uint8_t, 8>;

// The 16 round keys, each split into the two 32-bit words the round function
// consumes (S-box groups 1, 3, 5, 7 and 2, 4, 6, 8, six bits per byte).
class KeySchedule {
 public:
  enum class Direction { Encrypt, Decrypt };
  KeySchedule(const Key& key, Direction direction);

  // Enciphers or deciphers (as chosen at construction) `blockCount` 8-byte
  // blocks in place, each by itself. `data` must hold 8 * blockCount bytes.
  void apply(std::uint8_t* data, std::size_t blockCount) const;
  // The same from `in` into `out`, which either is `in` or overlaps it not
  // at all. `out` need not be aligned to anything.
  void apply(const std::uint8_t* in, std::uint8_t* out, std::size_t blockCount) const;

 private:
  std::array<std::uint32_t, 32> words_;
};

}  // namespace chengyu::des
