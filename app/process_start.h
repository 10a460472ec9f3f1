// The first steps of the process entry, before anything else runs in it:
// the library search is restricted, the exit routine registered and the
// fault reporter installed. The order is the point, so it lives here,
// portable and tested; ProcessStartPort carries each step out (Win32:
// process_start_win32.cpp).
#pragma once

#include <cstdint>

namespace chengyu {

// LOAD_LIBRARY_SEARCH_SYSTEM32: a library loaded by name is looked for in
// the system folder only.
inline constexpr std::uint32_t LIBRARY_SEARCH_SYSTEM_FOLDER = 0x800;

// The process-wide settings the first steps make. Each step is one system
// call; none reports anything to the user.
class ProcessStartPort {
 public:
  virtual ~ProcessStartPort() = default;
  // Sets where every later library load by name looks
  // (SetDefaultDllDirectories). false when this Windows lacks the function
  // (Windows 7 without its update) or refuses the flags.
  virtual bool setDefaultLibrarySearch(std::uint32_t flags) = 0;
  // Takes the current folder out of the library search (SetDllDirectoryW
  // with an empty folder): what an older Windows allows.
  virtual void leaveCurrentFolderOutOfSearch() = 0;
  // Registers the routine that wipes AppState when the process exits.
  virtual void registerExitRoutine() = 0;
  virtual void installFaultReporter() = 0;
};

// Libraries loaded from the first step on, by us or by the system libraries
// on our behalf, come from the system folder only: a DLL dropped beside the
// program (a Downloads folder, a USB stick) or in the current folder never
// runs inside it. Where the default search cannot be set, the current folder
// is at least taken out of it. Then the exit routine and the fault reporter,
// which thus load nothing from elsewhere either.
void startProcess(ProcessStartPort& process);

}  // namespace chengyu
