// The random-bytes port: bytes from the system's cryptographic generator,
// for the passwords the program makes up and for the keys, salts and nonces
// of the sealed files. There is no weaker fallback: a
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

// The system's generator: on Windows BCryptGenRandom from bcrypt.dll in the
// system folder, bound the first time it is asked for bytes; elsewhere
// getrandom. Never null; while the generator cannot be reached, every fill
// fails.
std::unique_ptr<RandomSource> makePlatformRandomSource();

}  // namespace chengyu
