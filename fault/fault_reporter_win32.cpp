#include "fault_reporter.h"

#include <windows.h>

#include <exception>
#include <new>

namespace chengyu {
namespace {

// Ends the process at once: no exit routine, no static destructors, nothing
// saved.
[[noreturn]] void endWithFault() {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(-1));
  for (;;) {
  }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS*) { endWithFault(); }

}  // namespace

void installFaultReporter() {
  SetUnhandledExceptionFilter(onUnhandledException);
  std::set_terminate(endWithFault);
  std::set_new_handler([] { endWithFault(); });
}

}  // namespace chengyu
