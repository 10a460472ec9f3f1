#include "startup.h"

#include "category_tree.h"
#include "editor_search.h"
#include "lock_cover.h"
#include "main_form.h"
#include "notebook_access.h"
#include "state_storage.h"
#include "texts.h"

namespace chengyu {

bool ensureDirectory(FileSystem& files, std::string_view path) {
  std::string folder(path);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return files.makeFolders(folder);
}

bool startUp(MainContext& ctx, FolderLock& folderLock, std::string_view runDir) {
  AppState& state = ctx.state;
  const std::string run(runDir);
  applyEditorFont(ctx.view);
  state.configPath = run + "\\inc\\config.ini";
  state.dataPath = run + "\\inc\\dat.dll";
  state.backupDir = run + "\\bak";
  ensureDirectory(ctx.files, state.backupDir);
  ensureDirectory(ctx.files, run + "\\inc");
  if (folderLock.take(run + "\\inc\\ChengyuNotebook.lock") == FolderLockResult::OwnedElsewhere) return false;
  state.seal.setDesKey("q:\\");
  state.password = currentHourText(ctx.clock);
  coverWindow(ctx.view, {main_form::COVER_LEFT, main_form::COVER_TOP, main_form::COVER_WIDTH, main_form::COVER_HEIGHT});
  openNotebookAtStart(state, ctx.files, ctx.clock);
  // A notebook this program may not open (bound to another computer, or of a
  // newer version) keeps every file as it is, a crash's leftovers included.
  if (notebookMayBeWritten(state.access)) removeLeftoverTemporaryFiles(state, ctx.files);
  return true;
}

bool firstActivation(MainContext& ctx, LoginGate& login) {
  // A notebook this program must not open, or whose dat.dll only a copy
  // can stand in for, is told of before the login; nothing is written.
  if (ctx.state.access == NotebookAccess::UnknownVersion) {
    ctx.dialogs.messageBox(texts::DATA_FILE_NEWER, texts::NOTICE_CAPTION, BoxKind::Information);
    return false;
  }
  if (ctx.state.access == NotebookAccess::DataFileLost && !offerRecoveryCopy(ctx)) return false;
  // Told before anything else happens to it: the damaged file is kept.
  if (ctx.state.dataFileDamaged) {
    ctx.dialogs.messageBox(texts::DATA_FILE_DAMAGED, texts::NOTICE_CAPTION, BoxKind::Information);
  }
  if (!login.run([&ctx](LoginView& view) { return checkLogin(ctx, view); })) return false;
  fillCategoryTree(ctx);
  showWorkingCaption(ctx);
  ctx.view.activateWindow();
  ctx.view.focusEditor();
  ctx.view.focusSearchBox();
  return true;
}

void showWorkingCaption(MainContext& ctx) {
  ctx.view.setCaption(ctx.state.title.empty() ? std::string_view(texts::CAPTION_DEFAULT)
                                              : std::string_view(ctx.state.title));
}

}  // namespace chengyu
