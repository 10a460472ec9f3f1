// Turning the protections on and off in the settings window, as a user
// does: the questions, the 10-byte rule, the progress and the disabled
// 保存(&S) while every file is converted in work ticks, what the files are at
// the end and which password opens them at the next start; a change cut
// short by the lock or by the end of the program, finished after the login.
#include "protection_change.h"

#include <gtest/gtest.h>

#include "cipher.h"
#include "history.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

const std::string OLD_PASSWORD = "s3cret";
const std::string NEW_PASSWORD = "\xD0\xC2\xC3\xDC\xC2\xEB 0123";  // 新密码 0123: 11 bytes
const std::string NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";      // 密码 (password)
const std::string WORK_NOTES = "mail: a@b.c \xB9\xA4\xD7\xF7";
const std::string NO = std::string(FALSE_TEXT);
const std::string SNAPSHOT = BAK + "\\Save_20240305_060000";
const std::string WORK_FILE = INC + "\\" + WORK + ".dll";
const std::string WORK_COPY = categoryHistoryFolder(BAK, WORK) + "\\Save_20240305_060000";

// A notebook of DES files as earlier runs left them: dat.dll (its bind flag
// 真, which did nothing then) and a snapshot of it, the category 工作 and a
// history copy of it.
void plantDesNotebook(TestedMainWindow& w) {
  w.storeRecord({NOTES, "\xD5\xE6", NO, "", OLD_PASSWORD});
  w.registerCategories({WORK});
  ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, WORK_NOTES, NotebookSeal(KEY)));
  w.files.files[SNAPSHOT] = w.files.files.at(DATA);
  ASSERT_TRUE(w.files.makeFolders(categoryHistoryFolder(BAK, WORK)));
  w.files.files[WORK_COPY] = seal("older work", KEY);
}

// Logged in with the old password over that notebook.
void logInOverDesNotebook(TestedMainWindow& w) {
  plantDesNotebook(w);
  w.startAndLogIn(OLD_PASSWORD);
}

// The work ticks the window gives while a change runs, until it has ended.
void runWork(TestedMainWindow& w) {
  for (int tick = 0; tick < 1000 && w.view.workTicking; ++tick) w.app.onWorkTick(std::nullopt);
  EXPECT_FALSE(w.view.workTicking);
}

// The settings window opened from the toolbar: the boxes set as given, the
// password changed from `old` to `fresh`, 保存(&S) clicked; `during` runs
// while the window is still open.
void saveSettings(TestedMainWindow& w, bool encrypt, bool bind, const std::string& old, const std::string& fresh,
                  const std::function<void(SettingsSession&)>& during = {}) {
  w.dialogs.settingsUser.push_back([=](SettingsSession& user) {
    user.window.encrypt = encrypt;
    user.window.bind = bind;
    user.window.typePasswords(old, fresh);
    user.clickSave();
    if (during) during(user);
  });
  w.app.onCommand(main_form::TOOL_SETTINGS);
}

// Password encryption turned on with the new password, the question
// answered Yes, and the window closed before any work tick.
void turnEncryptionOn(TestedMainWindow& w) {
  w.dialogs.answers = {Answer::Yes};
  saveSettings(w, true, false, OLD_PASSWORD, NEW_PASSWORD);
}

// The files of the notebook the protection covers: all but the registry.
std::vector<std::string> notebookFiles(TestedMainWindow& w) {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : w.files.files) {
    if (path != CONFIG) paths.push_back(path);
  }
  return paths;
}

void expectEveryFileSealed(TestedMainWindow& w) {
  for (const std::string& path : notebookFiles(w)) {
    const std::string& bytes = w.files.files.at(path);
    EXPECT_TRUE(isSealed(bytes)) << path;
    for (const std::string& plain : {NOTES, WORK_NOTES, std::string("older work")}) {
      EXPECT_EQ(bytes.find(plain), std::string::npos) << path;
    }
  }
}

