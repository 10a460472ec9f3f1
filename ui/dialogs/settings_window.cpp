#include "settings_window.h"

#include "category_notes.h"
#include "state_storage.h"
#include "store_record.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

// A text read from a box, wiped when it goes: it may be a password.
struct BoxText {
  explicit BoxText(std::optional<std::string> read) : text(std::move(read)) {}
  BoxText(const BoxText&) = delete;
  BoxText& operator=(const BoxText&) = delete;
  ~BoxText() {
    if (text) wipe(*text);
  }
  bool empty() const { return text && text->empty(); }

  std::optional<std::string> text;
};

std::string logicalText(bool checked) { return std::string(checked ? TRUE_TEXT : FALSE_TEXT); }

// The editor shows the reserved items' notes while no user category is
// recorded as shown.
bool editorShowsReservedNotes(const AppState& state) {
  return notesLiveInStoreRecord(state.currentCategory);
}

// Fields of the record fail to read back each on its own account (a
// separator inside, a zero byte, a last byte that takes the separator's
// first into a character), so the content can be judged apart from the
// others: with the others harmless, only the content can spoil the record.
bool contentReadsBack(const std::string& content) {
  const StoreRecord probe{content, "", "", "", "-"};
  return storeRecordReadsBack(probe);
}

// The record as the window would have it stored, built from copies:
// AppState stays as it is until the record is on disk.
SettingsSave composeRecord(MainContext& ctx, SettingsView& view, bool takesNotes, StoreRecord& record) {
  if (takesNotes) {
    BoxText notes{ctx.view.editorText()};
    if (!notes.text) return SettingsSave::UnholdableContent;
    record.content = *notes.text;
  } else {
    record.content = ctx.state.defaultContent.str();
  }
  record.bindFlag = logicalText(view.bindChecked());
  record.idleCloseFlag = logicalText(view.idleCloseChecked());
  const BoxText title{view.titleText()};
  const BoxText password{view.confirmPasswordText()};
  if (!title.text || !password.text) return SettingsSave::UnholdableSettings;
  record.title = *title.text;
  record.password = *password.text;
  if (!contentReadsBack(record.content)) return SettingsSave::UnholdableContent;
  if (!storeRecordReadsBack(record)) return SettingsSave::UnholdableSettings;
  return SettingsSave::Saved;
}

void takeOver(AppState& state, const StoreRecord& record, bool takesNotes) {
  if (takesNotes) state.defaultContent = record.content;
  state.bindFlag = record.bindFlag;
  state.idleCloseFlag = record.idleCloseFlag;
  state.title = record.title;
  state.password = record.password;
}

std::string_view noticeFor(SettingsSave outcome) {
  switch (outcome) {
    case SettingsSave::Saved:
    case SettingsSave::SavedWithoutCopy:
      return texts::SETTINGS_SAVED;
    case SettingsSave::UnholdableContent:
      return texts::UNHOLDABLE_CONTENT;
    case SettingsSave::UnholdableSettings:
      return texts::UNHOLDABLE_SETTINGS;
    case SettingsSave::Failed:
      break;
  }
  return texts::SAVE_FAILED;
}

// The first of the password checks that fails, in the window's order, or
// nothing when all pass. A box holding a character with no GBK form equals
// no text that can be stored, so the checks treat it as such: one such new
// password differs from any typed again, such an old password is wrong.
std::optional<std::string_view> failedCheck(const AppState& state, SettingsView& view) {
  const BoxText fresh{view.newPasswordText()};
  const BoxText confirm{view.confirmPasswordText()};
  const BoxText old{view.oldPasswordText()};
  if (fresh.text != confirm.text) return texts::PASSWORDS_DIFFER;
  if (fresh.empty() || confirm.empty()) return texts::PASSWORD_EMPTY;
  if (old.text != state.password.str()) return texts::OLD_PASSWORD_WRONG;
  if (fresh.text && fresh.text->size() < 6) return texts::PASSWORD_TOO_SHORT;
  return std::nullopt;
}

class SettingsHandlers final : public SettingsEvents {
 public:
  explicit SettingsHandlers(MainContext& ctx) : ctx_(ctx) {}
  void onCreate(SettingsView& view) override { fillSettings(ctx_.state, view); }
  void onSave(SettingsView& view) override { applySettings(ctx_, view); }

 private:
  MainContext& ctx_;
};

}  // namespace

void fillSettings(const AppState& state, SettingsView& view) {
  if (state.bindFlag == TRUE_TEXT) view.setBindChecked(true);
  if (state.idleCloseFlag == TRUE_TEXT) view.setIdleCloseChecked(true);
  view.setTitleText(state.title);
}

SettingsSave saveSettings(MainContext& ctx, SettingsView& view) {
  const bool takesNotes = editorShowsReservedNotes(ctx.state);
  StoreRecord record;
  if (const SettingsSave refused = composeRecord(ctx, view, takesNotes, record); refused != SettingsSave::Saved) {
    return refused;
  }
  const RecordReplace replaced = replaceStoreRecord(ctx.state, ctx.files, ctx.clock, record);
  switch (replaced.write) {
    case RecordWrite::Written:
      takeOver(ctx.state, record, takesNotes);
      return replaced.snapshotMissed ? SettingsSave::SavedWithoutCopy : SettingsSave::Saved;
    case RecordWrite::Unholdable:
      return SettingsSave::UnholdableSettings;  // composeRecord has ruled it out
    case RecordWrite::Failed:
      break;
  }
  return SettingsSave::Failed;
}

void applySettings(MainContext& ctx, SettingsView& view) {
  if (const auto refusal = failedCheck(ctx.state, view)) {
    ctx.dialogs.showTimedNotice(*refusal);
    return;
  }
  const SettingsSave outcome = saveSettings(ctx, view);
  const bool saved = outcome == SettingsSave::Saved || outcome == SettingsSave::SavedWithoutCopy;
  // The reserved notes shown went into dat.dll with the settings: no longer at risk.
  if (saved && editorShowsReservedNotes(ctx.state)) ctx.view.clearShutdownBlockReason();
  // The box about a missed copy says it was saved: no notice after it.
  if (outcome == SettingsSave::SavedWithoutCopy && tellCopyMissed(ctx, SaveWatcher::User)) return;
  ctx.dialogs.showTimedNotice(noticeFor(outcome));
}

void openSettingsWindow(MainContext& ctx) {
  SettingsHandlers handlers(ctx);
  ctx.dialogs.showSettingsWindow(handlers);
}

}  // namespace chengyu
