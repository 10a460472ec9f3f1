#include "history.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "atomic_file.h"
#include "categories.h"
#include "snapshots.h"

namespace chengyu {
namespace {

// As wide as the stamp of any second of the years 1000 to 9999.
constexpr std::string_view WIDEST_STAMP = "00000000_000000";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "%d%02d%02d_%02d%02d%02d" of a four-digit year.
bool isStamp(std::string_view text) {
  if (text.size() != WIDEST_STAMP.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at == 8 ? text[at] != '_' : !isDigit(text[at])) return false;
  }
  return true;
}

// A backup name taken apart: backupName(prefix, stamp, n) gives it back.
struct StampedName {
  std::string_view prefix;
  std::string_view stamp;
  int n = 1;
};

std::optional<StampedName> readStampedName(std::string_view name) {
  const std::size_t width = WIDEST_STAMP.size();
  const std::size_t size = name.size();
  if (size > width + 3 && name[size - 3] == '_' && isDigit(name[size - 2]) && isDigit(name[size - 1]) &&
      isStamp(name.substr(size - 3 - width, width))) {
    const int n = (name[size - 2] - '0') * 10 + (name[size - 1] - '0');
    if (n >= 2) return StampedName{name.substr(0, size - 3 - width), name.substr(size - 3 - width, width), n};
  }
  if (size > width && isStamp(name.substr(size - width))) {
    return StampedName{name.substr(0, size - width), name.substr(size - width), 1};
  }
  return std::nullopt;
}

// Moves `from` into `folder` as `name`, or, when that is taken, under the
// next free name of the same second after it.
MoveStatus moveUnderFreeName(FileSystem& files, const std::string& from, const std::string& folder,
                             std::string_view name) {
  MoveStatus status = moveFileWhenFree(files, from, folder + "\\" + std::string(name));
  const std::optional<StampedName> stamped = readStampedName(name);
  if (!stamped) return status;
  for (int n = stamped->n + 1; n <= MOST_COPIES_A_SECOND && status == MoveStatus::TargetExists; ++n) {
    status = moveFileWhenFree(files, from, folder + "\\" + backupName(stamped->prefix, stamped->stamp, n));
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
  if (!hasHistoryFolder(name)) return HistoryCopy::NotKept;
  const ReadResult source = readWholeFile(files, filePath);
  if (source.status == FileStatus::NotFound) return HistoryCopy::NoFile;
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
  const HistoryCopy copied = keepCategoryHistory(files, clock, filePath, backupDir, name);
  if (copied != HistoryCopy::Kept) return copied;
  return removeFileWhenFree(files, filePath) == FileStatus::Ok ? HistoryCopy::Kept : HistoryCopy::NotKept;
}

std::size_t moveCategoryHistory(FileSystem& files, std::string_view backupDir, std::string_view oldName,
                                std::string_view newName) {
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
  for (const std::string& folder : files.listFolders(root)) removeLeftoverTemporaryFiles(files, root + "\\" + folder);
}

}  // namespace chengyu
