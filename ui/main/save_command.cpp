#include "save_command.h"

#include "categories.h"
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
  switch (replaceStoreRecord(ctx.state, ctx.files, ctx.clock, record)) {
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
  if (!isOwnCategoryFileName(name) || (ctx.state.shownNotesReadOnly && ctx.state.currentCategory == name)) {
    return SaveOutcome::ReadOnly;
  }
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

namespace {

// The save command on a category shown read-only says again why.
void tellWhyReadOnly(MainContext& ctx) {
  const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  const std::string_view why = isOwnCategoryFileName(name) ? texts::CATEGORY_DAMAGED_AFTER : texts::LISTED_NAME_AFTER;
  ctx.dialogs.messageBox(std::string(texts::CATEGORY_MESSAGE_BEFORE) + name + std::string(why), texts::NOTICE_CAPTION,
                         BoxKind::Information);
}

}  // namespace

void runSaveCommand(MainContext& ctx) {
  switch (saveCurrentCategory(ctx)) {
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
    case SaveOutcome::ReadOnly:
      tellWhyReadOnly(ctx);
      return;
  }
}

}  // namespace chengyu
