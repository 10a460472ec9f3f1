// Saving the editor's notes where the current category keeps them: the two
// reserved items in dat.dll (after a snapshot of the old file), a user
// category in its own file. The save operations report what happened; the
// callers (the save command, switching, closing) decide what the user sees.
#pragma once

#include <string_view>

#include "category_notes.h"
#include "main_context.h"

namespace chengyu {

// The notes of the reserved items. A dat.dll that exists but cannot be read
// is not replaced: it could be neither backed up nor kept.
SaveOutcome saveDefaultStore(MainContext& ctx);
// Writes nothing for a category whose notes cannot be saved.
SaveOutcome saveCategoryFile(MainContext& ctx, std::string_view name);

// Saves the editor's notes as those of the tree item `name`, where that
// item's notes live.
SaveOutcome saveCategory(MainContext& ctx, std::string_view name);

// Saves by the tree's current item. No current item counts as the reserved
// ones, so no file named ".dll" is ever written.
SaveOutcome saveCurrentCategory(MainContext& ctx);

// The save command of the toolbar, 按钮3 and Ctrl+S: saves, then shows the
// saved notice, or says why nothing was saved.
void runSaveCommand(MainContext& ctx);

}  // namespace chengyu
