// Opening a notebook whose dat.dll may be sealed. What dat.dll is gets known
// before the login: DES as always, sealed under the password, bound to this
// computer (unwrapped here at start), refused by this computer, of a newer
// version, or missing or damaged over sealed files, when only a bak\Save_
// copy of it may open them: the start-hour password and a new data key are
// then never taken. The login's check then opens it with the typed password.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app_state.h"
#include "clock.h"
#include "file_system.h"

namespace chengyu {

// Reads dat.dll and sets AppState.access. For DES files and no file this is
// loadPasswordAtStart (dataFileDamaged told apart); a bound notebook's keys
// go into the seal and its password is read as loadPasswordAtStart reads it.
// A lost dat.dll names the copy to offer in AppState.recoveryCopy (empty
// when there is none). Writes nothing.
void openNotebookAtStart(AppState& state, FileSystem& files, Clock& clock);

// How a notebook sealed under the protections `flags` is opened: with the
// password whenever password encryption is on, else by this computer.
constexpr NotebookAccess accessUnder(std::uint8_t flags) {
  if (flags & PROTECT_PASSWORD) return NotebookAccess::Password;
  return flags & PROTECT_MACHINE ? NotebookAccess::Bound : NotebookAccess::Des;
}

// True when inc holds a sealed file while dat.dll is a DES file: a dat.dll
// put back from an old copy, say. Sealing the notebook then would put a new
// key over files only an earlier dat.dll can open.
bool sealedFilesUnderDes(const AppState& state, FileSystem& files);

// Whether the program may write into a notebook found as `access`: never
// into one bound to another computer, one whose machine service cannot be
// reached, or one of a newer version.
constexpr bool notebookMayBeWritten(NotebookAccess access) {
  return access != NotebookAccess::OtherComputer && access != NotebookAccess::MachineUnavailable &&
         access != NotebookAccess::UnknownVersion;
}

// The newest bak\Save_ copy of dat.dll (its path) that holds the key of a
// sealed file in inc; with no key known there, the newest sealed copy.
// Empty when there is none.
std::string findRecoveryCopy(const AppState& state, FileSystem& files);

// The user chose AppState.recoveryCopy: the login unwraps it in place of
// dat.dll, under the protection its header names.
void useRecoveryCopy(AppState& state, FileSystem& files);

enum class LoginCheck {
  Opened,              // AppState holds the record; a protected notebook's keys are in the seal
  WrongPassword,       // nothing changed
  OtherComputer,       // bound to another computer: nothing opens here
  MachineUnavailable,  // the machine's service cannot be reached now
  DataFileDamaged,     // the password is right but dat.dll holds no record,
                       // or it is lost: a copy may be offered
};

// The check of a login (at start and after the lock) with the password
// `typed` (GBK). Password encryption: right exactly when it unwraps the data
// key, then the record fills AppState as loadStoreRecord does. Otherwise the
// password is compared as always (a bound notebook's keys unwrapped again
// first when the lock let go of them). A copy unwrapped in place of a lost
// dat.dll is written back as dat.dll at once; AppState.recoveryCopy is
// emptied once that is done.
LoginCheck unlockNotebook(AppState& state, FileSystem& files, Clock& clock, std::string_view typed);

// The lock lets go of the notebook: the data keys, the password and the
// notes AppState holds are wiped while a protection is on (DES files keep
// nothing from anyone who has them: the notebook stays as it always was).
void forgetNotebookAtLock(AppState& state);

}  // namespace chengyu
