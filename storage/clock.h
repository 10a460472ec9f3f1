// The clock port: the local date and time, to the second.
#pragma once

#include <memory>

namespace chengyu {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;   // 0-23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

std::unique_ptr<Clock> makePlatformClock();

}  // namespace chengyu
