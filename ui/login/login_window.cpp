#include "login_window.h"

#include "lock_cover.h"
#include "state_storage.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {

bool passwordMatches(MainContext& ctx, LoginView& login) {
  std::optional<std::string> typed = login.passwordText();
  const bool holdable = typed.has_value();
  ctx.state.enteredPassword = typed ? std::move(*typed) : std::string();
  if (typed) wipe(*typed);
  const bool matches = holdable && ctx.state.enteredPassword == ctx.state.password;
  // Checked: no copy of what was typed stays, right or wrong.
  ctx.state.enteredPassword.release();
  return matches;
}

bool checkLogin(MainContext& ctx, LoginView& login) {
  if (!passwordMatches(ctx, login)) return false;
  loadStoreRecord(ctx.state, ctx.files);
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
