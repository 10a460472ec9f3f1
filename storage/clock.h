// The clock port: the local date and time, to the second, and a count of
// milliseconds that only goes forward, for measuring how long something took.
#pragma once

#include <cstdint>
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
  // Milliseconds since an arbitrary start (the system's boot, as a rule). It
  // never goes back, and moves on at the same pace whatever the user does to
  // the date and time and however busy the program is.
  virtual std::uint64_t monotonicMs() = 0;
};

std::unique_ptr<Clock> makePlatformClock();

}  // namespace chengyu
