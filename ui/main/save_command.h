// Saving the editor's notes where the current category keeps them: the two
// reserved items in dat.dll (after a snapshot of the old file), a user
// category in its own file. The save operations report what happened; the
// callers (the save command, switching, closing) decide what the user sees.
#pragma once

#include <string_view>

#include "main_context.h"

namespace chengyu {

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

// "分类" and "默认分类", whose notes live in dat.dll.
bool isReservedCategory(std::string_view name);

// The notes of the reserved items. A dat.dll that exists but cannot be read
// is not replaced: it could be neither backed up nor kept.
SaveOutcome saveDefaultStore(MainContext& ctx);
// Why the notes of the user category `name` cannot be saved: its listed name
// is no file of its own, or it is shown read-only since its file is damaged.
ReadOnlyNotes readOnlyReasonOf(const AppState& state, std::string_view name);

// Writes nothing for a category whose notes cannot be saved.
SaveOutcome saveCategoryFile(MainContext& ctx, std::string_view name);

// Saves by the tree's current item. No current item counts as the reserved
// ones, so no file named ".dll" is ever written.
SaveOutcome saveCurrentCategory(MainContext& ctx);

// The save command of the toolbar, 按钮3 and Ctrl+S: saves, then shows the
// saved notice, or says why nothing was saved.
void runSaveCommand(MainContext& ctx);

// Who sees what a save did: the user, after a save they started (the save
// command, a switch, closing, the settings), or nobody (log-off, the locks,
// the idle close).
enum class SaveWatcher { User, Nobody };

// A save that could not keep the version it replaced: the status bar says so
// each time, and the user, who may not know that the backup folder cannot be
// written, gets a box the first time in a run. True when the box showed.
bool tellCopyMissed(MainContext& ctx, SaveWatcher watcher);

// Whether the notes shown are safe after a save: written, or nothing there
// that needed writing. Only a failed write and notes the file cannot hold
// leave them at risk.
inline bool notesKept(SaveOutcome outcome) {
  return outcome != SaveOutcome::Failed && outcome != SaveOutcome::Unholdable;
}

}  // namespace chengyu
