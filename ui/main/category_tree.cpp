#include "category_tree.h"

#include <array>

#include "atomic_file.h"
#include "save_command.h"
#include "snapshots.h"
#include "state_storage.h"
#include "text.h"
#include "texts.h"

namespace chengyu {
namespace {

// Windows file names hold at most 259 UTF-16 units in a path; every GBK
// character is one unit.
constexpr std::size_t MAX_PATH_UNITS = 259;

// How Windows reads a name's bytes (code page 936): 0x81 to 0xFE begin a
// two-byte character; every other byte, the euro sign 0x80 included, is one.
bool startsDoubleByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

std::size_t characterCount(std::string_view gbk) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < gbk.size(); at += startsDoubleByte(gbk[at]) ? 2 : 1) ++count;
  return count;
}

// The registry's own characters, which its lines cannot hold in a name.
bool hasRegistryCharacter(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); at += startsDoubleByte(name[at]) ? 2 : 1) {
    if (name[at] == '[' || name[at] == ']' || name[at] == '=') return true;
  }
  return false;
}

void tell(MainContext& ctx, std::string_view text) {
  ctx.dialogs.messageBox(text, texts::NOTICE_CAPTION, BoxKind::Information);
}

// "分类 [name]" and what is wrong with it.
void tellAbout(MainContext& ctx, std::string_view name, std::string_view what) {
  tell(ctx, std::string(texts::CATEGORY_MESSAGE_BEFORE) + std::string(name) + std::string(what));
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

bool fileExists(MainContext& ctx, const std::string& path) {
  return readWholeFile(ctx.files, path).status != FileStatus::NotFound;
}

}  // namespace

void fillCategoryTree(MainContext& ctx) {
  for (const std::string& name : listCategories(ctx.state, ctx.files)) ctx.view.addTreeItem(0, name);
}

bool categoryExists(MainView& view, std::string_view text) {
  for (int i = 0; i < view.treeItemCount(); ++i) {
    if (view.treeItemText(i) == text) return true;
  }
  return false;
}

void showCategory(MainContext& ctx, std::string_view name) {
  ctx.state.shownNotesReadOnly = false;
  if (name.empty() || isReservedCategory(name)) {
    loadStoreRecord(ctx.state, ctx.files);
    ctx.view.setEditorText(ctx.state.defaultContent);
    ctx.view.setEditorReadOnly(false);
    return;
  }
  // A name that is no file of its own, or a file that cannot be read, shows
  // empty and read-only: whatever the file holds must never be written over.
  std::string_view refusal;
  CategoryNotes file;
  if (!isOwnCategoryFileName(name)) {
    refusal = texts::LISTED_NAME_AFTER;
  } else {
    file = loadCategoryFile(ctx.files, incFolderOf(ctx.state), name, ctx.state.storeKey);
    if (file.state == CategoryFileState::Damaged) refusal = texts::CATEGORY_DAMAGED_AFTER;
  }
  ctx.state.shownNotesReadOnly = !refusal.empty();
  ctx.view.setEditorText(file.notes);
  ctx.view.setEditorReadOnly(ctx.state.shownNotesReadOnly);
  if (!refusal.empty()) tellAbout(ctx, name, refusal);
}

bool leaveCategory(MainContext& ctx, int newIndex) {
  const std::string left = ctx.state.currentCategory.str();
  if (left.empty() || ctx.view.treeItemText(newIndex) == left || !categoryExists(ctx.view, left)) return true;
  const SaveOutcome outcome = isReservedCategory(left) ? saveDefaultStore(ctx) : saveCategoryFile(ctx, left);
  switch (outcome) {
    case SaveOutcome::Failed:
      tell(ctx, texts::SAVE_FAILED);
      return false;
    case SaveOutcome::Unholdable:
      tell(ctx, texts::UNHOLDABLE_CONTENT);
      return false;
    case SaveOutcome::Saved:
    case SaveOutcome::EmptyNotSaved:
    case SaveOutcome::ReadOnly:
      return true;
  }
  return true;
}

void switchCategory(MainContext& ctx) {
  const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  showCategory(ctx, name);
  ctx.state.currentCategory = name;
}

std::optional<std::string_view> nameRefusal(MainContext& ctx, std::string_view name, int renamedIndex) {
  if (isReservedCategory(name) || isReservedFileStem(name)) return texts::NAME_RESERVED;
  if (hasCharacterFileNamesCannotHold(name) || hasRegistryCharacter(name)) return texts::NAME_BAD_CHARACTER;
  if (name.front() == ';' || name.front() == ' ' || name.back() == '.' || name.back() == ' ') {
    return texts::NAME_BAD_ENDS;
  }
  if (looksLikeShortName(name)) return texts::NAME_SHORT_ALIAS;
  if (!registryLineListsBack(name)) return texts::NAME_UNHOLDABLE;
  for (int i = 0; i < ctx.view.treeItemCount(); ++i) {
    if (i != renamedIndex && ctx.files.sameFileName(ctx.view.treeItemText(i), name)) return texts::NAME_TAKEN;
  }
  const std::string temporary = categoryFilePath(incFolderOf(ctx.state), name) + std::string(TEMPORARY_SUFFIX);
  if (characterCount(temporary) > MAX_PATH_UNITS) return texts::NAME_TOO_LONG;
  return std::nullopt;
}

