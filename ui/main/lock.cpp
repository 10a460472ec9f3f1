/*
 * Runs the lock cycle. cover clears the shutdown block reason after a kept save, or else holds the
 * editor's notes, and then empties and covers the window. logInAgain repeats the login gate; on
 * success, bringBackNotes reloads the category or puts the held notes back. held_ decides whether
 * a cancel asks first, and putBack_ makes tellIfNotesWereHeld warn only once.
 */
#include "lock.h"

#include "category_tree.h"
#include "closing.h"
#include "lock_cover.h"
#include "startup.h"
#include "state_storage.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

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

LockStep routeLockRequest(LockTrigger trigger, ModalKind open) {
  // Only Ctrl+L over a box is dropped; every other pairing asks for the open modal to be closed.
  if (trigger == LockTrigger::Key && open == ModalKind::Box) return LockStep::Done;
  return LockStep::CloseModal;
}

void NotebookLock::cover(MainContext& ctx, SaveOutcome saved) {
  if (saved == SaveOutcome::SavedWithoutCopy) (void)tellCopyMissed(ctx, SaveWatcher::Nobody);
  if (notesKept(saved)) {
    ctx.view.clearShutdownBlockReason();
  } else {
    // Read before wipeControls below empties the editor.
    std::u16string notes = ctx.view.editorWideText();
    notes_.take(notes);
    held_ = true;
  }
  // A new lock drops any pending held-notes warning.
  putBack_ = false;
  ctx.view.wipeControls();
  const WindowSize client = ctx.view.windowSizes().client;
  coverWindow(ctx.view, {0, 0, client.width, client.height});
}

LockStep NotebookLock::logInAgain(MainContext& ctx, LoginGate& login) {
  // A false from the gate with nothing held ends the program at once; with notes held, only a Yes
  // to quitAnyway does, and No runs the gate again.
  while (!login.run([&ctx](LoginView& view) { return checkRelogin(ctx, view); })) {
    if (!holdsUnsaved() || quitAnyway(ctx)) {
      forget();
      ctx.view.wipeControls();
      return LockStep::EndProgram;
    }
  }
  showWorkingCaption(ctx);
  bringBackNotes(ctx);
  return LockStep::Done;
}

void NotebookLock::bringBackNotes(MainContext& ctx) {
  if (!held_) {
    switchCategory(ctx);
    return;
  }
  // The item is still the tree's current one: nothing could select another
  // while the window was locked.
  ctx.state.currentCategory = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  ctx.view.setEditorWideText(notes_.str());
  forget();
  putBack_ = true;
}

void NotebookLock::tellIfNotesWereHeld(MainContext& ctx) {
  if (!putBack_) return;
  putBack_ = false;
  ctx.dialogs.messageBox(texts::LOCK_NOTES_NOT_SAVED, texts::NOTICE_CAPTION, BoxKind::Information);
}

bool NotebookLock::saveHeldForEndOfSession(MainContext& ctx) {
  ctx.view.setEditorWideText(notes_.str());
  const bool kept = saveForEndOfSession(ctx);
  ctx.view.wipeControls();
  // A failed save keeps the notes held for a later attempt.
  if (kept) forget();
  return kept;
}

void NotebookLock::forget() {
  notes_.release();
  held_ = false;
}

}  // namespace chengyu
