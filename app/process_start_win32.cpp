#include "process_start_win32.h"

#include <windows.h>

#include <cstdlib>

#include "fault_reporter.h"

namespace chengyu::win32 {

static_assert(LIBRARY_SEARCH_SYSTEM_FOLDER == LOAD_LIBRARY_SEARCH_SYSTEM32);

// Bound by name: Windows 7 without its update lacks the function. kernel32
// is in every process already, so finding it loads nothing.
bool ProcessStartWin32::setDefaultLibrarySearch(std::uint32_t flags) {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  return setDefaultDllDirectories && setDefaultDllDirectories(flags);
}

void ProcessStartWin32::leaveCurrentFolderOutOfSearch() { SetDllDirectoryW(L""); }

void ProcessStartWin32::registerExitRoutine() { std::atexit(exitRoutine_); }

void ProcessStartWin32::installFaultReporter() { chengyu::installFaultReporter(); }

}  // namespace chengyu::win32
