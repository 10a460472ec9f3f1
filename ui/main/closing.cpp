#include "closing.h"

#include "save_command.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

bool quitAnyway(MainContext& ctx, std::string_view question) {
  return ctx.dialogs.messageBox(question, texts::QUESTION_CAPTION, BoxKind::Question) == Answer::Yes;
}

// The hidden box may hold the password itself: what is read of it is wiped.
bool passwordBoxHoldsPassword(MainContext& ctx) {
  std::optional<std::string> typed = ctx.view.passwordBoxText();
  const bool same = typed == ctx.state.password.str();
  if (typed) wipe(*typed);
  return same;
}

// The end of a close whose notes are safe.
void leaveAfterSave(MainContext& ctx, SaveOutcome outcome, SaveWatcher watcher) {
  ctx.view.setWindowVisible(false);
  // The box about a missed copy says it was saved: no notice after it.
  const bool toldMissedCopy = outcome == SaveOutcome::SavedWithoutCopy && tellCopyMissed(ctx, watcher);
  if ((outcome == SaveOutcome::Saved || outcome == SaveOutcome::SavedWithoutCopy) && !toldMissedCopy) {
    ctx.dialogs.showSavedNotice();
  }
  // Only now: the notice's loop may still hand a log-off query the notes to save.
  ctx.view.wipeControls();
}

}  // namespace

bool closeMainWindow(MainContext& ctx, SaveWatcher watcher) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  switch (outcome) {
    case SaveOutcome::Failed:
      if (!quitAnyway(ctx, texts::SAVE_FAILED_QUIT)) return false;
      break;
    case SaveOutcome::Unholdable:
      if (!quitAnyway(ctx, texts::UNHOLDABLE_CONTENT_QUIT)) return false;
      break;
    case SaveOutcome::EmptyNotSaved:
      // Only the one who typed the password into the hidden box is told.
      if (passwordBoxHoldsPassword(ctx)) {
        ctx.dialogs.messageBox(texts::EMPTY_NOT_SAVED, texts::NOTICE_CAPTION, BoxKind::Information);
      }
      break;
    case SaveOutcome::Saved:
    case SaveOutcome::SavedWithoutCopy:
    case SaveOutcome::ReadOnly:  // nothing was typed into read-only notes
      break;
  }
  leaveAfterSave(ctx, outcome, watcher);
  return true;
}

SaveOutcome closeWhenIdle(MainContext& ctx) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (notesKept(outcome)) leaveAfterSave(ctx, outcome, SaveWatcher::Nobody);
  return outcome;
}

bool saveForEndOfSession(MainContext& ctx) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (outcome == SaveOutcome::SavedWithoutCopy) (void)tellCopyMissed(ctx, SaveWatcher::Nobody);
  if (!notesKept(outcome)) {
    ctx.view.setWindowVisible(true);
    ctx.view.setShutdownBlockReason(texts::NOTES_NOT_SAVED);
    return false;
  }
  ctx.view.clearShutdownBlockReason();
  ctx.view.setWindowVisible(false);
  return true;
}

void wipeForEndOfSession(MainContext& ctx) {
  ctx.view.wipeControls();
  releaseAppState(ctx.state);
}

void releaseAppState(AppState& state) {
  for (SecretText AppState::*text : APP_STATE_TEXTS) (state.*text).release();
}

}  // namespace chengyu
