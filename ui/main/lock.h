// Locking the notebook while it runs: Ctrl+L, Windows locking or
// disconnecting the session, and the idle close when the notes cannot be
// saved. The notes shown are saved as closing saves them, the window is
// emptied and covered, and the login gate opens as at start; the right
// password brings back the item that was shown.
#pragma once

#include "app_state.h"
#include "category_notes.h"
#include "lock_request.h"
#include "login_window.h"
#include "main_context.h"
#include "secret_wide_text.h"

namespace chengyu {

// The lock and the notes it may have to hold: a lock whose save left the
// notes at risk (a failed write, text the file cannot keep) still locks,
// and keeps the notes in memory only until the next login puts them back.
class NotebookLock {
 public:
  // Covers the window after the save `saved` reports. The editor is emptied
  // either way; notes at risk are held first.
  void cover(MainContext& ctx, SaveOutcome saved);

  // The login gate, until the right password (the item shown before comes
  // back with its notes: Done) or a cancel that ends the program. While
  // unsaved notes are held, a cancel asks first; No opens the login again.
  LockStep logInAgain(MainContext& ctx, LoginGate& login);

  // Once the notebook counts as unlocked again: when the notes put back
  // were held ones, the user is told they still need saving.
  void tellIfNotesWereHeld(MainContext& ctx);

  // Unsaved notes are held from a lock whose save failed to the next login.
  bool holdsUnsaved() const { return held_; }

  // Windows asks whether the session may end while notes are held: they are
  // saved again into the item they came from, and the answer follows the
  // rules of closing (no, with the block reason, while they are at risk).
  bool saveHeldForEndOfSession(MainContext& ctx);

  // Wipes and drops the notes held, when the program ends without them.
  void forget();

 private:
  void bringBackNotes(MainContext& ctx);

  bool held_ = false;
  bool putBack_ = false;   // held notes went back into the editor at the login
  SecretWideText notes_;  // while held_: UTF-16, since GBK may not hold them
};

}  // namespace chengyu
