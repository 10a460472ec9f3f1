/*
 * Decides at start how dat.dll can be opened, then runs the login against that decision.
 * openNotebookAtStart reads dat.dll once. A sealed file goes to openSealedAtStart, which reads its
 * header and then waits for the password, unwraps a bound file's keys at once, or marks the file
 * lost. Any other file goes to loadPasswordAtStart, and sealed files in inc over a dat.dll that
 * holds no record also mark it lost. AppState.access, recoveryCopy, password and the seal's keys
 * carry the result to unlockNotebook, so openNotebookAtStart, and useRecoveryCopy when a copy is
 * chosen, must run before it.
 */
#include "notebook_access.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "atomic_file.h"
#include "snapshots.h"
#include "state_storage.h"
#include "text.h"

namespace chengyu {
namespace {

// What unlocking a record file came to, as the login tells it.
LoginCheck checkOf(SealedStatus status) {
  // Every status not named here, whatever it is, reads as a damaged file.
  switch (status) {
    case SealedStatus::Opened:
      return LoginCheck::Opened;
    case SealedStatus::WrongPassword:
      return LoginCheck::WrongPassword;
    case SealedStatus::OtherMachine:
      return LoginCheck::OtherComputer;
    case SealedStatus::Unavailable:
      return LoginCheck::MachineUnavailable;
    default:
      return LoginCheck::DataFileDamaged;
  }
}

// A bound notebook's keys, unwrapped by this computer from the record file
// `bytes`, into the seal; its password as loadPasswordAtStart reads it.
LoginCheck unlockBound(AppState& state, std::string_view bytes, Clock& clock) {
  // Without the machine service nothing bound can be unwrapped, and the seal is left as it was.
  if (!state.seal.machine()) return LoginCheck::MachineUnavailable;
  // The password argument is empty: a bound file is unwrapped by the machine alone.
  Unlocked unlocked = unlockKeyRing(bytes, {}, *state.seal.machine());
  if (unlocked.status != SealedStatus::Opened) return checkOf(unlocked.status);
  std::vector<std::string> members = splitText(textOf(unlocked.record), FIELD_SEPARATOR);
  // A record too short to hold the password field gives the seal no ring, and every decrypted
  // member is wiped before returning.
  if (members.size() < STORE_FIELD_COUNT) {
    for (auto& member : members) wipe(member);
    return LoginCheck::DataFileDamaged;
  }
  // The ring reaches the seal only once the record has proved whole.
  state.seal.protect(std::move(unlocked.ring));
  state.password = std::move(members[STORE_FIELD_COUNT - 1]);
  for (auto& member : members) wipe(member);
  // For example, an empty stored password read at 14:20 becomes "14".
  if (state.password.empty()) state.password = currentHourText(clock);
  return LoginCheck::Opened;
}

// The password and the keys are dropped, so nothing opened so far stays usable. The newest fitting
// bak copy is named, or the name is left empty.
void markLost(AppState& state, FileSystem& files) {
  state.access = NotebookAccess::DataFileLost;
  state.password.release();
  state.seal.forgetKeys();
  state.recoveryCopy = findRecoveryCopy(state, files);
}

void openSealedAtStart(AppState& state, FileSystem& files, Clock& clock, std::string_view bytes) {
  const HeaderRead read = readSealedHeader(bytes);
  // This is checked first, so a file of a newer version is refused rather than treated as lost and
  // offered a copy.
  if (read.status == SealedStatus::UnknownVersion) {
    state.access = NotebookAccess::UnknownVersion;
    return;
  }
  // A header that does not read, or a sealed file of another kind at dat.dll's path, counts as
  // lost.
  if (read.status != SealedStatus::Opened || read.header.kind != SealedKind::Record) return markLost(state, files);
  // When both flags are set, password protection wins over machine binding, in the same order
  // accessUnder uses.
  if (read.header.flags & PROTECT_PASSWORD) {
    state.access = NotebookAccess::Password;
    state.password.release();  // the key's unwrapping is the check
    return;
  }
  // WrongPassword and DataFileDamaged from unlockBound both fall to the default and mark the file
  // lost.
  switch (unlockBound(state, bytes, clock)) {
    case LoginCheck::Opened:
      state.access = NotebookAccess::Bound;
      return;
    case LoginCheck::OtherComputer:
      state.access = NotebookAccess::OtherComputer;
      return;
    case LoginCheck::MachineUnavailable:
      state.access = NotebookAccess::MachineUnavailable;
      return;
    default:
      return markLost(state, files);
  }
}

// The header of the sealed file at `path`; status NotSealed for any other.
HeaderRead sealedHeaderAt(FileSystem& files, const std::string& path) {
  // Callers skip the default HeaderRead returned here, because its status is not Opened.
  const ReadResult file = readWholeFile(files, path);
  if (file.status != FileStatus::Ok || !isSealed(file.bytes)) return {};
  return readSealedHeader(file.bytes);
}

// The key ids of the sealed files in inc whose headers are sound, dat.dll's
// slots among them.
std::vector<KeyId> keyIdsInInc(const AppState& state, FileSystem& files) {
  // Ids may repeat; they only feed the all_of and any_of tests in findRecoveryCopy, where repeats
  // change nothing.
  std::vector<KeyId> ids;
  const std::string inc = incFolderOf(state);
  for (const std::string& name : files.listFiles(inc)) {
    const HeaderRead read = sealedHeaderAt(files, inc + "\\" + name);
    if (read.status != SealedStatus::Opened) continue;
    ids.push_back(read.header.keyId);
    ids.insert(ids.end(), read.header.slotIds.begin(), read.header.slotIds.end());
  }
  return ids;
}

// The search stops at the first sealed file. Unlike keyIdsInInc, it reads each file with a single
// try and does not check the header.
bool anySealedFileIn(const std::string& folder, FileSystem& files) {
  for (const std::string& name : files.listFiles(folder)) {
    const ReadResult file = files.readFile(folder + "\\" + name);
    if (file.status == FileStatus::Ok && isSealed(file.bytes)) return true;
  }
  return false;
}

}  // namespace

void openNotebookAtStart(AppState& state, FileSystem& files, Clock& clock) {
  // Every path below starts from these values, and the DES path leaves access at Des.
  state.access = NotebookAccess::Des;
  state.recoveryCopy.release();
  state.dataFileDamaged = false;
  const ReadResult file = readWholeFile(files, state.dataPath.str());
  if (file.status == FileStatus::Ok && isSealed(file.bytes)) return openSealedAtStart(state, files, clock, file.bytes);
  const StoreFileState found = loadPasswordAtStart(state, files, clock);
  // Sealed files in inc can be opened only by keys that a copy still holds, so a dat.dll without a
  // record over them is treated as lost.
  if (found != StoreFileState::Record && anySealedFileIn(incFolderOf(state), files)) return markLost(state, files);
  // Only the Damaged state sets the flag; every other state leaves it false.
  state.dataFileDamaged = found == StoreFileState::Damaged;
}

bool sealedFilesUnderDes(const AppState& state, FileSystem& files) {
  const ReadResult data = readWholeFile(files, state.dataPath.str());
  // A sealed dat.dll answers false without looking at inc.
  if (data.status == FileStatus::Ok && isSealed(data.bytes)) return false;
  return anySealedFileIn(incFolderOf(state), files);
}

std::string findRecoveryCopy(const AppState& state, FileSystem& files) {
  // If no file in inc has a readable header, wanted is empty. all_of then holds at once, so the
  // newest sealed record copy is returned.
  const std::vector<KeyId> wanted = keyIdsInInc(state, files);
  struct Copy {
    BackupNameParts parts;
    std::string name;
  };
  std::vector<Copy> copies;
  // Names that do not parse, and copies marked damaged, are dropped before any file is read.
  for (std::string& name : files.listFiles(state.backupDir.str())) {
    BackupNameParts parts;
    if (parseBackupName(name, parts) && !parts.damaged) copies.push_back({std::move(parts), std::move(name)});
  }
  // Both keys sort in descending order: (stamp 5, copy 2) comes before (5, 1), which comes before
  // (4, 9).
  std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
    return std::tie(a.parts.stamp, a.parts.copy) > std::tie(b.parts.stamp, b.parts.copy);
  });
  // The newest copy that holds every key the files name; failing that, the
  // newest that holds one of them (it opens what it can).
  std::string holdingSome;
  for (const Copy& copy : copies) {
    std::string path = state.backupDir.str() + "\\" + copy.name;
    const HeaderRead read = sealedHeaderAt(files, path);
    // Copies that are not sealed records, DES copies among them, are never offered.
    if (read.status != SealedStatus::Opened || read.header.kind != SealedKind::Record) continue;
    const auto& slots = read.header.slotIds;
    // Only the header's slot ids are searched, not its own key id.
    const auto held = [&slots](const KeyId& id) { return std::find(slots.begin(), slots.end(), id) != slots.end(); };
    if (std::all_of(wanted.begin(), wanted.end(), held)) return path;
    // Only the newest partial match is kept, but a full match found further down, even an older
    // one, still wins.
    if (holdingSome.empty() && std::any_of(wanted.begin(), wanted.end(), held)) holdingSome = std::move(path);
  }
  return holdingSome;
}

