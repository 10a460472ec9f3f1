// A clock that shows whatever time the test sets.
#pragma once

#include <cstdint>

#include "clock.h"

namespace chengyu::testing {

class FixedClock final : public Clock {
 public:
  LocalTime time{2024, 3, 5, 7, 8, 9};
  std::uint64_t ms = 1000000;  // the monotonic count; a test moves it on
  // Each reading of the count moves it on by this much afterwards, as work
  // done between two readings takes time.
  std::uint64_t msPerReading = 0;
  LocalTime now() override { return time; }
  std::uint64_t monotonicMs() override {
    const std::uint64_t now = ms;
    ms += msPerReading;
    return now;
  }
};

}  // namespace chengyu::testing
