// The random-bytes port: bytes from the system's cryptographic generator,
// for the passwords the program makes up. There is no weaker fallback: a
// source that cannot deliver says so, and the caller then makes nothing.
#pragma once

#include <memory>
#include <span>

namespace chengyu {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills every byte of `bytes` with unpredictable bytes, or returns false:
  // the generator could not be reached or failed, and the bytes mean nothing.
  virtual bool fill(std::span<unsigned char> bytes) = 0;
};

// The system's generator, bound the first time it is asked for bytes (on
// Windows: BCryptGenRandom from bcrypt.dll in the system folder). Never null;
// while the generator cannot be bound, every fill fails. Windows only.
std::unique_ptr<RandomSource> makePlatformRandomSource();

}  // namespace chengyu
