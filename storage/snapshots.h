// Snapshots: before every write of dat.dll, the file on disk is copied into
// the backup folder as "Save_" followed by the local time to the second.
// Nothing ever reads or removes them; two snapshots in one second share a
// name, and the later one wins.
#pragma once

#include <string>

#include "atomic_file.h"
#include "clock.h"
#include "file_system.h"

namespace chengyu {

// The local time as "%d%02d%02d_%02d%02d%02d": 20240305_070809.
std::string FormatTimeStamp(Clock& clock);

// Copies `dataPath` to `backupDir`\Save_<stamp>, replacing a file of that
// name. A missing data file copies nothing (SourceMissing). A data file that
// exists but cannot be read gives SourceUnreadable: a caller about to replace
// it should not, since neither a backup nor its content could be had.
CopyStatus takeSnapshot(FileSystem& files, Clock& clock, const std::string& dataPath,
                        const std::string& backupDir);

}  // namespace chengyu
