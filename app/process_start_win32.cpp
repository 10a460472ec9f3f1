#include "process_start_win32.h"

#include <windows.h>

#include <cstdlib>

#include "fault_reporter.h"
#include "system_library_win32.h"

namespace chengyu::win32 {

static_assert(LIBRARY_SEARCH_SYSTEM_FOLDER == LOAD_LIBRARY_SEARCH_SYSTEM32);

// Bound at run time: Windows 7 without its update lacks the function.
bool ProcessStartWin32::setDefaultLibrarySearch(std::uint32_t flags) {
  return bound::setDefaultDllDirectories(flags) != FALSE;
}

void ProcessStartWin32::leaveCurrentFolderOutOfSearch() { SetDllDirectoryW(L""); }

void ProcessStartWin32::registerExitRoutine() { std::atexit(exitRoutine_); }

void ProcessStartWin32::installFaultReporter() { chengyu::installFaultReporter(); }

}  // namespace chengyu::win32
