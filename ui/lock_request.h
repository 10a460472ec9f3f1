// A lock (or an idle close) asked of the main window, and what the window
// does with it: either may run only from the main message loop.
#pragma once

namespace chengyu {

// Who asked for the lock: the user's Ctrl+L, or Windows locking or
// disconnecting the session.
enum class LockTrigger { Key, Session };

// The innermost box or window of ours open when a lock is asked for.
enum class OpenModal {
  None,    // the main message loop runs: nothing of ours waits
  Box,     // a box waiting for its answer or its time (a question, a
           // notice, the input box, the saved notice)
  Window,  // a window closed as Esc closes it, nothing saved from it
           // (settings, about, history, the tree's menu)
};

// What the window does next with a lock or idle close it was asked for.
enum class LockStep {
  Done,        // locked and logged in again, or nothing to do
  CloseModal,  // end the innermost box or window as a user who is not
               // there would (a question No, the input box Cancel, a notice
               // OK, a window as Esc closes it), then ask again
  EndProgram,  // the window goes without its close handling: the login was
               // cancelled (nothing left to save), or the idle close ran it
};

// When a lock asked of an unlocked notebook runs. Nothing of ours open: now.
// Otherwise whoever is away cannot answer: a session lock ends what is open
// first. Ctrl+L reaches the window from a window of ours, which it closes
// first; the keys of a box are the box's, so Ctrl+L is dropped there.
enum class LockRoute { Now, CloseModal, Drop };
LockRoute routeLockRequest(LockTrigger trigger, OpenModal open);

}  // namespace chengyu
