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
};

}  // namespace

std::unique_ptr<Clock> makePlatformClock() { return std::make_unique<Win32Clock>(); }

}  // namespace chengyu
