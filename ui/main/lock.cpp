#include "lock.h"

#include "category_tree.h"
#include "closing.h"
#include "save_command.h"
#include "startup.h"
#include "state_storage.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

void tell(MainContext& ctx, std::string_view text) {
  ctx.dialogs.messageBox(text, texts::NOTICE_CAPTION, BoxKind::Information);
}

bool quitAnyway(MainContext& ctx) {
  return ctx.dialogs.messageBox(texts::SAVE_FAILED_QUIT, texts::QUESTION_CAPTION, BoxKind::Question) == Answer::Yes;
}

// The login check of a lock: the item shown before is not touched here; its
// notes come back once the login window is gone.
bool checkRelogin(MainContext& ctx, LoginView& login) {
  if (!passwordMatches(ctx, login)) return false;
  loadStoreRecord(ctx.state, ctx.files);
  liftLock(ctx, login);
  return true;
}

}  // namespace

LockRoute routeLockRequest(LockTrigger trigger, OpenModal open) {
  if (open == OpenModal::None) return LockRoute::Now;
  if (trigger == LockTrigger::Key) return LockRoute::Drop;
  return open == OpenModal::Box ? LockRoute::WaitForAnswer : LockRoute::CloseWindow;
}

bool NotebookLock::cover(MainContext& ctx, LockTrigger trigger) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (outcome == SaveOutcome::SavedWithoutCopy) (void)tellCopyMissed(ctx, SaveWatcher::Nobody);
  if (notesKept(outcome)) {
    ctx.view.clearShutdownBlockReason();
  } else if (trigger == LockTrigger::Key) {
    tell(ctx, outcome == SaveOutcome::Unholdable ? texts::UNHOLDABLE_CONTENT : texts::SAVE_FAILED);
    return false;
  } else if (std::optional<std::string> notes = ctx.view.editorText()) {
    notes_ = std::move(*notes);
    wipe(*notes);  // short notes stay in the moved-from string's own buffer
    held_ = Held::Notes;
  } else {
    held_ = Held::InEditor;
  }
  if (held_ != Held::InEditor) ctx.view.wipeControls();
  ctx.view.setEditorEnabled(false);
  ctx.view.placeCover(0, 0, ctx.view.clientWidth(), ctx.view.clientHeight());
  ctx.view.setCoverVisible(true);
  ctx.view.setCaption(texts::CAPTION_LOCKED);
  return true;
}

LockStep NotebookLock::logInAgain(MainContext& ctx, LoginGate& login) {
  while (!login.run([&ctx](LoginView& view) { return checkRelogin(ctx, view); })) {
    if (!holdsUnsaved() || quitAnyway(ctx)) {
      forget();
      ctx.view.wipeControls();
      return LockStep::EndProgram;
    }
  }
  // Back to work before any box about the notes shows.
  showWorkingCaption(ctx);
  bringBackNotes(ctx);
  return LockStep::Done;
}

void NotebookLock::bringBackNotes(MainContext& ctx) {
  if (held_ == Held::Nothing) {
    switchCategory(ctx);
    return;
  }
  // The item is still the tree's current one: nothing could select another
  // while the window was locked.
  ctx.state.currentCategory = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  if (held_ == Held::Notes) ctx.view.setEditorText(notes_);
  forget();
  tell(ctx, texts::LOCK_NOTES_NOT_SAVED);
}

bool NotebookLock::saveHeldForEndOfSession(MainContext& ctx) {
  if (held_ == Held::Notes) ctx.view.setEditorText(notes_);
  const bool kept = saveForEndOfSession(ctx);
  if (held_ == Held::Notes) ctx.view.wipeControls();
  if (kept) forget();
  return kept;
}

void NotebookLock::forget() {
  notes_.release();
  held_ = Held::Nothing;
}

}  // namespace chengyu
