/*
 * Runs the start steps through the port; the current-folder fallback runs only when the default
 * search is refused.
 */
#include "process_start.h"

namespace chengyu {

void startProcess(ProcessStartPort& process) {
  if (!process.setDefaultLibrarySearch(LIBRARY_SEARCH_SYSTEM_FOLDER)) process.leaveCurrentFolderOutOfSearch();
  process.registerExitRoutine();
  process.installFaultReporter();
}

}  // namespace chengyu
