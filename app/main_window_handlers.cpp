#include "main_window_handlers.h"

#include "category_tree.h"
#include "closing.h"
#include "find_all_window.h"
#include "history_window.h"
#include "layout.h"
#include "main_form.h"
#include "password_generator.h"
#include "save_command.h"
#include "settings_window.h"
#include "startup.h"
#include "store_record.h"

namespace chengyu {

void MainWindowHandlers::onCreate() { folderOwnedElsewhere_ = !startUp(ctx_, folderLock_, runDir_); }

bool MainWindowHandlers::onFirstActivate() {
  unlocked_ = firstActivation(ctx_, login_);
  // A change of the protection cut short last time is finished now.
  if (unlocked_) ctx_.protection.resume(ctx_);
  return unlocked_;
}

void MainWindowHandlers::onSize() { fitToWindow(ctx_.view); }

void MainWindowHandlers::onCommand(int id) {
  using namespace main_form;
  // Before the login and while locked the editor shows nothing of the notes:
  // a command then (one sent from outside) must neither save that emptiness
  // over a file nor show anything kept.
  if (!unlocked_) return;
  // A change of the protection running looks at every file again after it.
  ctx_.protection.filesTouched();
  switch (id) {
    case SEARCH:
    case KEY_FIND_NEXT:
      searchNotes(ctx_.state, ctx_.view);
      return;
    case KEY_FIND:
      ctx_.view.focusSearchBox();
      return;
    case KEY_GENERATE:
      insertGeneratedPassword(ctx_, random_);
      return;
    case TOOL_SAVE:
    case SAVE:
    case KEY_SAVE:
      runSaveCommand(ctx_);
      return;
    case TOOL_SETTINGS:
    case SETTINGS:
      openSettingsWindow(ctx_);
      return;
    case TOOL_HELP:
    case HELP:
      ctx_.dialogs.showAboutWindow();
      return;
    case MENU_ADD:
      addCategory(ctx_);
      return;
    case MENU_RENAME:
      renameCategory(ctx_);
      return;
    case MENU_DELETE:
      deleteCategory(ctx_);
      return;
    case KEY_COPY:
    case KEY_CUT:
      clipboardWatch_.copySelection(ctx_, clipboard_, id == KEY_CUT);
      return;
    case MENU_HISTORY:
    case KEY_HISTORY:
      openHistoryWindow(ctx_, privateCopy());
      return;
    case KEY_FIND_ALL:
      openFindAllWindow(ctx_, privateCopy());
      return;
    default:
      return;  // Enter(&E) beside the hidden password box does nothing
  }
}

bool MainWindowHandlers::onTreeSelectionChanging(int newIndex) {
  ctx_.protection.filesTouched();  // leaving saves the notes shown
  return leaveCategory(ctx_, newIndex);
}

void MainWindowHandlers::onTreeSelectionChanged() { switchCategory(ctx_); }

bool MainWindowHandlers::onIdleTick(bool inForeground, int elapsedMs) {
  // The option as saved: at login from the record, or by the settings window.
  if (!unlocked_ || ctx_.state.idleCloseFlag != TRUE_TEXT) {
    idle_.reset();
    idleCloseDue_ = false;
    return false;
  }
  if (inForeground) idleCloseDue_ = false;
  if (!idle_.tick(inForeground, elapsedMs)) return false;
  idle_.reset();  // a close that locks instead starts the count again after the login
  idleCloseDue_ = true;
  return true;
}

// Nobody is there to answer: what is open is ended first, and notes that
// cannot be saved are locked away rather than asked about.
LockStep MainWindowHandlers::onIdleClose(std::optional<ModalKind> open) {
  if (!unlocked_ || !idleCloseDue_ || ctx_.state.idleCloseFlag != TRUE_TEXT) return LockStep::Done;
  if (open) return LockStep::CloseModal;
  idleCloseDue_ = false;
  const SaveOutcome saved = closeWhenIdle(ctx_);
  if (notesKept(saved)) {
    forgetClipboard();
    return LockStep::EndProgram;
  }
  return lockNow(saved);
}

bool MainWindowHandlers::onClose() {
  // The idle close takes its own road: this close is the user's.
  if (!closeMainWindow(ctx_, SaveWatcher::User)) return false;
  forgetClipboard();
  return true;
}

bool MainWindowHandlers::onQueryEndSession() {
  // While locked there is nothing to save: the editor was never shown, or
  // the lock saved it, unless a failed save left notes held in memory.
  if (!unlocked_ && !lock_.holdsUnsaved()) return true;
  hiddenForSession_ = unlocked_ ? saveForEndOfSession(ctx_) : lock_.saveHeldForEndOfSession(ctx_);
  return hiddenForSession_;
}

void MainWindowHandlers::onEndSession(bool ending) {
  if (ending) {
    ctx_.protection.stop(ctx_);  // the files stay as the change left them; the next login finishes it
    forgetClipboard();
    lock_.forget();  // notes held since a lock whose save failed: the process ends without destructors
    wipeForEndOfSession(ctx_);
    return;
  }
  // The log-off was cancelled after all: back to work.
  ctx_.view.clearShutdownBlockReason();
  if (hiddenForSession_) ctx_.view.setWindowVisible(true);
  hiddenForSession_ = false;
}

PrivateCopy MainWindowHandlers::privateCopy() {
  return [this](std::u16string& text) { clipboardWatch_.copyText(ctx_, clipboard_, text); };
}

void MainWindowHandlers::onClipboardTick() { clipboardWatch_.tick(ctx_.view, clipboard_, ctx_.clock); }

void MainWindowHandlers::onWorkTick(std::optional<ModalKind> open) { ctx_.protection.tick(ctx_, open); }

void MainWindowHandlers::forgetClipboard() { clipboardWatch_.forget(ctx_.view, clipboard_); }

// Locked (unlocked_ false) from the cover to the right password: requests
// meanwhile find nothing to lock, and the idle close counts nothing.
LockStep MainWindowHandlers::onLockRequest(LockTrigger trigger, std::optional<ModalKind> open) {
  if (!unlocked_) return LockStep::Done;
  if (open) return routeLockRequest(trigger, *open);
  // Whoever locks is walking away: notes the save could not keep are held,
  // whichever way the lock came.
  return lockNow(saveCurrentCategory(ctx_));
}

LockStep MainWindowHandlers::lockNow(SaveOutcome saved) {
  idleCloseDue_ = false;  // whoever logs in again is there
  // A change of the protection stops between two files; the login below
  // finishes it.
  ctx_.protection.stop(ctx_);
  lock_.cover(ctx_, saved);
  unlocked_ = false;
  // Notes copied before the lock do not stay on the clipboard behind it.
  forgetClipboard();
  const LockStep step = lock_.logInAgain(ctx_, login_);
  // Unlocked from the moment the notes are back in the editor: a log-off
  // while the box below shows must save them, not find the notebook locked.
  unlocked_ = step == LockStep::Done;
  if (unlocked_) {
    lock_.tellIfNotesWereHeld(ctx_);
    ctx_.protection.resume(ctx_);
  }
  return step;
}

}  // namespace chengyu
