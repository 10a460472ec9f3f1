#include "category_tree.h"

#include <array>
#include <vector>

#include "atomic_file.h"
#include "box_text.h"
#include "category_notes.h"
#include "history.h"
#include "save_command.h"
#include "snapshots.h"
#include "state_storage.h"
#include "texts.h"

namespace chengyu {
namespace {

// What the user is told of each fault of a name, in the order of
// CategoryNameFault (None has no text).
constexpr std::array<std::string_view, 6> NAME_FAULT_TEXTS{
    "", texts::NAME_RESERVED, texts::NAME_BAD_CHARACTER, texts::NAME_BAD_ENDS, texts::NAME_SHORT_ALIAS,
    texts::NAME_UNHOLDABLE};
static_assert(static_cast<std::size_t>(CategoryNameFault::NotListedBack) + 1 == NAME_FAULT_TEXTS.size());

void tell(MainContext& ctx, std::string_view text) {
  ctx.dialogs.messageBox(text, texts::NOTICE_CAPTION, BoxKind::Information);
}

// The tree's names as counted. The commands below keep the count as they
// change the tree; it is counted afresh from the tree when the number of
// items differs from the number counted: the first time, and after the tree
// was filled or emptied some other way.
TreeNames& treeNames(MainContext& ctx) {
  const int items = ctx.view.treeItemCount();
  if (ctx.names.size() != static_cast<std::size_t>(items)) {
    ctx.names.clear();
    for (int i = 0; i < items; ++i) ctx.names.add(ctx.view.treeItemText(i));
  }
  return ctx.names;
}

// True when another tree item than `item` names the same file as `name`: a
// name listed twice, or in another letter case. That file is theirs too.
bool fileSharedWithAnotherItem(MainContext& ctx, int item, std::string_view name) {
  int items = treeNames(ctx).namingFileOf(name);
  if (item >= 0 && item < ctx.view.treeItemCount() && ctx.files.sameFileName(ctx.view.treeItemText(item), name)) {
    --items;
  }
  return items > 0;
}

// The name typed into the input box; nullopt when the user cancelled, typed
// nothing, or typed something the program cannot keep (then told so).
std::optional<std::string> askName(MainContext& ctx) {
  InputResult input = ctx.dialogs.inputBox(texts::CATEGORY_NAME_CAPTION);
  if (input.kind == InputResult::Kind::Unholdable) {
    tell(ctx, texts::NAME_UNHOLDABLE);
    return std::nullopt;
  }
  if (input.kind == InputResult::Kind::Cancelled || input.text.empty()) return std::nullopt;
  return std::move(input.text);
}

// config.ini as it is before a change of several steps, to be put back byte
// for byte when a later step fails: registering a name again would move it
// to the end of the listing.
ReadResult registryNow(MainContext& ctx) { return readWholeFile(ctx.files, ctx.state.configPath.str()); }

void putRegistryBack(MainContext& ctx, const ReadResult& was) {
  if (was.status == FileStatus::Ok) (void)writeWholeFile(ctx.files, ctx.state.configPath.str(), was.bytes);
}

}  // namespace

void fillCategoryTree(MainContext& ctx) {
  const std::vector<std::string> listed = listCategories(ctx.state, ctx.files);
  TreeNames& names = treeNames(ctx);  // the items already there: the reserved ones
  ctx.view.addTreeItems(0, listed);
  for (const std::string& name : listed) names.add(name);
}

bool categoryExists(MainContext& ctx, std::string_view text) { return treeNames(ctx).withText(text) > 0; }

void showCategory(MainContext& ctx, std::string_view name) {
  ctx.state.readOnlyCategory = std::string();
  ctx.state.readOnlyReason = ReadOnlyNotes::No;
  if (notesLiveInStoreRecord(name)) {
    loadStoreRecord(ctx.state, ctx.files);
    ctx.view.setEditorText(ctx.state.defaultContent);
    ctx.view.setEditorReadOnly(false);
    return;
  }
  // A name that is no file of its own, or a file that cannot be read, shows
  // empty and read-only: whatever the file holds must never be written over.
  ReadOnlyNotes why = ReadOnlyNotes::NoFileOfItsOwn;
  CategoryNotes file;
  if (isOwnCategoryFileName(name)) {
    file = loadCategoryFile(ctx.files, incFolderOf(ctx.state), name, ctx.state.storeKey);
    why = file.state == CategoryFileState::Damaged ? ReadOnlyNotes::DamagedFile : ReadOnlyNotes::No;
  }
  if (why != ReadOnlyNotes::No) ctx.state.readOnlyCategory = name;
  ctx.state.readOnlyReason = why;
  ctx.view.setEditorText(file.notes);
  ctx.view.setEditorReadOnly(why != ReadOnlyNotes::No);
  if (why != ReadOnlyNotes::No) tellReadOnly(ctx, name, why);
}

bool leaveCategory(MainContext& ctx, int newIndex) {
  const std::string left = ctx.state.currentCategory.str();
  if (left.empty() || ctx.view.treeItemText(newIndex) == left || !categoryExists(ctx, left)) return true;
  const SaveOutcome outcome = saveCategory(ctx, left);
  if (!notesKept(outcome)) {
    tellRefusal(ctx, outcome);
    return false;
  }
  ctx.view.clearShutdownBlockReason();
  if (outcome == SaveOutcome::SavedWithoutCopy) (void)tellCopyMissed(ctx, SaveWatcher::User);
  return true;
}

void switchCategory(MainContext& ctx) {
  const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  showCategory(ctx, name);
  ctx.state.currentCategory = name;
}

std::optional<std::string_view> nameRefusal(MainContext& ctx, std::string_view name, int renamedIndex) {
  if (isReservedCategory(name)) return texts::NAME_RESERVED;
  if (const CategoryNameFault fault = categoryNameFault(name); fault != CategoryNameFault::None) {
    return NAME_FAULT_TEXTS[static_cast<std::size_t>(fault)];
  }
  if (fileSharedWithAnotherItem(ctx, renamedIndex, name)) return texts::NAME_TAKEN;
  if (!categoryPathsFit(incFolderOf(ctx.state), ctx.state.backupDir.str(), name)) return texts::NAME_TOO_LONG;
  return std::nullopt;
}

void addCategory(MainContext& ctx) {
  const std::optional<std::string> name = askName(ctx);
  if (!name) return;
  if (const auto refusal = nameRefusal(ctx, *name, -1)) return tell(ctx, *refusal);
  switch (registerCategory(ctx.state, ctx.files, *name)) {
    case RegistryWrite::Written:
      treeNames(ctx);
      ctx.view.addTreeItem(0, *name);
      ctx.names.add(*name);
      return;
    case RegistryWrite::Unholdable:
      return tell(ctx, texts::NAME_UNHOLDABLE);
    case RegistryWrite::Failed:
      return tell(ctx, texts::SAVE_FAILED);
  }
}

namespace {

// The notes shown read-only follow their category's new name: a damaged
// file went along and stays read-only; a name with no file of its own now
// names a file never saved, whose notes can be typed.
void renameReadOnlyState(MainContext& ctx, std::string_view oldName, std::string_view newName) {
  if (ctx.state.readOnlyReason == ReadOnlyNotes::No || ctx.state.readOnlyCategory != oldName) return;
  if (ctx.state.readOnlyReason == ReadOnlyNotes::DamagedFile) {
    ctx.state.readOnlyCategory = newName;
    return;
  }
  ctx.state.readOnlyCategory = std::string();
  ctx.state.readOnlyReason = ReadOnlyNotes::No;
  if (ctx.state.currentCategory == newName) ctx.view.setEditorReadOnly(false);
}

}  // namespace

void renameCategory(MainContext& ctx) {
  const int item = ctx.view.treeCurrentItem();
  const std::string oldName = ctx.view.treeItemText(item);
  if (isReservedCategory(oldName)) return tell(ctx, texts::DEFAULT_NOT_RENAMED);
  const std::optional<std::string> newName = askName(ctx);
  if (!newName || *newName == oldName) return;
  if (const auto refusal = nameRefusal(ctx, *newName, item)) return tell(ctx, *refusal);

  switch (renameCategoryOnDisk(ctx.files, ctx.state.configPath.str(), incFolderOf(ctx.state),
                               ctx.state.backupDir.str(), oldName, *newName,
                               fileSharedWithAnotherItem(ctx, item, oldName))) {
    case CategoryRename::FileExists:
      return tell(ctx, texts::NAME_FILE_EXISTS);
    case CategoryRename::Failed:
      return tell(ctx, texts::SAVE_FAILED);
    case CategoryRename::Renamed:
      break;
  }
  treeNames(ctx);
  ctx.view.setTreeItemText(item, *newName);
  ctx.names.rename(oldName, *newName);
  // Edits not yet saved go to the new name when the user switches away.
  if (ctx.state.currentCategory == oldName) ctx.state.currentCategory = *newName;
  renameReadOnlyState(ctx, oldName, *newName);
}

namespace {

// What deleting a category does with its file, decided once: the question
// says it and the delete follows it.
enum class FileOnDelete {
  IntoHistory,  // into its history folder, which stays: adding the name
                // again brings the notes back
  IntoBackup,   // into the backup folder as Damaged_<stamp>: a file that
                // could not be read, or a name with no history folder, is
                // kept there, since nothing else holds what it may still hold
  LeftAlone,    // no file to touch: a listed name that is no file of its
                // own, a file another item still uses, or no file at all
};

FileOnDelete fileOnDelete(MainContext& ctx, int item, std::string_view name) {
  if (!isOwnCategoryFileName(name) || fileSharedWithAnotherItem(ctx, item, name)) return FileOnDelete::LeftAlone;
  const CategoryFileState file = loadCategoryFile(ctx.files, incFolderOf(ctx.state), name, ctx.state.storeKey).state;
  if (file == CategoryFileState::Missing) return FileOnDelete::LeftAlone;
  if (file == CategoryFileState::Read && hasHistoryFolder(name)) return FileOnDelete::IntoHistory;
  return FileOnDelete::IntoBackup;
}

std::string deleteQuestion(std::string_view name, FileOnDelete fate) {
  std::string_view after = texts::DELETE_QUESTION_PLAIN_AFTER;
  if (fate == FileOnDelete::IntoHistory) after = texts::DELETE_QUESTION_AFTER;
  if (fate == FileOnDelete::IntoBackup) after = texts::DELETE_QUESTION_DAMAGED_AFTER;
  return std::string(texts::DELETE_QUESTION_BEFORE) + nameInBox(name) + std::string(after);
}

// Takes the file where `fate` says. A file that cannot be kept there is not
// deleted (false): the delete fails as a whole.
bool removeCategoryFile(MainContext& ctx, std::string_view name, FileOnDelete fate) {
  const std::string path = categoryFilePath(incFolderOf(ctx.state), name);
  switch (fate) {
    case FileOnDelete::IntoHistory:
      return moveIntoCategoryHistory(ctx.files, ctx.clock, path, ctx.state.backupDir.str(), name) !=
             HistoryCopy::NotKept;
    case FileOnDelete::IntoBackup: {
      const MoveStatus kept = moveIntoBackup(ctx.files, ctx.clock, path, ctx.state.backupDir.str(), DAMAGED_PREFIX);
      return kept == MoveStatus::Moved || kept == MoveStatus::SourceMissing;
    }
    case FileOnDelete::LeftAlone:
      break;
  }
  return true;
}

}  // namespace

void deleteCategory(MainContext& ctx) {
  const int item = ctx.view.treeCurrentItem();
  const std::string name = ctx.view.treeItemText(item);
  if (isReservedCategory(name)) return tell(ctx, texts::DEFAULT_NOT_DELETED);
  const FileOnDelete fate = fileOnDelete(ctx, item, name);
  if (ctx.dialogs.messageBox(deleteQuestion(name, fate), texts::QUESTION_CAPTION, BoxKind::Question) != Answer::Yes) {
    return;
  }
  // The file may have come or gone while the question was open: the delete
  // does only what the question said, or nothing.
  if (fileOnDelete(ctx, item, name) != fate) return tell(ctx, texts::SAVE_FAILED);
  const ReadResult registry = registryNow(ctx);
  if (!unregisterCategory(ctx.state, ctx.files, name)) return tell(ctx, texts::SAVE_FAILED);
  if (!removeCategoryFile(ctx, name, fate)) {
    putRegistryBack(ctx, registry);
    return tell(ctx, texts::SAVE_FAILED);
  }
  // The selection change the deletion causes must not save the deleted
  // category's notes into a file no registry line lists.
  if (ctx.state.currentCategory == name) ctx.state.currentCategory = std::string();
  treeNames(ctx);
  ctx.view.deleteTreeItem(item);
  ctx.names.remove(name);
}

}  // namespace chengyu
