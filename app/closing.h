// How the program ends: the close of the main window saves the current
// category as the save command does, hides the window and shows the saved
// notice; the exit routine then wipes AppState.
#pragma once

#include "main_context.h"

namespace chengyu {

// The main window's close handler (close box, Alt+F4, Esc, log-off). A save
// that failed, or notes the file cannot keep, ask whether to quit anyway; No
// keeps the window open with the notes in it (returns false). Otherwise the
// window is hidden, the notice shows if something was saved, and true says
// the window may go.
bool closeMainWindow(MainContext& ctx);

// The exit routine: overwrites every text of AppState with zeros and
// releases it, in declared order.
void releaseAppState(AppState& state);

}  // namespace chengyu
