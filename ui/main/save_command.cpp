#include "save_command.h"

#include "snapshots.h"
#include "state_storage.h"
#include "texts.h"

namespace chengyu {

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
  if (!storeRecordReadsBack(record)) return SaveOutcome::Unholdable;
  const CopyStatus snapshot =
      takeSnapshot(ctx.files, ctx.clock, ctx.state.dataPath.str(), ctx.state.backupDir.str());
  if (snapshot == CopyStatus::SourceUnreadable) return SaveOutcome::Failed;
  switch (writeStoreRecord(ctx.files, ctx.state.dataPath.str(), record, ctx.state.storeKey)) {
    case RecordWrite::Written:
      ctx.state.defaultContent = record.content;
      return SaveOutcome::Saved;
    case RecordWrite::Unholdable:
      return SaveOutcome::Unholdable;
    case RecordWrite::Failed:
      break;
  }
  return SaveOutcome::Failed;
}

SaveOutcome saveCategoryFile(MainContext& ctx, std::string_view name) {
  std::optional<std::string> notes = ctx.view.editorText();
  if (!notes) return SaveOutcome::Unholdable;
  const bool written = writeCategoryFile(ctx.files, incFolderOf(ctx.state), name, *notes, ctx.state.storeKey);
  wipe(*notes);
  return written ? SaveOutcome::Saved : SaveOutcome::Failed;
}

SaveOutcome saveCurrentCategory(MainContext& ctx) {
  const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  if (name.empty() || isReservedCategory(name)) return saveDefaultStore(ctx);
  return saveCategoryFile(ctx, name);
}

void runSaveCommand(MainContext& ctx) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (notesKept(outcome)) ctx.view.clearShutdownBlockReason();
  switch (outcome) {
    case SaveOutcome::Saved:
      ctx.dialogs.showSavedNotice();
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
  }
}

}  // namespace chengyu
