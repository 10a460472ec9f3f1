#include "save_command.h"

#include "categories.h"
#include "category_tree.h"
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

bool isReservedCategory(std::string_view name) {
  return name == texts::CATEGORY_ROOT || name == texts::CATEGORY_DEFAULT;
}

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

ReadOnlyNotes readOnlyReasonOf(const AppState& state, std::string_view name) {
  if (!isOwnCategoryFileName(name)) return ReadOnlyNotes::NoFileOfItsOwn;
  return state.readOnlyCategory == name ? state.readOnlyReason : ReadOnlyNotes::No;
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

SaveOutcome saveCurrentCategory(MainContext& ctx) {
  const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  if (name.empty() || isReservedCategory(name)) return saveDefaultStore(ctx);
  return saveCategoryFile(ctx, name);
}

bool tellCopyMissed(MainContext& ctx, SaveWatcher watcher) {
  ctx.view.setStatusText(texts::SAVED_WITHOUT_COPY);
  if (watcher == SaveWatcher::Nobody || ctx.state.copyMissedTold) return false;
  ctx.state.copyMissedTold = true;
  ctx.dialogs.messageBox(texts::SAVED_WITHOUT_COPY, texts::NOTICE_CAPTION, BoxKind::Information);
  return true;
}

void runSaveCommand(MainContext& ctx) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (notesKept(outcome)) ctx.view.clearShutdownBlockReason();
  switch (outcome) {
    case SaveOutcome::Saved:
      ctx.dialogs.showSavedNotice();
      return;
    case SaveOutcome::SavedWithoutCopy:
      // The box says it was saved; once told, the usual notice again.
      if (!tellCopyMissed(ctx, SaveWatcher::User)) ctx.dialogs.showSavedNotice();
      return;
    case SaveOutcome::EmptyNotSaved:
      ctx.dialogs.messageBox(texts::EMPTY_NOT_SAVED, texts::NOTICE_CAPTION, BoxKind::Information);
      return;
    case SaveOutcome::Unholdable:
      ctx.dialogs.messageBox(texts::UNHOLDABLE_CONTENT, texts::NOTICE_CAPTION, BoxKind::Information);
      return;
    case SaveOutcome::Failed:
      ctx.dialogs.messageBox(texts::SAVE_FAILED, texts::NOTICE_CAPTION, BoxKind::Information);
      return;
    case SaveOutcome::ReadOnly: {
      // Asked to save what cannot be saved, the user is told why again.
      const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
      tellReadOnly(ctx, name, readOnlyReasonOf(ctx.state, name));
      return;
    }
  }
}

}  // namespace chengyu