// The next start of the program over the same folder; `typed` are the
// passwords tried at its login, in order.
struct NextStart {
  TestedMainWindow w;
  bool opened = false;
  NextStart(const TestedMainWindow& before, std::vector<std::optional<std::string>> typed) {
    w.files = before.files;
    w.app.onCreate();
    w.login.typed = std::move(typed);
    opened = w.app.onFirstActivate();
  }
  // The notes of 工作 as switching to it shows them.
  std::string workNotes() {
    int work = 0;
    while (work < w.view.treeItemCount() && w.view.treeItemText(work) != WORK) ++work;
    EXPECT_TRUE(w.view.userSelects(work));
    return w.view.editor;
  }
};

TEST(ProtectionChange, TurningEncryptionOnSealsEveryFileAndTheNewPasswordAloneOpensThem) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  w.dialogs.answers = {Answer::Yes};
  const std::string shortOne = "abcdefghi";  // 9 bytes: enough to log in, too few to encrypt with
  saveSettings(w, true, false, OLD_PASSWORD, shortOne, [&](SettingsSession& user) {
    // A bind flag of 真 over DES files bound nothing: the box showed unticked.
    EXPECT_FALSE(w.dialogs.settingsOpened.empty() ? true : w.dialogs.settingsOpened.back().bind);
    EXPECT_TRUE(w.dialogs.boxes.empty());
    user.window.typePasswords(OLD_PASSWORD, NEW_PASSWORD);
    user.clickSave();
    EXPECT_EQ(user.window.busyShown, 1);  // the key's derivation
    EXPECT_FALSE(user.window.saveEnabled);
    EXPECT_TRUE(w.view.workTicking);
    EXPECT_TRUE(w.view.statusBar.starts_with(texts::ENCRYPTING)) << w.view.statusBar;
    user.clickSave();  // disabled: nothing happens
    runWork(w);
    EXPECT_TRUE(user.window.saveEnabled);
  });

  EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::ASK_ENCRYPT), std::string(texts::QUESTION_CAPTION),
                                                BoxKind::Question}}));
  EXPECT_EQ(w.dialogs.timedNotices,
            (std::vector<std::string>{std::string(texts::ENCRYPT_PASSWORD_TOO_SHORT), std::string(texts::SETTINGS_SAVED)}));
  EXPECT_EQ(w.view.statusBar, "");
  EXPECT_EQ(w.state.access, NotebookAccess::Password);
  EXPECT_EQ(w.state.bindFlag, NO);  // the stored flag now says what the files are
  EXPECT_EQ(notebookFiles(w).size(), 5u);  // dat.dll and two copies of it, 工作 and one of it
  expectEveryFileSealed(w);

  NextStart next(w, {OLD_PASSWORD, NEW_PASSWORD});
  ASSERT_TRUE(next.opened);
  EXPECT_EQ(next.w.login.attempts.size(), 2u);  // the old password is refused
  EXPECT_EQ(next.w.view.editor, NOTES);
  EXPECT_EQ(next.workNotes(), WORK_NOTES);
  next.w.app.onCommand(main_form::SETTINGS);
  ASSERT_EQ(next.w.dialogs.settingsOpened.size(), 1u);
  EXPECT_TRUE(next.w.dialogs.settingsOpened[0].encrypt);
  EXPECT_FALSE(next.w.dialogs.settingsOpened[0].bind);
}

TEST(ProtectionChange, NoToTheQuestionOrSealedFilesUnderADesDatDllSaveNothing) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  const WipedFiles before = w.files.files;

  w.dialogs.answers = {Answer::No};
  saveSettings(w, true, false, OLD_PASSWORD, NEW_PASSWORD);
  w.dialogs.answers = {Answer::Yes, Answer::No};
  saveSettings(w, true, true, OLD_PASSWORD, NEW_PASSWORD);
  EXPECT_EQ(static_cast<const WipedFiles::Map&>(w.files.files), static_cast<const WipedFiles::Map&>(before));
  EXPECT_EQ(w.dialogs.boxes.size(), 3u);
  EXPECT_EQ(w.dialogs.boxes.back().text, texts::ASK_BIND);
  EXPECT_TRUE(w.dialogs.timedNotices.empty());

  // dat.dll put back from a DES copy over category files sealed since: a new
  // key over them would leave them for good.
  NotebookSeal sealed(KEY);
  sealed.attach(w.random, w.machine);
  KeyRing ring;
  ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD, "another password", {}, w.machine, w.random, ring, KdfCost{64, 1, 1}),
            RingMade::Made);
  sealed.protect(std::move(ring));
  ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, WORK_NOTES, sealed));
  const WipedFiles withSealed = w.files.files;
  turnEncryptionOn(w);
  EXPECT_EQ(w.dialogs.timedNotices, (std::vector<std::string>{std::string(texts::SEALED_FILES_ELSEWHERE)}));
  EXPECT_EQ(static_cast<const WipedFiles::Map&>(w.files.files), static_cast<const WipedFiles::Map&>(withSealed));
  EXPECT_EQ(w.state.seal.protection(), 0);
}

