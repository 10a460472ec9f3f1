// The save command of the toolbar, 按钮3 and Ctrl+S: where the notes go, the
// snapshot before dat.dll is replaced, and what the user is told when nothing
// could be saved.
#include <gtest/gtest.h>

#include <functional>

#include "fake_dialogs.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "read_category_file.h"
#include "history.h"
#include "settings_window.h"
#include "snapshots.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

// Held as std::string so they can go straight into a Members record for comparison.
const std::string YES = std::string(TRUE_TEXT);
const std::string NO = std::string(FALSE_TEXT);
// The reserved notes stored at the start; a refused save must leave state.defaultContent equal to
// these.
const std::string OLD_NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)
const std::string WORK_FILE = categoryFilePath(INC, WORK);

// Every file left in `folder` whose name ends in the temporary suffix.
std::vector<std::string> temporaryFiles(MemoryFileSystem& files, const std::string& folder) {
  std::vector<std::string> left;
  for (const std::string& name : files.listFiles(folder)) {
    // Matches on the end of each listed name only; any such name means a failed write left its
    // temporary file behind.
    if (name.ends_with(TEMPORARY_SUFFIX)) left.push_back(name);
  }
  return left;
}

// Logged in with a stored record and one user category (tree item 2).
void startWorking(TestedMainWindow& w) {
  // The second member, the bind flag, starts as YES, so the saves can show it written back as NO.
  w.storeRecord({OLD_NOTES, YES, NO, "My vault", "s3cret"});
  w.registerCategories({WORK});
  w.startAndLogIn("s3cret");
}

TEST(SaveCommand, ReservedNotesReplaceDatDllAfterASnapshotOfTheOldFile) {
  TestedMainWindow w;
  startWorking(w);
  int notices = 0;
  for (const int id : {int{main_form::TOOL_SAVE}, int{main_form::SAVE}, int{main_form::KEY_SAVE}}) {
    SCOPED_TRACE(id);
    // TOOL_SAVE and KEY_SAVE run with item 0 current and SAVE with item 1; all three must end in
    // dat.dll.
    w.view.currentItem = id == main_form::SAVE ? 1 : 0;  // 默认分类 saves as 分类 does
    w.clock.time.second += 1;                            // a snapshot of its own for each save
    // Taken fresh on each pass, so the snapshot checked is the file as the previous pass left it.
    const std::string before = w.files.files.at(DATA);
    w.view.editor += "\r\nline " + std::to_string(id);

    w.app.onCommand(id);

    // The bind flag written says what the files are: DES files, bound nowhere.
    EXPECT_EQ(w.storedRecord(), (Members{w.view.editor, NO, NO, "My vault", "s3cret"}));
    // The snapshot is named "Save_" plus the formatted clock. Because the second moves on each
    // pass, no collision suffix is needed.
    EXPECT_EQ(w.files.files.at(BAK + "\\Save_" + FormatTimeStamp(w.clock)), before);
    EXPECT_EQ(w.state.defaultContent, w.view.editor);
    // Exactly one more saved notice per pass, and no box at all.
    EXPECT_EQ(w.dialogs.savedNotices, ++notices);
  }
  EXPECT_TRUE(w.dialogs.boxes.empty());
}

TEST(SaveCommand, FirstSaveWritesDatDllAndTakesNoSnapshot) {
  TestedMainWindow w;
  w.startAndLogIn("7");
  w.view.editor = "first notes";
  w.app.onCommand(main_form::TOOL_SAVE);
  // With no record stored, there is no earlier dat.dll to keep, so bak stays empty. The flags in
  // the new record are empty, not NO.
  EXPECT_EQ(w.storedRecord(), (Members{"first notes", "", "", "", "7"}));
  EXPECT_TRUE(w.files.listFiles(BAK).empty());
  EXPECT_EQ(w.dialogs.savedNotices, 1);
}

