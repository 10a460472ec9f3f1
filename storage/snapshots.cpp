#include "snapshots.h"

#include <cstdio>

#include "store_record.h"

namespace chengyu {
namespace {

// Tries `place` on each name of this second in turn until one is free.
template <typename Place>
MoveStatus placeUnderFreeName(Clock& clock, const std::string& backupDir, std::string_view prefix, Place place) {
  const std::string stamp = FormatTimeStamp(clock);
  for (int n = 1; n <= MOST_COPIES_A_SECOND; ++n) {
    const MoveStatus status = place(backupDir + "\\" + backupName(prefix, stamp, n));
    if (status != MoveStatus::TargetExists) return status;
  }
  return MoveStatus::TargetExists;
}

}  // namespace

std::string FormatTimeStamp(Clock& clock) {
  const LocalTime t = clock.now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return stamp;
}

std::string backupName(std::string_view prefix, std::string_view stamp, int n) {
  std::string name = std::string(prefix) + std::string(stamp);
  if (n > 1) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", n);
    name += suffix;
  }
  return name;
}

MoveStatus keepBackup(FileSystem& files, Clock& clock, const std::string& backupDir, std::string_view prefix,
                      std::string_view bytes) {
  // Written once, then moved under the first free name: a move never
  // replaces a file. A backup folder removed since the start is made again.
  (void)files.makeFolders(backupDir);
  const std::string temporary = backupDir + "\\" + std::string(prefix) + std::string(TEMPORARY_SUFFIX);
  if (!writeCheckedFile(files, temporary, bytes)) return MoveStatus::Failed;
  const MoveStatus kept = moveIntoBackup(files, clock, temporary, backupDir, prefix);
  if (kept != MoveStatus::Moved) (void)removeFileWhenFree(files, temporary);
  return kept == MoveStatus::SourceMissing ? MoveStatus::Failed : kept;
}

MoveStatus moveIntoBackup(FileSystem& files, Clock& clock, const std::string& path, const std::string& backupDir,
                          std::string_view prefix) {
  (void)files.makeFolders(backupDir);
  const MoveStatus status = placeUnderFreeName(
      clock, backupDir, prefix, [&](const std::string& target) { return moveFileWhenFree(files, path, target); });
  return status == MoveStatus::Busy ? MoveStatus::Failed : status;
}

SnapshotStatus takeSnapshot(FileSystem& files, Clock& clock, const std::string& dataPath, const std::string& backupDir,
                            std::string_view key) {
  ReadResult source = readWholeFile(files, dataPath);
  if (source.status == FileStatus::NotFound) return SnapshotStatus::NoFile;
  if (source.status != FileStatus::Ok) return SnapshotStatus::Refused;
  const bool record = holdsStoreRecord(source.bytes, key);
  const MoveStatus kept = keepBackup(files, clock, backupDir, record ? SNAPSHOT_PREFIX : DAMAGED_PREFIX, source.bytes);
  if (kept == MoveStatus::Moved) return SnapshotStatus::Taken;
  // A damaged file exists nowhere else; a full second must not overwrite.
  return record && kept == MoveStatus::Failed ? SnapshotStatus::Skipped : SnapshotStatus::Refused;
}

}  // namespace chengyu
