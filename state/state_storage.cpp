/*
 * Binds the record, registry and cleanup operations to the paths, seal and fields held in
 * AppState. A record passes between dat.dll and AppState as five members in a fixed order: default
 * content, bind flag, idle-close flag, title, password. storeRecordOf builds that order, and
 * takeStoreMembers reads it back through a matching field table.
 */
#include "state_storage.h"

#include "atomic_file.h"
#include "history.h"
#include "snapshots.h"
#include "wipe.h"

namespace chengyu {

StoreRecord storeRecordOf(const AppState& state) {
  // Once the settings have been saved, the bind flag written says what the
  // files are: an older record's 真 over DES files bound nothing.
  std::string_view bound;
  // An empty bind flag means the settings were never saved, so the field is written empty and
  // claims no binding.
  if (!state.bindFlag.empty()) {
    // The seal's target protection decides, not the text that was stored: a seal aiming at machine
    // binding writes TRUE_TEXT.
    bound = (state.seal.targetProtection() & PROTECT_MACHINE) ? TRUE_TEXT : FALSE_TEXT;
  }
  return {state.defaultContent.str(), std::string(bound), state.idleCloseFlag.str(), state.title.str(),
          state.password.str()};
}

void loadStoreRecord(AppState& state, FileSystem& files) {
  std::vector<std::string> members = readStoreRecord(files, state.dataPath.str(), state.seal);
  takeStoreMembers(state, members);
}

void takeStoreMembers(AppState& state, std::vector<std::string>& members) {
  SecretText* fields[] = {&state.defaultContent, &state.bindFlag, &state.idleCloseFlag, &state.title, &state.password};
  // Only the first STORE_FIELD_COUNT members are taken. With three members, only the content, bind
  // flag and idle-close flag change, and the title and password keep their values.
  for (std::size_t k = 0; k < members.size() && k < STORE_FIELD_COUNT; ++k) *fields[k] = std::move(members[k]);
  // Members past the fifth are wiped too.
  for (auto& member : members) wipe(member);
}

StoreFileState loadPasswordAtStart(AppState& state, FileSystem& files, Clock& clock) {
  StoreContents contents = readStoreContents(files, state.dataPath.str(), state.seal);
  if (contents.state == StoreFileState::Record) state.password = std::move(contents.members[STORE_FIELD_COUNT - 1]);
  // This also fills a password left empty from before when dat.dll held no record.
  if (state.password.empty()) state.password = currentHourText(clock);
  return contents.state;
}

RecordReplace replaceStoreRecord(const AppState& state, FileSystem& files, Clock& clock, const StoreRecord& record) {
  // A record that would not read back is refused before anything on disk is touched.
  if (!storeRecordReadsBack(record)) return {RecordWrite::Unholdable};
  const SnapshotStatus snapshot = takeSnapshot(files, clock, state.dataPath.str(), state.backupDir.str(), state.seal);
  if (snapshot == SnapshotStatus::Refused) return {RecordWrite::Failed};
  const RecordWrite write = writeStoreRecord(files, state.dataPath.str(), record, state.seal);
  return {write, write == RecordWrite::Written && snapshot == SnapshotStatus::Skipped};
}

std::string currentHourText(Clock& clock) { return std::to_string(clock.now().hour); }

std::string incFolderOf(const AppState& state) {
  const std::string& path = state.dataPath.str();
  // This cuts at the last backslash: "C:\a\inc\dat.dll" gives "C:\a\inc". With no backslash, rfind
  // gives npos and substr returns the whole path.
  return path.substr(0, path.rfind('\\'));
}

void removeLeftoverTemporaryFiles(const AppState& state, FileSystem& files) {
  removeLeftoverTemporaryFiles(files, incFolderOf(state));
  removeLeftoverTemporaryFiles(files, state.backupDir.str());
  removeLeftoverHistoryTemporaryFiles(files, state.backupDir.str());
}

std::vector<std::string> listCategories(const AppState& state, FileSystem& files) {
  return listCategories(files, state.configPath.str());
}

RegistryWrite registerCategory(const AppState& state, FileSystem& files, std::string_view name) {
  return registerCategory(files, state.configPath.str(), name);
}

bool unregisterCategory(const AppState& state, FileSystem& files, std::string_view name) {
  return unregisterCategory(files, state.configPath.str(), name);
}

}  // namespace chengyu
