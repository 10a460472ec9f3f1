#include <windows.h>

#include "clock.h"

namespace chengyu {
namespace {

class Win32Clock final : public Clock {
 public:
  LocalTime now() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
  }
  // Present from Windows Vista on; unlike GetTickCount it does not wrap
  // after 49.7 days.
  std::uint64_t monotonicMs() override { return GetTickCount64(); }
};

}  // namespace

std::unique_ptr<Clock> makePlatformClock() { return std::make_unique<Win32Clock>(); }

}  // namespace chengyu
