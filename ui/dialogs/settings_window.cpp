#include "settings_window.h"

#include "category_notes.h"
#include "notebook_access.h"
#include "snapshots.h"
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

// A password that encrypts the notes is the one thing between a copy of
// the folder and the notes: it must be longer than a login password.
constexpr std::size_t SHORTEST_ENCRYPTING_PASSWORD = 10;

// The protections the boxes ask for.
std::uint8_t protectionAsked(SettingsView& view) {
  return static_cast<std::uint8_t>((view.encryptChecked() ? PROTECT_PASSWORD : 0) |
                                   (view.bindChecked() ? PROTECT_MACHINE : 0));
}

// The first of the password checks that fails, in the window's order, or
// nothing when all pass. A box holding a character with no GBK form equals
// no text that can be stored, so the checks treat it as such: one such new
// password differs from any typed again, such an old password is wrong.
std::optional<std::string_view> failedCheck(const AppState& state, SettingsView& view, std::uint8_t asked) {
  const BoxText fresh{view.newPasswordText()};
  const BoxText confirm{view.confirmPasswordText()};
  const BoxText old{view.oldPasswordText()};
  if (fresh.text != confirm.text) return texts::PASSWORDS_DIFFER;
  if (fresh.empty() || confirm.empty()) return texts::PASSWORD_EMPTY;
  if (old.text != state.password.str()) return texts::OLD_PASSWORD_WRONG;
  if (fresh.text && fresh.text->size() < 6) return texts::PASSWORD_TOO_SHORT;
  if ((asked & PROTECT_PASSWORD) && fresh.text && fresh.text->size() < SHORTEST_ENCRYPTING_PASSWORD) {
    return texts::ENCRYPT_PASSWORD_TOO_SHORT;
  }
  return std::nullopt;
}

// Every file is sealed again when a protection goes on or off, and when the
// password that encrypts the notes changes (the new one must open them).
bool protectionChanges(const AppState& state, SettingsView& view, std::uint8_t asked) {
  if (asked != state.seal.targetProtection()) return true;
  if (!(asked & PROTECT_PASSWORD)) return false;
  const BoxText fresh{view.confirmPasswordText()};
  return fresh.text != state.password.str();
}

// The questions before a protection goes on or off; false at the first No.
bool changeConfirmed(MainContext& ctx, std::uint8_t asked) {
  const std::uint8_t current = ctx.state.seal.targetProtection();
  const auto yes = [&ctx](std::string_view question) {
    return ctx.dialogs.messageBox(question, texts::QUESTION_CAPTION, BoxKind::Question) == Answer::Yes;
  };
  const std::uint8_t on = asked & ~current;
  if ((on & PROTECT_PASSWORD) && !yes(texts::ASK_ENCRYPT)) return false;
  if ((on & PROTECT_MACHINE) && !yes(texts::ASK_BIND)) return false;
  return (current & ~asked) == 0 || yes(texts::ASK_PROTECTION_OFF);
}

void enableSaveWhenChangeEnds(MainContext& ctx, SettingsView& view) {
  view.setSaveEnabled(false);
  ctx.protection.whenEnded([&view] { view.setSaveEnabled(true); });
}

// The record is written under the protection asked for, dat.dll kept in
// bak first as every settings save keeps it; every other file follows in
// the work ticks, which say "保存完成。" at their end.
void changeProtection(MainContext& ctx, SettingsView& view, std::uint8_t asked) {
  if (!ctx.state.seal.isProtected() && sealedFilesUnderDes(ctx.state, ctx.files)) {
    ctx.dialogs.showTimedNotice(texts::SEALED_FILES_ELSEWHERE);
    return;
  }
  const bool takesNotes = editorShowsReservedNotes(ctx.state);
  StoreRecord record;
  if (const SettingsSave refused = composeRecord(ctx, view, takesNotes, record); refused != SettingsSave::Saved) {
    ctx.dialogs.showTimedNotice(noticeFor(refused));
    return;
  }
  // Asked once nothing else stands in the way.
  if (!changeConfirmed(ctx, asked)) return;
  const SnapshotStatus kept =
      takeSnapshot(ctx.files, ctx.clock, ctx.state.dataPath.str(), ctx.state.backupDir.str(), ctx.state.seal);
  if (kept == SnapshotStatus::Refused) {
    ctx.dialogs.showTimedNotice(texts::SAVE_FAILED);
    return;
  }
  WipedString joined;
  joined = joinStoreRecord(record);
  view.showBusy(true);
  const NotebookConversion::Started started = ctx.protection.start(ctx, asked, record.password, joined);
  view.showBusy(false);
  if (started != NotebookConversion::Started::Started) {
    const bool machine = started == NotebookConversion::Started::MachineFailed;
    ctx.dialogs.showTimedNotice(machine ? texts::MACHINE_UNAVAILABLE : texts::SAVE_FAILED);
    return;
  }
  takeOver(ctx.state, record, takesNotes);
  if (takesNotes) ctx.view.clearShutdownBlockReason();
  enableSaveWhenChangeEnds(ctx, view);
  if (kept == SnapshotStatus::Skipped) tellCopyMissed(ctx, SaveWatcher::User);
}

class SettingsHandlers final : public SettingsEvents {
 public:
  explicit SettingsHandlers(MainContext& ctx) : ctx_(ctx) {}
  SettingsHandlers(const SettingsHandlers&) = delete;
  SettingsHandlers& operator=(const SettingsHandlers&) = delete;
  // The window 保存(&S) would be enabled in is gone with these handlers.
  ~SettingsHandlers() override { ctx_.protection.whenEnded(nullptr); }
  void onCreate(SettingsView& view) override { fillSettings(ctx_, view); }
  void onSave(SettingsView& view) override { applySettings(ctx_, view); }

 private:
  MainContext& ctx_;
};

}  // namespace

void fillSettings(MainContext& ctx, SettingsView& view) {
  const AppState& state = ctx.state;
  const std::uint8_t protection = state.seal.targetProtection();
  if (protection & PROTECT_MACHINE) view.setBindChecked(true);
  if (protection & PROTECT_PASSWORD) view.setEncryptChecked(true);
  if (state.idleCloseFlag == TRUE_TEXT) view.setIdleCloseChecked(true);
  view.setTitleText(state.title);
  if (ctx.protection.running()) enableSaveWhenChangeEnds(ctx, view);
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
  if (ctx.protection.running()) return;  // 保存(&S) is disabled meanwhile
  const std::uint8_t asked = protectionAsked(view);
  if (const auto refusal = failedCheck(ctx.state, view, asked)) {
    ctx.dialogs.showTimedNotice(*refusal);
    return;
  }
  if (protectionChanges(ctx.state, view, asked)) {
    changeProtection(ctx, view, asked);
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
