// The storage operations as the windows use them: on the paths, key and
// fields held in AppState.
#pragma once

#include <string>
#include <vector>

#include "app_state.h"
#include "categories.h"
#include "clock.h"
#include "file_system.h"
#include "store_record.h"

namespace chengyu {

// The five record fields as AppState holds them now, the bind flag (once
// set) as the seal has it.
StoreRecord storeRecordOf(const AppState& state);

// Reads dat.dll again; each of its first five members replaces the field it
// stands for. Missing members leave their fields as they are.
void loadStoreRecord(AppState& state, FileSystem& files);
// The same for members read already: each is wiped.
void takeStoreMembers(AppState& state, std::vector<std::string>& members);

// The stored password replaces the start hour when dat.dll holds a record;
// an empty password falls back to the hour, read again. Says what dat.dll
// held.
StoreFileState loadPasswordAtStart(AppState& state, FileSystem& files, Clock& clock);

struct RecordReplace {
  RecordWrite write;
  // Written, but the record it replaced could not be copied into the backup
  // folder: that version is kept nowhere now.
  bool snapshotMissed = false;
};

// Replaces dat.dll with `record`: the file on disk is kept in the backup
// folder first (as Save_ or, holding no record, as Damaged_), and a file that
// could be neither read nor kept is not replaced (Failed). A readable record
// whose copy cannot be made is replaced all the same, and the answer says so.
[[nodiscard]] RecordReplace replaceStoreRecord(const AppState& state, FileSystem& files, Clock& clock,
                                               const StoreRecord& record);

// The local hour as decimal text without a leading zero: "0" to "23".
std::string currentHourText(Clock& clock);

// The folder that holds dat.dll, the registry and the category files.
std::string incFolderOf(const AppState& state);

// Removes temporary files that a crash in the middle of a save left in the
// data and backup folders and in the categories' history folders.
void removeLeftoverTemporaryFiles(const AppState& state, FileSystem& files);

std::vector<std::string> listCategories(const AppState& state, FileSystem& files);
[[nodiscard]] RegistryWrite registerCategory(const AppState& state, FileSystem& files, std::string_view name);
[[nodiscard]] bool unregisterCategory(const AppState& state, FileSystem& files, std::string_view name);

}  // namespace chengyu
