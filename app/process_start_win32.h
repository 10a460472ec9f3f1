// The first steps of the process, carried out on Windows.
#pragma once

#include "process_start.h"

namespace chengyu::win32 {

class ProcessStartWin32 final : public ProcessStartPort {
 public:
  // `exitRoutine` is registered with std::atexit.
  explicit ProcessStartWin32(void (*exitRoutine)()) : exitRoutine_(exitRoutine) {}

  bool setDefaultLibrarySearch(std::uint32_t flags) override;
  void leaveCurrentFolderOutOfSearch() override;
  void registerExitRoutine() override;
  void installFaultReporter() override;

 private:
  void (*exitRoutine_)();
};

}  // namespace chengyu::win32
