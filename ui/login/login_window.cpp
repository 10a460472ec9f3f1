#include "login_window.h"

#include "lock_cover.h"
#include "notebook_access.h"
#include "snapshots.h"
#include "state_storage.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {

namespace {

LoginCheck unlockWith(MainContext& ctx, LoginView& login, std::string_view typed) {
  const bool deriving = ctx.state.access == NotebookAccess::Password;
  if (deriving) login.showBusy(true);
  const LoginCheck check = unlockNotebook(ctx.state, ctx.files, ctx.clock, typed);
  if (deriving) login.showBusy(false);
  return check;
}

void tell(MainContext& ctx, std::string_view text) {
  ctx.dialogs.messageBox(text, texts::NOTICE_CAPTION, BoxKind::Information);
}

}  // namespace

bool offerRecoveryCopy(MainContext& ctx) {
  BackupNameParts parts;
  const std::string& copy = ctx.state.recoveryCopy.str();
  if (copy.empty() || !parseBackupName(copy.substr(copy.rfind('\\') + 1), parts)) {
    tell(ctx, texts::DATA_FILE_LOST_NO_COPY);
    return false;
  }
  const std::string question =
      std::string(texts::DATA_FILE_LOST_BEFORE) + stampAsTime(parts.stamp) + std::string(texts::DATA_FILE_LOST_AFTER);
  if (ctx.dialogs.messageBox(question, texts::QUESTION_CAPTION, BoxKind::Question) != Answer::Yes) return false;
  useRecoveryCopy(ctx.state, ctx.files);
  return true;
}

bool unlockAtLogin(MainContext& ctx, LoginView& login) {
  std::optional<std::string> typed = login.passwordText();
  const bool holdable = typed.has_value();
  ctx.state.enteredPassword = typed ? std::move(*typed) : std::string();
  if (typed) wipe(*typed);
  LoginCheck check = holdable ? unlockWith(ctx, login, ctx.state.enteredPassword) : LoginCheck::WrongPassword;
  if (check == LoginCheck::DataFileDamaged) {
    if (ctx.state.access != NotebookAccess::DataFileLost) {
      // The password was right, but dat.dll (or the copy chosen) holds no
      // record under it.
      ctx.state.access = NotebookAccess::DataFileLost;
      ctx.state.recoveryCopy = findRecoveryCopy(ctx.state, ctx.files);
    }
    // Asked at every such Enter: a No before leaves the login nothing else.
    if (offerRecoveryCopy(ctx)) check = unlockWith(ctx, login, ctx.state.enteredPassword);
  }
  // Checked: no copy of what was typed stays, right or wrong.
  ctx.state.enteredPassword.release();
  if (check == LoginCheck::OtherComputer) tell(ctx, texts::BOUND_ELSEWHERE);
  if (check == LoginCheck::MachineUnavailable) tell(ctx, texts::MACHINE_UNAVAILABLE);
  // Opened from a copy that could not be written back as dat.dll.
  if (check == LoginCheck::Opened && !ctx.state.recoveryCopy.empty()) tell(ctx, texts::SAVE_FAILED);
  return check == LoginCheck::Opened;
}

bool checkLogin(MainContext& ctx, LoginView& login) {
  if (!unlockAtLogin(ctx, login)) return false;
  ctx.view.setEditorText(ctx.state.defaultContent);
  // The editor now shows the notes of the tree's first item: leaving it saves them.
  ctx.state.currentCategory = texts::CATEGORY_ROOT;
  liftLock(ctx, login);
  return true;
}

void liftLock(MainContext& ctx, LoginView& login) {
  uncoverWindow(ctx.view);
  ctx.view.activateWindow();
  ctx.view.focusEditor();
  login.closeLater();
}

}  // namespace chengyu
