#include "snapshots.h"

#include <cstdio>

namespace chengyu {

std::string FormatTimeStamp(Clock& clock) {
  const LocalTime t = clock.now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return stamp;
}

CopyStatus takeSnapshot(FileSystem& files, Clock& clock, const std::string& dataPath,
                        const std::string& backupDir) {
  return copyWholeFile(files, dataPath, backupDir + "\\Save_" + FormatTimeStamp(clock));
}

}  // namespace chengyu
