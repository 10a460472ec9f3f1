/*
 * Keeps the categories' history copies, building on the snapshot helpers. keepCategoryHistory
 * copies a file's bytes in through keepBackup. moveIntoCategoryHistory moves the file itself, and
 * falls back to that copy followed by a removal. moveCategoryHistory carries a renamed category's
 * copies into its new folder through moveUnderFreeName. The three entry points that write check
 * hasHistoryFolder before touching a history folder, so a name Windows would fold onto another
 * folder never gets one.
 */
#include "history.h"

#include <algorithm>
#include <vector>

#include "atomic_file.h"
#include "categories.h"
#include "snapshots.h"

namespace chengyu {
namespace {

// Moves `from` into `folder` as `name`, or, when that is taken, under the
// next free name of the same second after it.
MoveStatus moveUnderFreeName(FileSystem& files, const std::string& from, const std::string& folder,
                             std::string_view name) {
  MoveStatus status = moveFileWhenFree(files, from, folder + "\\" + std::string(name));
  BackupNameParts stamped;
  // A name that is not a stamped backup name has no next free name, so the first try's status
  // stands, TargetExists included.
  if (!parseBackupName(name, stamped)) return status;
  const std::string_view prefix = stamped.damaged ? DAMAGED_PREFIX : SNAPSHOT_PREFIX;
  // Starts after the name's own copy number, so a file that was _03 never lands on _02 and the
  // names still sort in time order; stops at the first answer other than TargetExists.
  for (int n = stamped.copy + 1; n <= MOST_COPIES_A_SECOND && status == MoveStatus::TargetExists; ++n) {
    status = moveFileWhenFree(files, from, folder + "\\" + backupName(prefix, stamped.stamp, n));
  }
  return status;
}

}  // namespace

std::string longestCategoryHistoryPath(std::string_view backupDir, std::string_view name) {
  return categoryHistoryFolder(backupDir, name) + "\\" +
         backupName(SNAPSHOT_PREFIX, WIDEST_STAMP, MOST_COPIES_A_SECOND) + std::string(TEMPORARY_SUFFIX);
}

bool hasHistoryFolder(std::string_view name) {
  // A dot and a blank are single bytes below every second byte of a code
  // page 936 pair: the last byte is never half of a character.
  return isOwnCategoryFileName(name) && name != "." && name != ".." && name.back() != '.' && name.back() != ' ';
}

HistoryCopy keepCategoryHistory(FileSystem& files, Clock& clock, const std::string& filePath,
                                std::string_view backupDir, std::string_view name) {
  const ReadResult source = readWholeFile(files, filePath);
  // Tested before the name, so a missing file answers NoFile even for a name with no history
  // folder.
  if (source.status == FileStatus::NotFound) return HistoryCopy::NoFile;
  if (!hasHistoryFolder(name)) return HistoryCopy::NotKept;
  if (source.status != FileStatus::Ok) return HistoryCopy::NotKept;
  const MoveStatus kept =
      keepBackup(files, clock, categoryHistoryFolder(backupDir, name), SNAPSHOT_PREFIX, source.bytes);
  return kept == MoveStatus::Moved ? HistoryCopy::Kept : HistoryCopy::NotKept;
}

HistoryCopy moveIntoCategoryHistory(FileSystem& files, Clock& clock, const std::string& filePath,
                                    std::string_view backupDir, std::string_view name) {
  if (!hasHistoryFolder(name)) return HistoryCopy::NotKept;
  const MoveStatus moved =
      moveIntoBackup(files, clock, filePath, categoryHistoryFolder(backupDir, name), SNAPSHOT_PREFIX);
  if (moved == MoveStatus::Moved) return HistoryCopy::Kept;
  if (moved == MoveStatus::SourceMissing) return HistoryCopy::NoFile;
  // A move that failed for another reason (another volume, say) falls back to a copy of the bytes;
  // the original is removed only once that copy is kept.
  const HistoryCopy copied = keepCategoryHistory(files, clock, filePath, backupDir, name);
  if (copied != HistoryCopy::Kept) return copied;
  // When the removal fails, the copy stays in the history, but the answer is NotKept because the
  // file is still in its place.
  return removeFileWhenFree(files, filePath) == FileStatus::Ok ? HistoryCopy::Kept : HistoryCopy::NotKept;
}

std::size_t moveCategoryHistory(FileSystem& files, std::string_view backupDir, std::string_view oldName,
                                std::string_view newName) {
  // Names the file system takes as one share a folder, and a move there would put each file onto
  // itself.
  if (files.sameFileName(oldName, newName) || !hasHistoryFolder(oldName) || !hasHistoryFolder(newName)) return 0;
  const std::string from = categoryHistoryFolder(backupDir, oldName);
  std::vector<std::string> names = files.listFiles(from);
  if (names.empty()) return 0;
  // Oldest first: copies of one second keep their order in the new folder.
  std::sort(names.begin(), names.end());
  const std::string to = categoryHistoryFolder(backupDir, newName);
  (void)files.makeFolders(to);
  std::size_t stayed = 0;
  for (const std::string& name : names) {
    if (moveUnderFreeName(files, from + "\\" + name, to, name) != MoveStatus::Moved) ++stayed;
  }
  return stayed;
}

void removeLeftoverHistoryTemporaryFiles(FileSystem& files, std::string_view backupDir) {
  const std::string root = categoryHistoryRoot(backupDir);
  removeLeftoverTemporaryFiles(files, root);
  // Only the root and the folders directly inside it are searched.
  for (const std::string& folder : files.listFolders(root)) removeLeftoverTemporaryFiles(files, root + "\\" + folder);
}

}  // namespace chengyu
