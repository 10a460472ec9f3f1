#include "category_tree.h"

#include <array>

#include "atomic_file.h"
#include "save_command.h"
#include "state_storage.h"
#include "text.h"
#include "texts.h"

namespace chengyu {
namespace {

// Windows file names hold at most 259 UTF-16 units in a path; every GBK
// character is one unit.
constexpr std::size_t MAX_PATH_UNITS = 259;

constexpr std::array DEVICE_NAMES{"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                  "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                  "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// How Windows reads a name's bytes (code page 936): 0x81 to 0xFE begin a
// two-byte character; every other byte, the euro sign 0x80 included, is one.
// A byte after 0x80 is a character of its own and must be checked as one.
bool startsDoubleByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

std::size_t characterCount(std::string_view gbk) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < gbk.size(); at += startsDoubleByte(gbk[at]) ? 2 : 1) ++count;
  return count;
}

// A single-byte character that file names or the registry's lines cannot hold.
bool isForbidden(char c) {
  return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*[]=").find(c) != std::string_view::npos;
}

bool hasForbiddenCharacter(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); at += startsDoubleByte(name[at]) ? 2 : 1) {
    if (!startsDoubleByte(name[at]) && isForbidden(name[at])) return true;
  }
  return false;
}

// "dat" would be dat.dll itself; device names (alone or with an extension)
// are no files at all.
bool isReservedFileName(std::string_view name) {
  if (equalIgnoringAsciiCase(name, "dat")) return true;
  const std::string_view stem = name.substr(0, name.find('.'));
  for (const char* device : DEVICE_NAMES) {
    if (equalIgnoringAsciiCase(stem, device)) return true;
  }
  return false;
}

void tell(MainContext& ctx, std::string_view text) {
  ctx.dialogs.messageBox(text, texts::NOTICE_CAPTION, BoxKind::Information);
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
  if (name.empty() || isReservedCategory(name)) {
    loadStoreRecord(ctx.state, ctx.files);
    ctx.view.setEditorText(ctx.state.defaultContent);
    return;
  }
  std::string notes = readCategoryFile(ctx.files, incFolderOf(ctx.state), name, ctx.state.storeKey);
  ctx.view.setEditorText(notes);
  wipe(notes);
}

bool leaveCategory(MainContext& ctx, int newIndex) {
  const std::string left = ctx.state.currentCategory.str();
  if (left.empty() || ctx.view.treeItemText(newIndex) == left || !categoryExists(ctx.view, left)) return true;
  const SaveOutcome outcome = isReservedCategory(left) ? saveDefaultStore(ctx) : saveCategoryFile(ctx, left);
  if (notesKept(outcome)) ctx.view.clearShutdownBlockReason();
  switch (outcome) {
    case SaveOutcome::Failed:
      tell(ctx, texts::SAVE_FAILED);
      return false;
    case SaveOutcome::Unholdable:
      tell(ctx, texts::UNHOLDABLE_CONTENT);
      return false;
    case SaveOutcome::Saved:
    case SaveOutcome::EmptyNotSaved:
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
  if (isReservedCategory(name) || isReservedFileName(name)) return texts::NAME_RESERVED;
  if (hasForbiddenCharacter(name)) return texts::NAME_BAD_CHARACTER;
  if (name.front() == ';' || name.front() == ' ' || name.back() == '.' || name.back() == ' ') {
    return texts::NAME_BAD_ENDS;
  }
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
  const ReadResult registry = registryNow(ctx);
  const MoveStatus moved = renameCategoryFile(ctx.files, inc, oldName, *newName);
  // A category never saved has no file to move, but a stray file of the new
  // name would still become its notes. (Only after the move is this asked:
  // a change of letter case finds its own file there.)
  if (moved == MoveStatus::TargetExists ||
      (moved == MoveStatus::SourceMissing && fileExists(ctx, categoryFilePath(inc, *newName)))) {
    return tell(ctx, texts::NAME_FILE_EXISTS);
  }
  if (moved == MoveStatus::Failed) return tell(ctx, texts::SAVE_FAILED);
  // The registry: the old name out, the new one in; a failure puts back
  // what was there, the file included.
  if (!unregisterCategory(ctx.state, ctx.files, oldName) ||
      registerCategory(ctx.state, ctx.files, *newName) != RegistryWrite::Written) {
    putRegistryBack(ctx, registry);
    if (moved == MoveStatus::Moved) (void)renameCategoryFile(ctx.files, inc, *newName, oldName);
    return tell(ctx, texts::SAVE_FAILED);
  }
  ctx.view.setTreeItemText(item, *newName);
  // Edits not yet saved go to the new name when the user switches away.
  if (ctx.state.currentCategory == oldName) ctx.state.currentCategory = *newName;
}

void deleteCategory(MainContext& ctx) {
  const int item = ctx.view.treeCurrentItem();
  const std::string name = ctx.view.treeItemText(item);
  if (isReservedCategory(name)) return tell(ctx, texts::DEFAULT_NOT_DELETED);
  const std::string question =
      std::string(texts::DELETE_QUESTION_BEFORE) + name + std::string(texts::DELETE_QUESTION_AFTER);
  if (ctx.dialogs.messageBox(question, texts::QUESTION_CAPTION, BoxKind::Question) != Answer::Yes) return;
  const ReadResult registry = registryNow(ctx);
  if (!unregisterCategory(ctx.state, ctx.files, name)) return tell(ctx, texts::SAVE_FAILED);
  if (!deleteCategoryFile(ctx.files, incFolderOf(ctx.state), name)) {
    putRegistryBack(ctx, registry);
    return tell(ctx, texts::SAVE_FAILED);
  }
  // The selection change the deletion causes must not save the deleted
  // category's notes into a file no registry line lists.
  if (ctx.state.currentCategory == name) ctx.state.currentCategory = std::string();
  ctx.view.deleteTreeItem(item);
}

}  // namespace chengyu
