// The twin of the random-bytes port: the bytes a test scripts, then bytes of
// a seeded generator (the same on every run), or failures from a chosen
// request on.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "random_source.h"

namespace chengyu::testing {

class FakeRandomSource final : public RandomSource {
 public:
  explicit FakeRandomSource(std::uint32_t seed = 1) : generator_(seed) {}

  std::vector<unsigned char> script;  // given first, in order
  std::optional<int> failFrom;        // this request (0: the first) and every later one fail
  int requests = 0;

  bool fill(std::span<unsigned char> bytes) override {
    if (failFrom && requests >= *failFrom) return false;
    ++requests;
    for (unsigned char& byte : bytes) {
      byte = used_ < script.size() ? script[used_++] : static_cast<unsigned char>(generator_() & 0xFF);
    }
    return true;
  }

 private:
  std::size_t used_ = 0;
  std::mt19937 generator_;
};

}  // namespace chengyu::testing