void useRecoveryCopy(AppState& state, FileSystem& files) {
  const HeaderRead read = sealedHeaderAt(files, state.recoveryCopy.str());
  // A copy under the password is opened with it; every other copy is opened as Bound.
  state.access = read.header.flags & PROTECT_PASSWORD ? NotebookAccess::Password : NotebookAccess::Bound;
}

LoginCheck unlockNotebook(AppState& state, FileSystem& files, Clock& clock, std::string_view typed) {
  // The access set at start picks the path. The refused and lost states return here without
  // reading a file.
  switch (state.access) {
    case NotebookAccess::OtherComputer:
      return LoginCheck::OtherComputer;
    case NotebookAccess::MachineUnavailable:
      return LoginCheck::MachineUnavailable;
    case NotebookAccess::DataFileLost:
    case NotebookAccess::UnknownVersion:
      return LoginCheck::DataFileDamaged;
    case NotebookAccess::Des:
      // The typed text is compared with the password read at start (the stored one or the hour);
      // only a match reloads the record.
      if (typed != state.password.str()) return LoginCheck::WrongPassword;
      loadStoreRecord(state, files);
      return LoginCheck::Opened;
    case NotebookAccess::Password:
    case NotebookAccess::Bound:
      break;
  }
  // When a copy is named, it replaces dat.dll as the source for both the Password and the Bound
  // path.
  const bool fromCopy = !state.recoveryCopy.empty();
  const ReadResult file = readWholeFile(files, fromCopy ? state.recoveryCopy.str() : state.dataPath.str());
  if (file.status != FileStatus::Ok) return LoginCheck::DataFileDamaged;
  std::vector<std::string> members;
  if (state.access == NotebookAccess::Password) {
    if (!state.seal.machine()) return LoginCheck::MachineUnavailable;
    // There is no text comparison here: the status of the unwrap, WrongPassword among others, is
    // the answer.
    Unlocked unlocked = unlockKeyRing(file.bytes, typed, *state.seal.machine());
    if (unlocked.status != SealedStatus::Opened) return checkOf(unlocked.status);
    members = splitText(textOf(unlocked.record), FIELD_SEPARATOR);
    if (members.size() < STORE_FIELD_COUNT) {
      for (auto& member : members) wipe(member);
      return LoginCheck::DataFileDamaged;
    }
    state.seal.protect(std::move(unlocked.ring));
  } else {
    // The seal holds no keys after the lock has forgotten them or when a copy was just chosen, so
    // the bound file is unwrapped again. Keys still held are used as they are.
    const bool unwrappedNow = !state.seal.holdsKeys();
    if (unwrappedNow) {
      const LoginCheck bound = unlockBound(state, file.bytes, clock);
      if (bound != LoginCheck::Opened) return bound;
    }
    if (typed != state.password.str()) {
      // What was unwrapped for this check does not stay behind a wrong
      // password; keys held before (for held notes) do.
      if (unwrappedNow) {
        state.seal.forgetKeys();
        state.password.release();
      }
      return LoginCheck::WrongPassword;
    }
    // The record is read from the same bytes through the seal's keys, which are held by now on
    // either path.
    members = std::move(storeContentsOf(file.bytes, state.seal).members);
  }
  // Members from either path fill AppState and are wiped.
  takeStoreMembers(state, members);
  if (fromCopy) {
    // dat.dll comes back from the copy: the damaged one is kept in bak first.
    // Should that fail, the copy stays named, so that the next login opens
    // the notebook from it again.
    if (replaceStoreRecord(state, files, clock, storeRecordOf(state)).write == RecordWrite::Written) {
      state.recoveryCopy.release();
    }
  }
  // Opened is returned even when writing the copy back failed: AppState already holds the copy's
  // record.
  return LoginCheck::Opened;
}

void forgetNotebookAtLock(AppState& state) {
  // With no protection the lock wipes nothing, and a DES session keeps its password and contents.
  if (!state.seal.isProtected()) return;
  state.seal.forgetKeys();
  state.password.release();
  state.defaultContent.release();
}

}  // namespace chengyu
