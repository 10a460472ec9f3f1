// A lock asked of the main window, and what the window does with it: the
// lock itself may run only from the main message loop.
#pragma once

namespace chengyu {

// Who asked for the lock: the user's Ctrl+L, or Windows locking or
// disconnecting the session.
enum class LockTrigger { Key, Session };

// The innermost box or window of ours open when a lock is asked for.
enum class OpenModal {
  None,    // the main message loop runs: nothing of ours waits
  Box,     // a box waiting for its answer or its time (a question, a
           // notice, the input box, the saved notice): never cut short
  Window,  // a window closed as Esc closes it, nothing saved from it
           // (settings, about, history, the tree's menu)
};

// What the window does next with a lock it was asked for.
enum class LockStep {
  Done,           // locked and logged in again, refused, or nothing to do
  WaitForAnswer,  // ask again once the box is gone
  CloseWindow,    // close the open window, then ask again
  EndProgram,     // the login was cancelled: the window goes without its
                  // close handling, nothing saved and nothing left to save
};

// When a lock asked of an unlocked notebook runs: a session lock waits for
// an open box and closes an open window first; Ctrl+L reaches the window
// only when nothing is open, and is dropped otherwise.
enum class LockRoute { Now, WaitForAnswer, CloseWindow, Drop };
LockRoute routeLockRequest(LockTrigger trigger, OpenModal open);

}  // namespace chengyu
