// A lock (or an idle close) asked of the main window, and what the window
// does with it: either may run only from the main message loop.
#pragma once

#include "modal_kind.h"

namespace chengyu {

// What asked for the lock: the user's Ctrl+L, or Windows locking or
// disconnecting the session.
enum class LockTrigger { Key, Session };

// What the window does next with a lock or idle close it was asked for.
enum class LockStep {
  Done,        // locked and logged in again, or nothing to do
  CloseModal,  // end the innermost box or window as a user who is not
               // there would (a question No, the input box Cancel, a notice
               // OK, a window as Esc closes it), then ask again
  EndProgram,  // the window goes without its close handling: the login was
               // cancelled (nothing left to save), or the idle close ran it
};

// A lock asked of an unlocked notebook while a loop of ours of kind `open`
// runs (with none open it runs at once). Whoever is away cannot answer: a
// session lock ends what is open first. Ctrl+L reaches the window from a
// window of ours, which it closes first; the keys of a box are the box's, so
// Ctrl+L is dropped there (Done).
LockStep routeLockRequest(LockTrigger trigger, ModalKind open);

}  // namespace chengyu