// Binding asked while the machine's data protection cannot be reached: it
// says so, and only the settings' snapshot of dat.dll is new.
TEST(ProtectionChange, BindingWithoutTheMachinesServiceSaysSoAndChangesNothing) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  const std::string data = w.files.files.at(DATA);
  w.machine.unavailable = true;
  w.dialogs.answers = {Answer::Yes};
  saveSettings(w, false, true, OLD_PASSWORD, NEW_PASSWORD);
  EXPECT_EQ(w.dialogs.timedNotices, (std::vector<std::string>{std::string(texts::MACHINE_UNAVAILABLE)}));
  EXPECT_EQ(w.files.files.at(DATA), data);
  EXPECT_EQ(w.state.seal.protection(), 0);
  EXPECT_EQ(w.state.password, OLD_PASSWORD);
  EXPECT_FALSE(w.view.workTicking);
}

TEST(ProtectionChange, TurningBothOffMakesEveryFileADesFileAgain) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  w.dialogs.answers = {Answer::Yes, Answer::Yes};
  saveSettings(w, true, true, OLD_PASSWORD, NEW_PASSWORD);
  runWork(w);
  expectEveryFileSealed(w);
  EXPECT_EQ(w.state.seal.protection(), PROTECT_PASSWORD | PROTECT_MACHINE);

  w.dialogs.answers = {Answer::Yes};
  saveSettings(w, false, false, NEW_PASSWORD, NEW_PASSWORD, [&](SettingsSession&) {
    EXPECT_TRUE(w.view.statusBar.starts_with(texts::DECRYPTING)) << w.view.statusBar;
    runWork(w);
  });
  EXPECT_EQ(w.dialogs.boxes.back().text, texts::ASK_PROTECTION_OFF);
  EXPECT_EQ(w.state.access, NotebookAccess::Des);
  EXPECT_EQ(w.state.seal.protection(), 0);
  EXPECT_EQ(unseal(w.files.files.at(WORK_FILE), KEY), WORK_NOTES);
  EXPECT_EQ(unseal(w.files.files.at(WORK_COPY), KEY), "older work");
  for (const std::string& path : notebookFiles(w)) EXPECT_FALSE(isSealed(w.files.files.at(path))) << path;

  NextStart next(w, {NEW_PASSWORD});
  ASSERT_TRUE(next.opened);
  EXPECT_EQ(next.w.state.access, NotebookAccess::Des);
  EXPECT_EQ(next.workNotes(), WORK_NOTES);
}

// No slice runs while a box or menu of ours is open: an operation may wait
// in it between a read and a write. Inside a window (settings) slices run.
TEST(ProtectionChange, NoSliceRunsWhileABoxOrMenuIsOpen) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  turnEncryptionOn(w);
  const WipedFiles started = w.files.files;
  for (const ModalKind open : {ModalKind::Box, ModalKind::Tracking}) w.app.onWorkTick(open);
  EXPECT_EQ(static_cast<const WipedFiles::Map&>(w.files.files), static_cast<const WipedFiles::Map&>(started));
  EXPECT_TRUE(w.view.workTicking);
  w.app.onWorkTick(ModalKind::Window);
  EXPECT_FALSE(w.view.workTicking);  // the fixed clock never moves: one slice does it all
  expectEveryFileSealed(w);
}

