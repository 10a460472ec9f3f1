// Where the notes of a tree item live and what the user hears of a save of
// them. The reserved items "分类" and "默认分类" (and no item at all) show the
// notes of dat.dll; every other item shows the notes of its own category
// file. The main window (the save command, the tree, the lock, closing) and
// its dialogs (settings, history) decide by these rules; the main window
// tells the outcome of a save through the one table below.
#pragma once

#include <cstddef>
#include <string_view>

#include "main_context.h"

namespace chengyu {

// "分类" and "默认分类", which can be neither renamed nor deleted.
bool isReservedCategory(std::string_view name);

// True when the notes of the tree item `name` are dat.dll's: a reserved item,
// or no item at all (the empty name).
bool notesLiveInStoreRecord(std::string_view name);

// Why the notes of the tree item `name` cannot be saved: a category whose
// listed name is no file of its own, or one shown read-only since its file is
// damaged. No for dat.dll's notes, which are never read-only.
ReadOnlyNotes readOnlyReasonOf(const AppState& state, std::string_view name);

// What a save of the notes shown did.
enum class SaveOutcome {
  Saved,
  SavedWithoutCopy,  // written, but the version it replaced could not be
                     // kept in the backup folder: it is kept nowhere now
  EmptyNotSaved,  // a reserved item's notes are empty: nothing written
  Unholdable,     // the notes hold text the file cannot keep: nothing written
  ReadOnly,       // the notes shown are read-only (their file could not be
                  // read, or their name is no file of its own): nothing
                  // written, and nothing typed is lost
  Failed,         // the file could not be written; the old one is intact
};

// What each outcome means to the user and to Windows. One row an outcome,
// in the order of SaveOutcome.
struct SaveOutcomeWords {
  SaveOutcome outcome;
  // The notes went into their file: the saved notice may follow.
  bool written;
  // Why nothing was saved, told after a save the user started; empty when
  // there is nothing to tell or it is told otherwise (the missed copy, the
  // read-only notes with their name).
  std::string_view refusal;
  // Only while the notes are at risk (the file does not hold what the editor
  // shows): the question closing asks before it quits anyway, and the reason
  // Windows is given for blocking the end of the session.
  std::string_view quitQuestion;
  std::string_view blockReason;
};

const SaveOutcomeWords& wordsOf(SaveOutcome outcome);

// Whether the notes shown are safe after a save: written, or nothing there
// that needed writing. Only a failed write and notes the file cannot hold
// leave them at risk.
inline bool notesKept(SaveOutcome outcome) { return wordsOf(outcome).blockReason.empty(); }

// Who sees what a save did: the user, after a save they started (the save
// command, a switch, closing, the settings), or nobody (log-off, the locks,
// the idle close).
enum class SaveWatcher { User, Nobody };

// A save that could not keep the version it replaced: the status bar says so
// each time, and the user, who may not know that the backup folder cannot be
// written, gets a box the first time in a run. True when the box showed.
bool tellCopyMissed(MainContext& ctx, SaveWatcher watcher);

// After a save: the saved notice when something was written, unless the box
// about a missed copy, which says it was saved, showed instead.
void tellWritten(MainContext& ctx, SaveOutcome outcome, SaveWatcher watcher);

// Tells the user why the notes of `name` are shown read-only.
void tellReadOnly(MainContext& ctx, std::string_view name, ReadOnlyNotes why);

// Shows the outcome's refusal in a box, when it has one.
void tellRefusal(MainContext& ctx, SaveOutcome outcome);

}  // namespace chengyu
