// Where earlier versions of the notes are kept. The default notes' snapshots
// lie in the backup folder itself (see snapshots.h); every category has a
// folder of its own below the backup folder's "分类" folder, named as the
// category, holding copies of its file taken before it was replaced or
// deleted, under the same names and rules as the default notes' snapshots.
//
// A history folder outlives its category: a category added again under the
// same name finds its earlier versions there. Nothing here ever replaces or
// deletes a history file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "clock.h"
#include "file_system.h"

namespace chengyu {

// "分类" in GBK: the folder below the backup folder that holds the
// categories' history folders. A stored name, not a shown text.
inline constexpr std::string_view CATEGORY_HISTORY_FOLDER = "\xB7\xD6\xC0\xE0";

// <backupDir>\分类, the folder of the history folders.
inline std::string categoryHistoryRoot(std::string_view backupDir) {
  std::string folder(backupDir);
  folder += '\\';
  folder += CATEGORY_HISTORY_FOLDER;
  return folder;
}

// The history folder of the category `name`: <backupDir>\分类\<name>, without
// a trailing backslash.
inline std::string categoryHistoryFolder(std::string_view backupDir, std::string_view name) {
  std::string folder = categoryHistoryRoot(backupDir);
  folder += '\\';
  folder += name;
  return folder;
}

// Whether the category `name` has a history folder of its own: a name of a
// file of its own whose folder Windows keeps as named. "." and ".." would
// name the backup folder itself or its "分类" folder, and a name ending in a
// dot or a blank would share the folder of the name without them. Such
// names come only from a hand-edited registry; they get no history.
bool hasHistoryFolder(std::string_view name);

// The longest path that the history of `name` ever makes: the temporary file
// beside the 99th copy of one second. A category name is only accepted when
// this path fits the platform's path limit.
std::string longestCategoryHistoryPath(std::string_view backupDir, std::string_view name);

enum class HistoryCopy {
  Kept,     // the file is in the history folder as Save_<stamp>
  NoFile,   // there is no file at `filePath`: nothing to keep
  NotKept,  // it could not be read or written there (a full disk, a folder
            // that cannot be made, every name of this second taken)
};

// Copies the category file at `filePath`, as it is on disk, into the history
// folder of `name` (made at the first copy) before the file is replaced or
// deleted. The caller goes ahead whatever this answers: an older version is
// worth less than the notes being saved or the delete asked for.
HistoryCopy keepCategoryHistory(FileSystem& files, Clock& clock, const std::string& filePath,
                                std::string_view backupDir, std::string_view name);

// Takes the category file at `filePath` out of its place into the history
// folder of `name` as Save_<stamp>, when the category is deleted: moved in
// one step, which needs no room on the disk, or, where it cannot be moved
// (another volume), copied and then removed. Kept: the file is in the
// history and gone from its place; NoFile: there was none; NotKept: it is
// still where it was (a history copy may have been made all the same).
HistoryCopy moveIntoCategoryHistory(FileSystem& files, Clock& clock, const std::string& filePath,
                                    std::string_view backupDir, std::string_view name);

// Moves every file of the history folder of `oldName` into that of
// `newName` (made if missing), never replacing a file: a name taken there
// goes under the next free suffix of its second ("_02" to "_99") after its
// own, so the names still sort in time order. A file that cannot be moved
// stays where it was. Names that differ only in letter case share one folder
// on Windows, so nothing moves for them. Answers how many files stayed.
std::size_t moveCategoryHistory(FileSystem& files, std::string_view backupDir, std::string_view oldName,
                                std::string_view newName);

// Removes the temporary files that a crash in the middle of a history copy
// left in <backupDir>\分类 and in every folder directly inside it.
void removeLeftoverHistoryTemporaryFiles(FileSystem& files, std::string_view backupDir);

}  // namespace chengyu