TEST(SaveCommand, UserCategoryNotesGoToTheirOwnFileEvenWhenEmpty) {
  for (const std::string notes : {"mail: a@b.c\r\n\xC3\xDC\xC2\xEB: 1", ""}) {  // 密码
    SCOPED_TRACE(notes);
    TestedMainWindow w;
    startWorking(w);
    const std::string datBefore = w.files.files.at(DATA);
    w.view.currentItem = 2;
    w.view.editor = notes;

    w.app.onCommand(main_form::SAVE);

    // Checked before readCategoryFile so a missing file stops this case instead of failing later.
    // An empty category text is still written to its file.
    ASSERT_TRUE(w.files.files.count(WORK_FILE));
    EXPECT_EQ(readCategoryFile(w.files, INC, WORK, KEY), notes);
    // A category save neither rewrites nor snapshots dat.dll.
    EXPECT_EQ(w.files.files.at(DATA), datBefore);
    EXPECT_TRUE(w.files.listFiles(BAK).empty());
    EXPECT_EQ(w.dialogs.savedNotices, 1);
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

TEST(SaveCommand, EmptyReservedNotesAreRefusedWhateverThePasswordBoxHolds) {
  // Items 0 and 1 both show the reserved notes, and an empty editor is refused for both whatever
  // the password box holds. A user category accepts empty notes, as the test above shows.
  for (const int item : {0, 1}) {
    for (const char* passwordBox : {"", "s3cret", "other"}) {
      SCOPED_TRACE(std::to_string(item) + " with " + passwordBox);
      TestedMainWindow w;
      startWorking(w);
      w.view.currentItem = item;
      w.view.passwordBox = passwordBox;
      w.view.editor.clear();
      // The whole file map is copied, so any write anywhere, including a snapshot, shows as a
      // difference.
      const auto before = w.files.files;

      w.app.onCommand(main_form::TOOL_SAVE);

      EXPECT_EQ(w.files.files, before);
      EXPECT_EQ(w.state.defaultContent, OLD_NOTES);
      EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::EMPTY_NOT_SAVED),
                                                    std::string(texts::NOTICE_CAPTION), BoxKind::Information}}));
      EXPECT_EQ(w.dialogs.savedNotices, 0);
    }
  }
}

struct Refusal {
  const char* why;
  int item;
  std::function<void(FakeMainView&)> edit;
};

TEST(SaveCommand, NotesTheFilesCannotHoldAreRefusedAndNothingIsWritten) {
  const Refusal cases[] = {
      {"a character with no GBK form", 0, [](FakeMainView& v) { v.unholdable = true; }},
      {"the record separator", 0, [](FakeMainView& v) { v.editor = "a***{***}**b"; }},
      {"ending in the euro sign 0x80", 1, [](FakeMainView& v) { v.editor = "price 5\x80"; }},
      {"a user category, no GBK form", 2, [](FakeMainView& v) { v.unholdable = true; }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    w.view.currentItem = c.item;
    // edit puts the view into a state the files cannot hold; unholdable is the fake view's flag
    // for text with no GBK form.
    c.edit(w.view);
    const auto before = w.files.files;

    w.app.onCommand(main_form::KEY_SAVE);

    EXPECT_EQ(w.files.files, before);
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::UNHOLDABLE_CONTENT),
                                                  std::string(texts::NOTICE_CAPTION), BoxKind::Information}}));
    EXPECT_EQ(w.dialogs.savedNotices, 0);
  }
}

struct Failure {
  const char* why;
  int item;
  std::string target;
  std::function<void(MemoryFileSystem&)> inject;
};

TEST(SaveCommand, FailedWriteIsReportedAndTheOldFileStaysByteForByte) {
  const Failure cases[] = {
      {"dat.dll cannot be replaced", 0, DATA,
       [](MemoryFileSystem& f) {
         // failOn picks the file by name, and replaceFails makes the step that replaces it fail.
         f.failOn = "dat.dll";
         f.replaceFails = true;
       }},
      {"the disk takes only 10 bytes", 1, DATA, [](MemoryFileSystem& f) { f.shortWriteAfter = 10; }},
      {"dat.dll exists but cannot be read", 0, DATA, [](MemoryFileSystem& f) { f.unreadable.insert(DATA); }},
      {"every snapshot name of this second is taken", 0, DATA,
       [](MemoryFileSystem& f) {
         // All 99 numbered snapshot names for the harness clock's second are taken. With no name
         // left for the copy, this save fails outright instead of going ahead without one, unlike
         // the cases in the next test.
         for (int n = 1; n <= 99; ++n) f.files[BAK + "\\" + backupName("Save_", "20240305_070809", n)] = "older";
       }},
      {"a category file cannot be replaced", 2, WORK_FILE,
       [](MemoryFileSystem& f) {
         f.failOn = WORK + ".dll";
         f.replaceFails = true;
       }},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    // Gives the category case an existing file whose bytes must survive the failed save.
    ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, "old work notes", KEY));
    const std::string before = w.files.files.at(c.target);
    w.view.currentItem = c.item;
    w.view.editor = "new notes";
    c.inject(w.files);

    w.app.onCommand(main_form::TOOL_SAVE);

    EXPECT_EQ(w.files.files.at(c.target), before);
    // A failed write may not leave its temporary file in inc.
    EXPECT_TRUE(temporaryFiles(w.files, INC).empty());
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::SAVE_FAILED), std::string(texts::NOTICE_CAPTION),
                                                  BoxKind::Information}}));
    EXPECT_EQ(w.dialogs.savedNotices, 0);
  }
}

