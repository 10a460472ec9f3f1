// Locking the notebook while it runs: Ctrl+L, and Windows locking or
// disconnecting the session. The notes shown are saved as closing saves
// them, the window is emptied and covered, and the login gate opens as at
// start; the right password brings back the item that was shown.
#pragma once

#include "app_state.h"
#include "lock_request.h"
#include "login_window.h"
#include "main_context.h"

namespace chengyu {

// The lock and the notes it may have to hold: an automatic lock whose save
// failed still locks, and keeps the notes in memory only until the next
// login puts them back.
class NotebookLock {
 public:
  // Saves the notes shown and covers the window. False when Ctrl+L's save
  // failed: the user was told, and nothing changed.
  bool cover(MainContext& ctx, LockTrigger trigger);

  // The login gate, until the right password (the item shown before comes
  // back with its notes: Done) or a cancel that ends the program. While
  // unsaved notes are held, a cancel asks first; No opens the login again.
  LockStep logInAgain(MainContext& ctx, LoginGate& login);

  // Unsaved notes are held from a failed automatic lock to the next login.
  bool holdsUnsaved() const { return held_ != Held::Nothing; }

  // Windows asks whether the session may end while notes are held: they are
  // saved again into the item they came from, and the answer follows the
  // rules of closing (no, with the block reason, while they are at risk).
  bool saveHeldForEndOfSession(MainContext& ctx);

 private:
  enum class Held {
    Nothing,
    Notes,     // in notes_
    InEditor,  // text GBK cannot hold stays in the disabled, covered editor
  };

  void bringBackNotes(MainContext& ctx);
  void forget();

  Held held_ = Held::Nothing;
  SecretText notes_;
};

}  // namespace chengyu
