// A clock that shows whatever time the test sets.
#pragma once

#include <cstdint>

#include "clock.h"

namespace chengyu::testing {

class FixedClock final : public Clock {
 public:
  LocalTime time{2024, 3, 5, 7, 8, 9};
  std::uint64_t ms = 1000000;  // the monotonic count; a test moves it on
  LocalTime now() override { return time; }
  std::uint64_t monotonicMs() override { return ms; }
};

}  // namespace chengyu::testing