// The progress takes precedence over the clipboard's count in the status
// bar; the count's words come back at its next tick once the change is done.
TEST(ProtectionChange, TheProgressShowsBeforeTheClipboardsCountWhichComesBackAfter) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  turnEncryptionOn(w);
  const std::string progress = w.view.statusBar;
  ASSERT_TRUE(progress.starts_with(texts::ENCRYPTING));
  w.view.editor = NOTES;
  w.view.selection = TextRange{0, 2};
  w.app.onCommand(main_form::KEY_COPY);
  EXPECT_EQ(w.clipboard.text, u"QQ");
  EXPECT_EQ(w.view.statusBar, progress);
  runWork(w);
  EXPECT_EQ(w.view.statusBar, "");
  w.clock.ms += 1000;
  w.app.onClipboardTick();
  EXPECT_EQ(w.view.statusBar, texts::CLIPBOARD_COPIED);
}

// The last write of turning off (dat.dll as a DES file) fails: the user is
// told the change goes on after the next login, which finishes it.
TEST(ProtectionChange, ATurningOffThatCannotEndSaysItGoesOnAfterTheNextLogin) {
  TestedMainWindow w;
  logInOverDesNotebook(w);
  turnEncryptionOn(w);
  runWork(w);
  w.dialogs.answers = {Answer::Yes};
  saveSettings(w, false, false, NEW_PASSWORD, NEW_PASSWORD, [&](SettingsSession&) {
    w.files.failOn = "dat.dll";
    w.files.replaceFails = true;
    runWork(w);
  });
  EXPECT_EQ(w.dialogs.timedNotices.back(), texts::CONVERSION_NOT_FINISHED);
  EXPECT_TRUE(isSealed(w.files.files.at(DATA)));

  w.files.failOn.clear();
  w.files.replaceFails = false;
  NextStart next(w, {NEW_PASSWORD});
  ASSERT_TRUE(next.opened);
  runWork(next.w);
  EXPECT_EQ(next.w.dialogs.timedNotices.back(), texts::CONVERSION_RESUMED_DECRYPT);
  for (const std::string& path : notebookFiles(next.w)) EXPECT_FALSE(isSealed(next.w.files.files.at(path))) << path;
}

// A bind flag of 真 that bound nothing is written as 假 from the first save
// of the record on; a flag never set stays empty.
TEST(ProtectionChange, TheBindFlagWrittenSaysWhatTheFilesAre) {
  for (const std::string& flag : {std::string("\xD5\xE6"), std::string()}) {
    TestedMainWindow w;
    w.storeRecord({NOTES, flag, NO, "", OLD_PASSWORD});
    w.startAndLogIn(OLD_PASSWORD);
    w.view.editor = NOTES + " and more";
    w.app.onCommand(main_form::KEY_SAVE);
    EXPECT_EQ(w.storedRecord(), (Members{NOTES + " and more", flag.empty() ? "" : NO, NO, "", OLD_PASSWORD}));
  }
}

// The lock stops a change between two files and the login after it finishes
// it; so does the next start after a program ended in the middle, and the
// user is told in both.
TEST(ProtectionChange, AChangeCutShortIsFinishedAfterTheNextLoginAndSaysSo) {
  for (const bool lock : {true, false}) {
    SCOPED_TRACE(lock ? "locked" : "ended");
    TestedMainWindow w;
    logInOverDesNotebook(w);
    turnEncryptionOn(w);
    ASSERT_TRUE(w.view.workTicking);

    TestedMainWindow* finishing = &w;
    std::optional<NextStart> next;
    if (lock) {
      w.login.typed = {NEW_PASSWORD};
      EXPECT_EQ(w.app.onLockRequest(LockTrigger::Key, std::nullopt), LockStep::Done);
    } else {
      next.emplace(w, std::vector<std::optional<std::string>>{NEW_PASSWORD});
      ASSERT_TRUE(next->opened);
      finishing = &next->w;
    }
    EXPECT_TRUE(finishing->view.workTicking);
    runWork(*finishing);
    EXPECT_EQ(finishing->dialogs.timedNotices.back(), texts::CONVERSION_RESUMED_ENCRYPT);
    expectEveryFileSealed(*finishing);
    EXPECT_FALSE(conversionPending(finishing->state.seal.ring()));
  }
}

}  // namespace
}  // namespace chengyu
