/*
 * Names, writes and moves the backup copies of the data file. A stamp of the clock's local second
 * is taken once per placement, and each name of that second is tried in turn: first with no
 * suffix, then _02 upward, until the file system reports one free. parseBackupName reads such
 * names back and stampAsTime shows their time. keepBackup writes bytes to a temporary file in the
 * backup folder and hands it to moveIntoBackup. takeSnapshot reads the data file, uses
 * holdsStoreRecord and the seal to choose a Save_ or Damaged_ copy, and turns the move's outcome
 * into whether the data file may be replaced.
 */
#include "snapshots.h"

#include <cstdio>

#include "store_record.h"

namespace chengyu {
namespace {

// 15 characters: eight date digits, '_', six time digits.
constexpr std::size_t STAMP_WIDTH = WIDEST_STAMP.size();
// The suffix of the `n`th copy of a second: "_02" to "_99".
constexpr std::size_t SUFFIX_WIDTH = 3;

// Tries `place` on each name of this second in turn until one is free.
template <typename Place>
MoveStatus placeUnderFreeName(Clock& clock, const std::string& backupDir, std::string_view prefix, Place place) {
  // The stamp is taken once, so every try in this call stays within the names of one second even
  // if the clock ticks during the loop.
  const std::string stamp = FormatTimeStamp(clock);
  for (int n = 1; n <= MOST_COPIES_A_SECOND; ++n) {
    const MoveStatus status = place(backupDir + "\\" + backupName(prefix, stamp, n));
    // Any answer other than TargetExists ends the search, so Moved, Failed and Busy are all
    // returned at once and a refused move is not retried under the next name.
    if (status != MoveStatus::TargetExists) return status;
  }
  // All 99 names of this second are taken, and nothing was placed.
  return MoveStatus::TargetExists;
}

// The number spelled by `count` ASCII digits at `at`; -1 when any is no digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // A text too short to hold `count` digits at `at` gives -1 rather than reading past its end.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    // The digits are read left to right: "03" gives 0*10+0 = 0, then 0*10+3 = 3.
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool inRange(int value, int low, int high) { return low <= value && value <= high; }

// 20240305_070809: a date and a time that a clock can show.
bool isStamp(std::string_view stamp) {
  // The '_' at index 8 divides the eight date digits from the six time digits.
  if (stamp.size() != STAMP_WIDTH || stamp[8] != '_') return false;
  // A -1 from digitsAt falls outside every range, so a non-digit anywhere fails the stamp.
  return inRange(digitsAt(stamp, 0, 4), 1000, 9999) && inRange(digitsAt(stamp, 4, 2), 1, 12) &&
         inRange(digitsAt(stamp, 6, 2), 1, 31) && inRange(digitsAt(stamp, 9, 2), 0, 23) &&
         inRange(digitsAt(stamp, 11, 2), 0, 59) && inRange(digitsAt(stamp, 13, 2), 0, 59);
}

}  // namespace

std::string FormatTimeStamp(Clock& clock) {
  const LocalTime t = clock.now();
  char stamp[64];
  // Year 2024, month 3, day 5 and time 7:08:09 give "20240305_070809".
  std::snprintf(stamp, sizeof stamp, "%d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return stamp;
}

std::string backupName(std::string_view prefix, std::string_view stamp, int n) {
  std::string name = std::string(prefix) + std::string(stamp);
  // The first copy of a second has no suffix; n = 2 gives "_02", as in Save_20240305_070809_02.
  if (n > 1) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", n);
    name += suffix;
  }
  return name;
}

bool parseBackupName(std::string_view name, BackupNameParts& parts) {
  std::string_view rest;
  bool damaged = false;
  // Only the two known prefixes are accepted, and the prefix alone sets `damaged`.
  if (name.starts_with(SNAPSHOT_PREFIX)) {
    rest = name.substr(SNAPSHOT_PREFIX.size());
  } else if (name.starts_with(DAMAGED_PREFIX)) {
    rest = name.substr(DAMAGED_PREFIX.size());
    damaged = true;
  } else {
    return false;
  }
  int copy = 1;
  // Only a rest of exactly 18 bytes can carry a suffix. A rest of 15 bytes is a plain stamp, and
  // any other length fails isStamp below.
  if (rest.size() == STAMP_WIDTH + SUFFIX_WIDTH) {
    // The second copy of a second is "_02", never "_01".
    copy = rest[STAMP_WIDTH] == '_' ? digitsAt(rest, STAMP_WIDTH + 1, SUFFIX_WIDTH - 1) : -1;
    // "_00", "_01" and non-digits fall out here, so each name maps to exactly one copy number.
    if (!inRange(copy, 2, MOST_COPIES_A_SECOND)) return false;
    rest = rest.substr(0, STAMP_WIDTH);
  }
  if (!isStamp(rest)) return false;
  // `parts` is written only on success; a false return leaves it as it was.
  parts = {damaged, std::string(rest), copy};
  return true;
}

std::string stampAsTime(std::string_view stamp) {
  std::string time;
  // The stamp is read by fixed positions without checks, so it must be a text isStamp accepts.
  time.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-").append(stamp.substr(6, 2));
  time.append(" ").append(stamp.substr(9, 2)).append(":").append(stamp.substr(11, 2));
  time.append(":").append(stamp.substr(13, 2));
  return time;
}

MoveStatus keepBackup(FileSystem& files, Clock& clock, const std::string& backupDir, std::string_view prefix,
                      std::string_view bytes) {
  // Written once, then moved under the first free name: a move never
  // replaces a file. A backup folder removed since the start is made again.
  (void)files.makeFolders(backupDir);
  // The temporary lies in the backup folder itself, so the move below stays within one folder.
  const std::string temporary = backupDir + "\\" + std::string(prefix) + std::string(TEMPORARY_SUFFIX);
  if (!writeCheckedFile(files, temporary, bytes)) return MoveStatus::Failed;
  const MoveStatus kept = moveIntoBackup(files, clock, temporary, backupDir, prefix);
  // A temporary that could not be placed is removed, and the result of that removal is not
  // checked.
  if (kept != MoveStatus::Moved) (void)removeFileWhenFree(files, temporary);
  // SourceMissing here means the temporary vanished after it was written, which counts as Failed.
  // TargetExists and Failed pass through unchanged.
  return kept == MoveStatus::SourceMissing ? MoveStatus::Failed : kept;
}

MoveStatus moveIntoBackup(FileSystem& files, Clock& clock, const std::string& path, const std::string& backupDir,
                          std::string_view prefix) {
  (void)files.makeFolders(backupDir);
  const MoveStatus status = placeUnderFreeName(
      clock, backupDir, prefix, [&](const std::string& target) { return moveFileWhenFree(files, path, target); });
  // Busy is folded into Failed, so callers see only Moved, SourceMissing, TargetExists or Failed.
  return status == MoveStatus::Busy ? MoveStatus::Failed : status;
}

SnapshotStatus takeSnapshot(FileSystem& files, Clock& clock, const std::string& dataPath, const std::string& backupDir,
                            const NotebookSeal& seal) {
  ReadResult source = readWholeFile(files, dataPath);
  // A missing data file needs no copy. Any other read failure refuses the write, because the bytes
  // cannot be kept.
  if (source.status == FileStatus::NotFound) return SnapshotStatus::NoFile;
  if (source.status != FileStatus::Ok) return SnapshotStatus::Refused;
  const bool record = holdsStoreRecord(source.bytes, seal);
  MoveStatus kept = MoveStatus::Failed;
  // A record, and any file while no protection is on, is kept as read. Otherwise the damaged bytes
  // are sealed afresh as a DamagedCopy, and a seal that fails leaves `kept` as Failed.
  if (record || !seal.isProtected()) {
    kept = keepBackup(files, clock, backupDir, record ? SNAPSHOT_PREFIX : DAMAGED_PREFIX, source.bytes);
  } else {
    const SealedBytes sealed = seal.seal(SealedKind::DamagedCopy, source.bytes);
    if (sealed.ok) kept = keepBackup(files, clock, backupDir, DAMAGED_PREFIX, sealed.bytes);
  }
  // Only a record whose copy Failed may still be replaced (Skipped). A damaged file whose copy
  // failed, or any copy that found every name taken, is Refused.
  if (kept == MoveStatus::Moved) return SnapshotStatus::Taken;
  // A damaged file exists nowhere else; a full second must not overwrite.
  return record && kept == MoveStatus::Failed ? SnapshotStatus::Skipped : SnapshotStatus::Refused;
}

}  // namespace chengyu
