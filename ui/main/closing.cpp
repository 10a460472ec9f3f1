#include "closing.h"

#include "category_notes.h"
#include "save_command.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

// Closing with the notes at risk: the user decides.
bool quitAnyway(MainContext& ctx, SaveOutcome outcome) {
  const std::string_view question = wordsOf(outcome).quitQuestion;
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
  tellWritten(ctx, outcome, watcher);
  // Only now: the notice's loop may still hand a log-off query the notes to save.
  ctx.view.wipeControls();
}

}  // namespace

bool closeMainWindow(MainContext& ctx, SaveWatcher watcher) {
  const SaveOutcome outcome = saveCurrentCategory(ctx);
  if (!notesKept(outcome) && !quitAnyway(ctx, outcome)) return false;
  // Of empty notes not saved, only the one who typed the password into the
  // hidden box is told. Nothing was typed into read-only notes.
  if (outcome == SaveOutcome::EmptyNotSaved && passwordBoxHoldsPassword(ctx)) tellRefusal(ctx, outcome);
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
    ctx.view.setShutdownBlockReason(wordsOf(outcome).blockReason);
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