void addCategory(MainContext& ctx) {
  const std::optional<std::string> name = askName(ctx);
  if (!name) return;
  if (const auto refusal = nameRefusal(ctx, *name, -1)) return tell(ctx, *refusal);
  switch (registerCategory(ctx.state, ctx.files, *name)) {
    case RegistryWrite::Written:
      ctx.view.addTreeItem(0, *name);
      return;
    case RegistryWrite::Unholdable:
      return tell(ctx, texts::NAME_UNHOLDABLE);
    case RegistryWrite::Failed:
      return tell(ctx, texts::SAVE_FAILED);
  }
}

void renameCategory(MainContext& ctx) {
  const int item = ctx.view.treeCurrentItem();
  const std::string oldName = ctx.view.treeItemText(item);
  if (isReservedCategory(oldName)) return tell(ctx, texts::DEFAULT_NOT_RENAMED);
  const std::optional<std::string> newName = askName(ctx);
  if (!newName || *newName == oldName) return;
  if (const auto refusal = nameRefusal(ctx, *newName, item)) return tell(ctx, *refusal);

  const std::string inc = incFolderOf(ctx.state);
  // A listed name that is no file of its own has no file to move.
  const MoveStatus moved = isOwnCategoryFileName(oldName) ? renameCategoryFile(ctx.files, inc, oldName, *newName)
                                                          : MoveStatus::SourceMissing;
  // A category never saved has no file to move, but a stray file of the new
  // name would still become its notes. (Only after the move is this asked:
  // a change of letter case finds its own file there.)
  if (moved == MoveStatus::TargetExists ||
      (moved == MoveStatus::SourceMissing && fileExists(ctx, categoryFilePath(inc, *newName)))) {
    return tell(ctx, texts::NAME_FILE_EXISTS);
  }
  if (moved != MoveStatus::Moved && moved != MoveStatus::SourceMissing) return tell(ctx, texts::SAVE_FAILED);
  if (renameRegisteredCategory(ctx.files, ctx.state.configPath.str(), oldName, *newName) != RegistryWrite::Written) {
    if (moved == MoveStatus::Moved) (void)renameCategoryFile(ctx.files, inc, *newName, oldName);
    return tell(ctx, texts::SAVE_FAILED);
  }
  ctx.view.setTreeItemText(item, *newName);
  // Edits not yet saved go to the new name when the user switches away.
  if (ctx.state.currentCategory == oldName) ctx.state.currentCategory = *newName;
}

namespace {

// The file of a category being deleted goes, unless it could not be read:
// then it is moved into the backup folder as Damaged_<stamp>, since nothing
// else holds what it may still hold. A listed name that is no file of its
// own has no file to touch.
bool removeCategoryFile(MainContext& ctx, std::string_view name) {
  if (!isOwnCategoryFileName(name)) return true;
  const std::string inc = incFolderOf(ctx.state);
  if (loadCategoryFile(ctx.files, inc, name, ctx.state.storeKey).state != CategoryFileState::Damaged) {
    return deleteCategoryFile(ctx.files, inc, name);
  }
  const MoveStatus kept =
      moveIntoBackup(ctx.files, ctx.clock, categoryFilePath(inc, name), ctx.state.backupDir.str(), DAMAGED_PREFIX);
  return kept == MoveStatus::Moved || kept == MoveStatus::SourceMissing;
}

}  // namespace

void deleteCategory(MainContext& ctx) {
  const int item = ctx.view.treeCurrentItem();
  const std::string name = ctx.view.treeItemText(item);
  if (isReservedCategory(name)) return tell(ctx, texts::DEFAULT_NOT_DELETED);
  const std::string question =
      std::string(texts::DELETE_QUESTION_BEFORE) + name + std::string(texts::DELETE_QUESTION_AFTER);
  if (ctx.dialogs.messageBox(question, texts::QUESTION_CAPTION, BoxKind::Question) != Answer::Yes) return;
  const ReadResult registry = registryNow(ctx);
  if (!unregisterCategory(ctx.state, ctx.files, name)) return tell(ctx, texts::SAVE_FAILED);
  if (!removeCategoryFile(ctx, name)) {
    putRegistryBack(ctx, registry);
    return tell(ctx, texts::SAVE_FAILED);
  }
  // The selection change the deletion causes must not save the deleted
  // category's notes into a file no registry line lists.
  if (ctx.state.currentCategory == name) ctx.state.currentCategory = std::string();
  ctx.view.deleteTreeItem(item);
}

}  // namespace chengyu
