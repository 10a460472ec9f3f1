/*
 * Serves the clock port on POSIX, with local time from localtime_r and forward-only milliseconds
 * from CLOCK_MONOTONIC.
 */
#include <time.h>

#include <ctime>

#include "clock.h"

namespace chengyu {
namespace {

class PosixClock final : public Clock {
 public:
  LocalTime now() override {
    const std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    // tm_year counts years from 1900 and tm_mon months from 0, hence the additions.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
  }
  std::uint64_t monotonicMs() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Nanoseconds are truncated to whole milliseconds: 2 s and 1,500,000 ns give 2001.
    return static_cast<std::uint64_t>(t.tv_sec) * 1000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000000;
  }
};

}  // namespace

std::unique_ptr<Clock> makePlatformClock() { return std::make_unique<PosixClock>(); }

}  // namespace chengyu
