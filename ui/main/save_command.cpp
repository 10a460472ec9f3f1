#include "save_command.h"

#include "categories.h"
#include "history.h"
#include "state_storage.h"
#include "texts.h"

namespace chengyu {
namespace {

// A written save: whether the version it replaced was kept (or there was
// none). Once one is kept again, the status bar no longer says one was lost.
SaveOutcome copyKeptOrNot(MainContext& ctx, bool kept) {
  if (!kept) return SaveOutcome::SavedWithoutCopy;
  if (ctx.view.statusText() == texts::SAVED_WITHOUT_COPY) ctx.view.setStatusText("");
  return SaveOutcome::Saved;
}

}  // namespace

SaveOutcome saveDefaultStore(MainContext& ctx) {
  std::optional<std::string> notes = ctx.view.editorText();
  if (!notes) return SaveOutcome::Unholdable;
  if (notes->empty()) return SaveOutcome::EmptyNotSaved;
  StoreRecord record = storeRecordOf(ctx.state);
  record.content = std::move(*notes);
  wipe(*notes);
  const RecordReplace replaced = replaceStoreRecord(ctx.state, ctx.files, ctx.clock, record);
  switch (replaced.write) {
    case RecordWrite::Written:
      ctx.state.defaultContent = record.content;
      return copyKeptOrNot(ctx, !replaced.snapshotMissed);
    case RecordWrite::Unholdable:
      return SaveOutcome::Unholdable;
    case RecordWrite::Failed:
      break;
  }
  return SaveOutcome::Failed;
}

SaveOutcome saveCategoryFile(MainContext& ctx, std::string_view name) {
  if (readOnlyReasonOf(ctx.state, name) != ReadOnlyNotes::No) return SaveOutcome::ReadOnly;
  std::optional<std::string> notes = ctx.view.editorText();
  if (!notes) return SaveOutcome::Unholdable;
  const std::string inc = incFolderOf(ctx.state);
  // Notes the file already holds need no write, and no copy of the same
  // version in the history: switching to and fro leaves the history as it is.
  const CategoryNotes onDisk = loadCategoryFile(ctx.files, inc, name, ctx.state.storeKey);
  if (onDisk.state == CategoryFileState::Read && onDisk.notes == *notes) {
    wipe(*notes);
    return SaveOutcome::Saved;
  }
  // The version on disk goes into the history first; a copy that cannot be
  // made does not keep the notes typed from being saved, but the user hears
  // of it.
  const HistoryCopy copy =
      keepCategoryHistory(ctx.files, ctx.clock, categoryFilePath(inc, name), ctx.state.backupDir.str(), name);
  const bool written = writeCategoryFile(ctx.files, inc, name, *notes, ctx.state.storeKey);
  wipe(*notes);
  if (!written) return SaveOutcome::Failed;
  return copyKeptOrNot(ctx, copy != HistoryCopy::NotKept);
}

SaveOutcome saveCategory(MainContext& ctx, std::string_view name) {
  return notesLiveInStoreRecord(name) ? saveDefaultStore(ctx) : saveCategoryFile(ctx, name);
}

SaveOutcome saveCurrentCategory(MainContext& ctx) {
  return saveCategory(ctx, ctx.view.treeItemText(ctx.view.treeCurrentItem()));
}

void runSaveCommand(MainContext& ctx) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (notesKept(outcome)) ctx.view.clearShutdownBlockReason();
  if (outcome == SaveOutcome::ReadOnly) {
    // Asked to save what cannot be saved, the user is told why again.
    const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
    tellReadOnly(ctx, name, readOnlyReasonOf(ctx.state, name));
    return;
  }
  // The box about a missed copy says it was saved; once told, the usual
  // notice again.
  tellWritten(ctx, outcome, SaveWatcher::User);
  tellRefusal(ctx, outcome);
}

}  // namespace chengyu
