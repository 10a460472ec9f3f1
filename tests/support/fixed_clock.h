// A clock that shows whatever time the test sets.
#pragma once

#include "clock.h"

namespace chengyu::testing {

class FixedClock final : public Clock {
 public:
  LocalTime time{2024, 3, 5, 7, 8, 9};
  LocalTime now() override { return time; }
};

}  // namespace chengyu::testing
