// Where earlier versions of the notes are kept. The default notes' snapshots
// lie in the backup folder itself (see snapshots.h); every category has a
// folder of its own below the backup folder's "分类" folder, named as the
// category, holding copies of its file taken before it was replaced or
// deleted, under the same names and rules as the default notes' snapshots.
#pragma once

#include <string>
#include <string_view>

namespace chengyu {

// "分类" in GBK: the folder below the backup folder that holds the
// categories' history folders. A stored name, not a shown text.
inline constexpr std::string_view CATEGORY_HISTORY_FOLDER = "\xB7\xD6\xC0\xE0";

// The history folder of the category `name`: <backupDir>\分类\<name>, without
// a trailing backslash.
inline std::string categoryHistoryFolder(std::string_view backupDir, std::string_view name) {
  std::string folder(backupDir);
  folder += '\\';
  folder += CATEGORY_HISTORY_FOLDER;
  folder += '\\';
  folder += name;
  return folder;
}

}  // namespace chengyu
