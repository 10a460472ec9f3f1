// The one record of process-wide state. The application owns the only
// instance and hands it on by reference; it is empty until the main window
// fills it and is released (every text wiped) at the orderly end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "notebook_seal.h"
#include "wipe.h"

namespace chengyu {

// A text that overwrites its bytes with zeros whenever it lets go of them:
// when a new text is assigned, when released, and when destroyed.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText&) = default;
  SecretText& operator=(const SecretText& other) {
    if (this != &other) *this = std::string(other.text_);
    return *this;
  }
  SecretText& operator=(std::string text) {
    wipe(text_);
    text_ = std::move(text);
    wipe(text);  // a short text's bytes stay in the moved-from string
    return *this;
  }
  SecretText& operator=(std::string_view text) { return *this = std::string(text); }
  SecretText& operator=(const char* text) { return *this = std::string(text); }
  ~SecretText() { wipe(text_); }

  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  bool empty() const { return text_.empty(); }
  void release() { wipe(text_); }

  friend bool operator==(const SecretText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const SecretText& a, const SecretText& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};

// How the notebook is opened, as dat.dll (read before the login) says.
enum class NotebookAccess {
  Des,                 // DES files, or no notebook yet: the password as always
  Password,            // sealed under the password: the login unwraps its key
  Bound,               // sealed for this computer alone: unwrapped by the machine,
                       // the password checked as always
  OtherComputer,       // bound, and this computer refuses it: nothing opens
  MachineUnavailable,  // bound, and the machine's service cannot be reached
  DataFileLost,        // dat.dll missing or damaged over sealed files: only a
                       // backup copy of it may open them
  UnknownVersion,      // sealed by a newer program: nothing opens
};

// Why the notes of a category cannot be saved, when they cannot.
enum class ReadOnlyNotes {
  No,
  DamagedFile,     // its file is there but could not be read or unsealed
  NoFileOfItsOwn,  // its listed name names no file of its own inside inc
};

struct AppState {
  SecretText configPath;       // <run dir>\inc\config.ini, the category registry
  SecretText dataPath;         // <run dir>\inc\dat.dll, the main data file
  SecretText backupDir;        // <run dir>\bak, the snapshots
  SecretText password;         // the login password
  SecretText title;            // caption; empty means the default caption
  SecretText currentCategory;  // text of the tree item whose notes the editor shows
  SecretText defaultContent;   // notes of the two reserved tree items
  SecretText bindFlag;         // the bind check box's stored value, 真, 假 or empty; written as the seal has it
  SecretText idleCloseFlag;    // 真, 假 or empty
  SecretText enteredPassword;  // what was typed into the login window, only until it is checked
  // Where the last search matched, -1 when it found nothing, and where that
  // match ended: the next search starts there (at 0 after a miss).
  std::int32_t lastFoundPos = 0;
  std::int32_t lastFoundEnd = 0;
  // The category shown read-only, and why: its file must never be written
  // over. Nothing is saved for it while it is shown.
  SecretText readOnlyCategory;
  ReadOnlyNotes readOnlyReason = ReadOnlyNotes::No;
  // How every file of the notebook is sealed and opened: the DES key text,
  // and while a protection is on its data keys. Wiped at the release, the
  // data keys at the lock.
  NotebookSeal seal;
  NotebookAccess access = NotebookAccess::Des;
  // The bak\Save_ copy the login unwraps in place of a lost dat.dll; empty
  // otherwise.
  SecretText recoveryCopy;
  // dat.dll was there at start but held no readable record; the user is told
  // before the login.
  bool dataFileDamaged = false;
  // The user has seen the box saying that a save could not keep the version
  // it replaced: later ones say so in the status bar only.
  bool copyMissedTold = false;
};

// Every text AppState holds: the release at the end wipes each of them.
inline constexpr SecretText AppState::*APP_STATE_TEXTS[] = {
    &AppState::configPath,    &AppState::dataPath,        &AppState::backupDir,        &AppState::password,
    &AppState::title,         &AppState::currentCategory, &AppState::defaultContent,   &AppState::bindFlag,
    &AppState::idleCloseFlag, &AppState::enteredPassword, &AppState::readOnlyCategory, &AppState::recoveryCopy,
};

namespace app_state_check {

// What the checks below learn from AppState itself, through aggregate
// initialisation: a member takes an Any whatever its type, and an AnyBut<T>
// unless it is a T. So AppState{Any x k, AnyBut<T>} compiles exactly when its
// member k is not a T, and AppState{Any x n} when it has at least n members.
struct Any {
  template <typename Member>
  operator Member() const;  // declared only: the checks never call it
};
template <typename Excluded>
struct AnyBut {
  template <typename Member>
  requires(!std::is_same_v<Member, Excluded>) operator Member() const;
};

template <typename Last, std::size_t... Before>
constexpr bool initialisable(std::index_sequence<Before...>) {
  return requires { AppState{((void)Before, Any{})..., Last{}}; };
}

template <std::size_t Count = 0>
constexpr std::size_t memberCount() {
  if constexpr (initialisable<Any>(std::make_index_sequence<Count>{})) {
    return memberCount<Count + 1>();
  } else {
    return Count;
  }
}

// How many members of AppState are of type T.
template <typename T, std::size_t... Index>
constexpr std::size_t membersOfType(std::index_sequence<Index...>) {
  return (std::size_t{!initialisable<AnyBut<T>>(std::make_index_sequence<Index>{})} + ... + 0);
}
template <typename T>
inline constexpr std::size_t MEMBERS_OF_TYPE = membersOfType<T>(std::make_index_sequence<memberCount()>{});

constexpr bool namesEachTextOnce() {
  for (std::size_t i = 0; i < std::size(APP_STATE_TEXTS); ++i) {
    for (std::size_t j = i + 1; j < std::size(APP_STATE_TEXTS); ++j) {
      if (APP_STATE_TEXTS[i] == APP_STATE_TEXTS[j]) return false;
    }
  }
  return true;
}

static_assert(std::is_aggregate_v<AppState>, "the checks read AppState's members by aggregate initialisation");
// As many distinct entries as AppState has texts: the list holds them all.
static_assert(namesEachTextOnce(), "APP_STATE_TEXTS names a text twice");
static_assert(MEMBERS_OF_TYPE<SecretText> == std::size(APP_STATE_TEXTS),
              "a text of AppState is missing from APP_STATE_TEXTS");
// A plain string would be let go of unwiped.
static_assert(MEMBERS_OF_TYPE<std::string> == 0, "AppState holds its texts as SecretText");

}  // namespace app_state_check

}  // namespace chengyu
