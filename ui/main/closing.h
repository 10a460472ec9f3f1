// How the program ends: the close of the main window saves the current
// category as the save command does, hides the window and shows the saved
// notice; the exit routine then wipes AppState. The end of a Windows session
// saves silently instead, and answers no only while the notes are at risk.
#pragma once

#include "category_notes.h"
#include "main_context.h"

namespace chengyu {

// The main window's close handler (close box, Alt+F4, Esc, idle close). A
// save that failed, or notes the file cannot keep, ask whether to quit
// anyway; No keeps the window open with the notes in it (returns false).
// Otherwise the window is hidden, the notice shows if something was saved,
// the controls are wiped, and true says the window may go. A save that could
// not keep the version it replaced is told as `watcher` decides.
bool closeMainWindow(MainContext& ctx, SaveWatcher watcher);

// The idle close, which nobody watches: the notes shown are saved without a
// box. Kept (or nothing to keep): the window is hidden, the notice shows if
// something was saved, the controls are wiped, and the window may go.
// Otherwise nothing more is done: the caller locks instead, holding the
// notes. Returns what the save did.
SaveOutcome closeWhenIdle(MainContext& ctx);

// Windows asks whether the session may end while the notebook is open. The
// notes shown are saved without a box or notice. Kept (or nothing to keep):
// the window is hidden, any shutdown block reason removed, and the answer
// is yes. Otherwise the window stays (or comes back) on screen with the
// notes, Windows is given the reason "笔记未能保存", and the answer is no.
bool saveForEndOfSession(MainContext& ctx);

// The session ends: nothing is written any more; the controls and AppState
// are wiped before the process goes.
void wipeForEndOfSession(MainContext& ctx);

// The exit routine: overwrites every text of AppState (APP_STATE_TEXTS) with
// zeros and releases it.
void releaseAppState(AppState& state);

}  // namespace chengyu