const Box COPY_MISSED_BOX{std::string(texts::SAVED_WITHOUT_COPY), std::string(texts::NOTICE_CAPTION),
                          BoxKind::Information};

// Every file below `folder`, at any depth.
std::size_t filesBelow(MemoryFileSystem& files, const std::string& folder) {
  std::size_t count = 0;
  // The prefix includes the separator, so files in subfolders such as a category's history folder
  // count, while a sibling whose name only begins the same way does not.
  for (const auto& [path, bytes] : files.files) count += path.starts_with(folder + "\\") ? 1 : 0;
  return count;
}

TEST(SaveCommand, ASaveThatCannotKeepTheEarlierVersionSaysSo) {
  const struct {
    const char* why;
    int item;
    std::string target;
    std::function<void(MemoryFileSystem&)> inject;
  } cases[] = {
      {"bak cannot be written", 0, DATA, [](MemoryFileSystem& f) { f.unmakeable.insert(BAK); }},
      {"a folder stands at the snapshot's temporary name", 1, DATA,
       [](MemoryFileSystem& f) { f.folders.insert(BAK + "\\Save_" + std::string(TEMPORARY_SUFFIX)); }},
      {"the category's history folder cannot be made", 2, WORK_FILE,
       [](MemoryFileSystem& f) { f.unmakeable.insert(categoryHistoryFolder(BAK, WORK)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, "old work notes", KEY));
    w.view.currentItem = c.item;
    c.inject(w.files);

    // The save goes ahead: what was just typed matters most. The box comes
    // the first time only; the status bar says it each time.
    for (const std::string notes : {"first", "second"}) {
      w.view.editor = notes;
      w.view.statusBar.clear();
      w.app.onCommand(main_form::TOOL_SAVE);
      // Category saves are read back from the category file; the others from the first member of
      // the stored record.
      EXPECT_EQ(c.item == 2 ? readCategoryFile(w.files, INC, WORK, KEY) : w.storedRecord().at(0), notes);
      EXPECT_EQ(w.view.statusBar, texts::SAVED_WITHOUT_COPY);
    }
    // No partial snapshot is left anywhere below bak.
    EXPECT_EQ(filesBelow(w.files, BAK), 0u);
    EXPECT_EQ(w.dialogs.boxes, std::vector<Box>{COPY_MISSED_BOX});
    EXPECT_EQ(w.dialogs.savedNotices, 1);  // the second save; the box said the first was saved
  }
}

TEST(SaveCommand, ANameWithNoHistoryFolderSaysSoOnlyOnceAVersionIsLost) {
  TestedMainWindow w;
  w.storeRecord({OLD_NOTES, YES, NO, "My vault", "s3cret"});
  w.registerCategories({"x."});  // hand-edited: "x" would share its history folder
  w.startAndLogIn("s3cret");
  // Switches to the category as a user would; the category has no file yet.
  ASSERT_TRUE(w.view.userSelects(2));

  w.view.editor = "first";
  w.app.onCommand(main_form::TOOL_SAVE);  // nothing was there to keep
  EXPECT_EQ(w.dialogs.savedNotices, 1);
  EXPECT_TRUE(w.dialogs.boxes.empty());

  w.view.editor = "second";
  w.app.onCommand(main_form::TOOL_SAVE);  // "first" is kept nowhere now
  EXPECT_EQ(readCategoryFile(w.files, INC, "x.", KEY), "second");
  EXPECT_EQ(w.dialogs.boxes, std::vector<Box>{COPY_MISSED_BOX});
}

TEST(SaveCommand, TheBoxAboutAMissedCopyWaitsForASaveTheUserStarted) {
  const struct {
    const char* road;
    bool userWatches;
    std::function<void(TestedMainWindow&)> save;
  } cases[] = {
      {"switching away", true, [](TestedMainWindow& w) { ASSERT_TRUE(w.view.userSelects(0)); }},
      {"closing", true, [](TestedMainWindow& w) { ASSERT_TRUE(w.app.onClose()); }},
      {"the settings", true,
       [](TestedMainWindow& w) {
         w.dialogs.settingsUser.push_back([](SettingsSession& user) {
           user.window.typePasswords("s3cret", "s3cret");
           user.clickSave();
         });
         w.app.onCommand(main_form::TOOL_SETTINGS);
         EXPECT_TRUE(w.dialogs.timedNotices.empty());  // the box said it was saved
       }},
      {"the log-off", false, [](TestedMainWindow& w) { ASSERT_TRUE(w.app.onQueryEndSession()); }},
      {"the session lock", false,
       [](TestedMainWindow& w) { (void)w.app.onLockRequest(LockTrigger::Session, std::nullopt); }},
      {"the idle close", false,
       [](TestedMainWindow& w) {
         w.state.idleCloseFlag = YES;
         bool due = false;
         // Thirty ticks with 1000 passed to each; the close must be due by the last one.
         for (int i = 0; i < 30; ++i) due = w.app.onIdleTick(false, 1000);
         ASSERT_TRUE(due);
         EXPECT_EQ(w.app.onIdleClose(std::nullopt), LockStep::EndProgram);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    TestedMainWindow w;
    startWorking(w);
    w.view.currentItem = 2;
    ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, "old work notes", KEY));
    w.state.currentCategory = WORK;
    if (std::string(c.road) == "the settings") {
      // Without this the settings road would save the category; the settings write the reserved
      // notes to dat.dll, which also needs a snapshot under bak.
      w.view.currentItem = 0;  // the settings save the reserved notes with dat.dll
      w.state.currentCategory = std::string();
    }
    w.view.editor = "typed";
    // bak cannot be made, so every road misses the copy of the earlier version.
    w.files.unmakeable.insert(BAK);
    w.login.typed = {"s3cret"};  // the lock asks again

    c.save(w);

    EXPECT_EQ(w.view.statusBar, texts::SAVED_WITHOUT_COPY);
    EXPECT_EQ(w.dialogs.boxes, c.userWatches ? std::vector<Box>{COPY_MISSED_BOX} : std::vector<Box>{});
    // copyMissedTold follows the box. Saves the program starts on its own (log-off, session lock,
    // idle close) only set the status bar.
    EXPECT_EQ(w.state.copyMissedTold, c.userWatches);
  }
}

TEST(SaveCommand, UnreadableDatDllIsNotBackedUpEither) {
  TestedMainWindow w;
  startWorking(w);
  // An unreadable dat.dll makes the save fail, as in the failure cases, and no snapshot of it is
  // attempted either.
  w.files.unreadable.insert(DATA);
  w.view.editor = "new notes";
  w.app.onCommand(main_form::TOOL_SAVE);
  EXPECT_TRUE(w.files.listFiles(BAK).empty());
}

TEST(SaveCommand, ADamagedDatDllIsToldAtStartAndKeptApartBeforeTheFirstSave) {
  TestedMainWindow w;
  w.storeRecord({OLD_NOTES, YES, NO, "My vault", "s3cret"});
  // One byte cut off is enough for the start to treat dat.dll as damaged.
  w.files.files[DATA].pop_back();  // one byte cut off
  const std::string damaged = w.files.files.at(DATA);
  w.app.onCreate();
  w.login.typed = {"7"};  // the start hour opens it, as with no file at all
  ASSERT_TRUE(w.app.onFirstActivate());
  EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::DATA_FILE_DAMAGED),
                                                std::string(texts::NOTICE_CAPTION), BoxKind::Information}}));

  // Three saves within one second: the damaged file, then each version, all kept.
  std::vector<std::string> written;
  // The harness clock does not move, so all three saves share one timestamp.
  for (const char* notes : {"first", "second", "third"}) {
    w.view.editor = notes;
    w.app.onCommand(main_form::TOOL_SAVE);
    written.push_back(w.files.files.at(DATA));
  }
  // The first save keeps the damaged file under Damaged_. The second keeps the first save's file
  // as the plain Save_ name, and the third finds that name taken and adds _02. That makes three
  // files, with nothing lost.
  EXPECT_EQ(w.files.files.at(BAK + "\\Damaged_20240305_070809"), damaged);
  EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070809"), written[0]);
  EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070809_02"), written[1]);
  EXPECT_EQ(w.files.listFiles(BAK).size(), 3u);
  EXPECT_EQ(w.storedRecord()[0], "third");
  EXPECT_EQ(w.dialogs.savedNotices, 3);
}

TEST(SaveCommand, NoCurrentItemSavesToDatDllNeverToANamelessFile) {
  TestedMainWindow w;
  startWorking(w);
  // No tree item is current; the save falls back to dat.dll and must not build a category path
  // from an empty name.
  w.view.currentItem = -1;
  w.view.editor = "new notes";
  w.app.onCommand(main_form::TOOL_SAVE);
  EXPECT_EQ(w.storedRecord()[0], "new notes");
  EXPECT_FALSE(w.files.files.count(INC + "\\.dll"));
  EXPECT_EQ(w.dialogs.savedNotices, 1);
}

TEST(SaveCommand, EnterBesideThePasswordBoxDoesNothing) {
  TestedMainWindow w;
  startWorking(w);
  w.view.editor = "new notes";
  const auto before = w.files.files;
  // ENTER is handled as a command but saves nothing and shows nothing, even with edited notes.
  w.app.onCommand(main_form::ENTER);
  EXPECT_EQ(w.files.files, before);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.dialogs.savedNotices, 0);
}

}  // namespace
}  // namespace chengyu
