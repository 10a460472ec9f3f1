// Snapshots: before every write of dat.dll, the file on disk is copied into
// the backup folder as "Save_" followed by the local time to the second. A
// file that holds no readable record is kept as "Damaged_" and the stamp
// instead. Nothing is ever overwritten: later copies within the same second
// get the suffixes "_02" to "_99", so that the names sort in time order.
#pragma once

#include <string>
#include <string_view>

#include "atomic_file.h"
#include "clock.h"
#include "file_system.h"
#include "notebook_seal.h"

namespace chengyu {

inline constexpr std::string_view SNAPSHOT_PREFIX = "Save_";
inline constexpr std::string_view DAMAGED_PREFIX = "Damaged_";
// Copies of one second are numbered 1 (no suffix) to this.
inline constexpr int MOST_COPIES_A_SECOND = 99;
// As wide as the stamp of any second of the years 1000 to 9999.
inline constexpr std::string_view WIDEST_STAMP = "00000000_000000";

// The local time as "%d%02d%02d_%02d%02d%02d": 20240305_070809.
std::string FormatTimeStamp(Clock& clock);

// The name of the `n`th copy (1 to 99) made in the second of `stamp`:
// prefix + stamp for the first, then with "_02" ... "_99".
std::string backupName(std::string_view prefix, std::string_view stamp, int n);

// The parts of a copy's name: Save_20240305_070809_02 is the second copy of
// 2024-03-05 07:08:09.
struct BackupNameParts {
  bool damaged = false;  // Damaged_: a file that held nothing readable
  std::string stamp;     // 20240305_070809
  int copy = 1;          // 1 for no suffix, else 2 to 99
};

// The parts of `name` when it is exactly a name backupName gives, with a
// stamp of a real date and time; false for every other name.
bool parseBackupName(std::string_view name, BackupNameParts& parts);

// A stamp as people read a time: 20240305_070809 gives "2024-03-05 07:08:09".
std::string stampAsTime(std::string_view stamp);

// Writes `bytes` into `backupDir` under the first free name for this second:
// Moved when kept, TargetExists when all 99 names are taken, Failed when the
// write failed. Nothing is ever replaced.
MoveStatus keepBackup(FileSystem& files, Clock& clock, const std::string& backupDir, std::string_view prefix,
                      std::string_view bytes);

// Moves the file at `path` into `backupDir` under the first free name for
// this second. Moved, SourceMissing, TargetExists (every name taken) or
// Failed; the file stays where it was unless Moved.
MoveStatus moveIntoBackup(FileSystem& files, Clock& clock, const std::string& path, const std::string& backupDir,
                          std::string_view prefix);

enum class SnapshotStatus {
  Taken,    // the file on disk is kept in the backup folder
  NoFile,   // there is no data file yet
  Skipped,  // a readable record could not be copied (no backup folder, a full
            // disk): it may still be replaced, as it always could
  Refused,  // the file could not be read, a damaged file could not be kept,
            // or every name of this second is taken: it must not be replaced
};

// Copies `dataPath` into `backupDir` before it is replaced: as Save_<stamp>
// when it holds a record (holdsStoreRecord), as Damaged_<stamp> otherwise;
// while a protection is on, the damaged bytes are kept sealed (a file of the
// kind DamagedCopy), since they may hold notes.
SnapshotStatus takeSnapshot(FileSystem& files, Clock& clock, const std::string& dataPath, const std::string& backupDir,
                            const NotebookSeal& seal);

}  // namespace chengyu
