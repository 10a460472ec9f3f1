/*
 * Implements the rules declared in category_notes.h: which tree items show dat.dll's notes, why a
 * category's notes are read-only, and how a save's outcome reaches the user. Each outcome's words
 * come from one constant table indexed by the enum value, and a compile-time check holds its rows
 * in order. The copyMissedTold flag in the state limits the missed-copy box to once per run.
 */
#include "category_notes.h"

#include <array>
#include <string>

#include "box_text.h"
#include "categories.h"
#include "texts.h"

namespace chengyu {
namespace {

// Only Unholdable and Failed carry a quit question and a block reason, so notesKept is false for
// those two alone.
constexpr std::array<SaveOutcomeWords, 6> SAVE_OUTCOME_WORDS{{
    {SaveOutcome::Saved, true, {}, {}, {}},
    {SaveOutcome::SavedWithoutCopy, true, {}, {}, {}},
    {SaveOutcome::EmptyNotSaved, false, texts::EMPTY_NOT_SAVED, {}, {}},
    {SaveOutcome::Unholdable, false, texts::UNHOLDABLE_CONTENT, texts::UNHOLDABLE_CONTENT_QUIT,
     texts::NOTES_NOT_SAVED},
    {SaveOutcome::ReadOnly, false, {}, {}, {}},
    {SaveOutcome::Failed, false, texts::SAVE_FAILED, texts::SAVE_FAILED_QUIT, texts::NOTES_NOT_SAVED},
}};

// Each row's outcome must equal its index, and the last row must be Failed, because wordsOf reads
// the row at the enum value.
constexpr bool inOutcomeOrder() {
  for (std::size_t i = 0; i < SAVE_OUTCOME_WORDS.size(); ++i) {
    if (static_cast<std::size_t>(SAVE_OUTCOME_WORDS[i].outcome) != i) return false;
  }
  return SAVE_OUTCOME_WORDS.back().outcome == SaveOutcome::Failed;
}
static_assert(inOutcomeOrder(), "one row for each SaveOutcome, in its order");

void tell(MainContext& ctx, std::string_view text) {
  ctx.dialogs.messageBox(text, texts::NOTICE_CAPTION, BoxKind::Information);
}

}  // namespace

bool isReservedCategory(std::string_view name) {
  return name == texts::CATEGORY_ROOT || name == texts::CATEGORY_DEFAULT;
}

bool notesLiveInStoreRecord(std::string_view name) { return name.empty() || isReservedCategory(name); }

ReadOnlyNotes readOnlyReasonOf(const AppState& state, std::string_view name) {
  if (notesLiveInStoreRecord(name)) return ReadOnlyNotes::No;
  if (!isOwnCategoryFileName(name)) return ReadOnlyNotes::NoFileOfItsOwn;
  // Only the one category recorded in the state as read-only gets the stored reason; every other
  // category with a file of its own can be saved.
  return state.readOnlyCategory == name ? state.readOnlyReason : ReadOnlyNotes::No;
}

const SaveOutcomeWords& wordsOf(SaveOutcome outcome) {
  return SAVE_OUTCOME_WORDS[static_cast<std::size_t>(outcome)];
}

bool tellCopyMissed(MainContext& ctx, SaveWatcher watcher) {
  ctx.view.setStatusText(texts::SAVED_WITHOUT_COPY);
  // The status text is set before the check, so saves nobody watches still leave it.
  if (watcher == SaveWatcher::Nobody || ctx.state.copyMissedTold) return false;
  ctx.state.copyMissedTold = true;
  tell(ctx, texts::SAVED_WITHOUT_COPY);
  return true;
}

void tellWritten(MainContext& ctx, SaveOutcome outcome, SaveWatcher watcher) {
  // The && keeps tellCopyMissed from running for any other outcome.
  const bool toldMissedCopy = outcome == SaveOutcome::SavedWithoutCopy && tellCopyMissed(ctx, watcher);
  if (wordsOf(outcome).written && !toldMissedCopy) ctx.dialogs.showSavedNotice();
}

void tellReadOnly(MainContext& ctx, std::string_view name, ReadOnlyNotes why) {
  const std::string_view what =
      why == ReadOnlyNotes::NoFileOfItsOwn ? texts::LISTED_NAME_AFTER : texts::CATEGORY_DAMAGED_AFTER;
  tell(ctx, std::string(texts::CATEGORY_MESSAGE_BEFORE) + nameInBox(name) + std::string(what));
}

void tellRefusal(MainContext& ctx, SaveOutcome outcome) {
  if (const std::string_view refusal = wordsOf(outcome).refusal; !refusal.empty()) tell(ctx, refusal);
}

}  // namespace chengyu
