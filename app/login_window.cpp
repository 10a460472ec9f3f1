/*
 * Checks the typed password against the stored one; on a match it loads the record, fills and
 * enables the editor, uncovers and focuses the window.
 */
#include "login_window.h"

#include "state_storage.h"

namespace chengyu {

bool checkLogin(MainContext& ctx, LoginView& login) {
  const std::optional<std::string> typed = login.passwordText();
  ctx.state.enteredPassword = typed.value_or(std::string());
  // A box that yields no text fails just as a wrong password does.
  if (!typed || ctx.state.enteredPassword != ctx.state.password) return false;
  loadStoreRecord(ctx.state, ctx.files);
  ctx.view.setEditorText(ctx.state.defaultContent);
  ctx.view.setEditorEnabled(true);
  ctx.view.setCoverVisible(false);
  ctx.view.activateWindow();
  ctx.view.focusEditor();
  login.closeLater();
  return true;
}

}  // namespace chengyu
