// The history window: opened for the tree's item once logged in, its list
// newest first with time and size, the preview, a restore that takes only the
// notes into the editor as one undo step and writes nothing, and the versions
// and categories that cannot be restored.
#include "history_window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cipher.h"
#include "history.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "read_category_file.h"
#include "snapshots.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

const std::string YES = std::string(TRUE_TEXT);
const std::string NO = std::string(FALSE_TEXT);
const std::string PASSWORD = "s3cret";
const std::string OLD_NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)
// Where copies of the WORK category's file go when it is replaced.
const std::string WORK_HISTORY = categoryHistoryFolder(BAK, WORK);
// Shown in a list line in place of the length when a copy cannot be read.
const std::string UNREADABLE(texts::HISTORY_UNREADABLE);

// One list line: the copy's time text, two spaces, then its length or the unreadable text.
std::string line(const std::string& time, const std::string& what) { return time + "  " + what; }
std::string sealedRecord(const StoreRecord& record) { return seal(joinStoreRecord(record), KEY); }

// Logged in with the reserved notes shown and one user category, 工作
// (tree item 2), whose file holds "work notes".
void startWorking(TestedMainWindow& w) {
  // Members in order: notes, bind flag, idle-close flag, title, password.
  w.storeRecord({OLD_NOTES, YES, NO, "My vault", PASSWORD});
  w.registerCategories({WORK});
  // Written straight to the category file without a history copy, so this category starts with an
  // empty history.
  ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, "work notes", KEY));
  w.startAndLogIn(PASSWORD);
}

// The one opening of the window, with the user's steps inside it.
const FakeHistoryView& openHistory(TestedMainWindow& w, std::function<void(HistorySession&)> user = {},
                                   int command = main_form::KEY_HISTORY) {
  // The user's steps are queued for the dialog to run while the window is open.
  if (user) w.dialogs.historyUser.push_back(std::move(user));
  const std::size_t before = w.dialogs.historyOpened.size();
  w.app.onCommand(command);
  // Exactly one window per command; a command that opens none fails here.
  EXPECT_EQ(w.dialogs.historyOpened.size(), before + 1);
  return w.dialogs.historyOpened.back();
}

TEST(LengthText, GroupsTheDigitsByThousands) {
  const std::pair<std::uint64_t, std::string> cases[] = {
      {0, "0"}, {8, "8"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"},
  };
  for (const auto& [characters, digits] : cases) {
    // Commas every three digits counted from the right, then a space and a unit suffix: 1234567
    // gives 1,234,567 and the suffix.
    EXPECT_EQ(lengthText(characters), digits + " \xD7\xD6");  // 字
  }
}

TEST(HistoryWindow, OpensFromTheMenuAndTheKeyOnlyOnceLoggedIn) {
  TestedMainWindow w;
  w.storeRecord({OLD_NOTES, YES, NO, "My vault", PASSWORD});
  w.app.onCreate();
  // Before login, neither the key nor the menu command opens the window.
  w.app.onCommand(main_form::KEY_HISTORY);
  w.app.onCommand(main_form::MENU_HISTORY);
  EXPECT_TRUE(w.dialogs.historyOpened.empty());

  w.login.typed = {PASSWORD};
  ASSERT_TRUE(w.app.onFirstActivate());
  openHistory(w, {}, main_form::KEY_HISTORY);
  // Once logged in, both commands open it, as openHistory checks.
  openHistory(w, {}, main_form::MENU_HISTORY);
}

TEST(HistoryWindow, ListsTheDefaultNotesSnapshotsNewestFirstAndPreviewsTheSelected) {
  TestedMainWindow w;
  startWorking(w);
  // Three saves, two of them within one second: each keeps the file before it.
  const std::pair<int, std::string> saves[] = {{10, "first"}, {10, "second"}, {11, "third"}};
  std::vector<std::string> kept;
  // Each save keeps the file it replaces: the original record at 07:08:10, "first" at 07:08:10_02
  // and "second" at 07:08:11.
  for (const auto& [second, notes] : saves) {
    w.clock.time.second = second;
    kept.push_back(w.files.files.at(DATA));
    w.view.editor = notes;
    w.app.onCommand(main_form::KEY_SAVE);
  }
  ASSERT_EQ(w.dialogs.savedNotices, 3);
  std::vector<std::string> previews;

  const FakeHistoryView& window = openHistory(w, [&](HistorySession& s) {
    // The newest copy is selected on opening, so the first preview is "second".
    previews.push_back(s.window.preview);
    EXPECT_TRUE(s.window.restoreEnabled);
    s.select(2);
    previews.push_back(s.window.preview);
    s.select(1);
    previews.push_back(s.window.preview);
  });

  // Lengths traced: "second" is 6 characters, "first" 5 and the original notes 17; the _02 copy
  // shows the same time text as the bare one.
  EXPECT_EQ(window.lines,
            (Lines{line("2024-03-05 07:08:11", lengthText(6)), line("2024-03-05 07:08:10", lengthText(5)),
                   // QQ: 12345, a line break, 密码: abc
                   line("2024-03-05 07:08:10", lengthText(9 + 1 + 7))}));
  EXPECT_EQ(previews, (std::vector<std::string>{"second", OLD_NOTES, "first"}));
  EXPECT_EQ(window.hint, texts::HISTORY_RESTORE_HINT);
  EXPECT_FALSE(window.closed);
  // Browsing and previewing change nothing in the editor.
  EXPECT_EQ(w.view.editor, "third");
}

TEST(HistoryWindow, RestoringAMainRecordTakesOnlyItsNotesAsOneUndoStepAndWritesNothing) {
  TestedMainWindow w;
  startWorking(w);
  // A snapshot from before the password, title and options changed.
  const std::string oldRecord = sealedRecord({"notes of last year", NO, YES, "Old title", "old password"});
  // The only copy in the history, so it is selected on opening and Restore acts on it.
  w.files.files[BAK + "\\Save_20230101_000000"] = oldRecord;
  w.view.editor = "typed since";
  const Files before = w.files.files;

  const FakeHistoryView& window = openHistory(w, [](HistorySession& s) { s.pressRestore(); });

  // "notes of last year" is 18 characters.
  EXPECT_EQ(window.lines, Lines{line("2023-01-01 00:00:00", lengthText(18))});
  EXPECT_TRUE(window.closed);
  EXPECT_EQ(w.view.editor, "notes of last year");
  // The replacement is one undo step; the title, password and flags in the state stay as they
  // were, and no file is written.
  EXPECT_EQ(w.view.undoSteps, 1);
  EXPECT_EQ(w.view.focus, Focus::Editor);
  EXPECT_EQ(w.files.files, before);
  EXPECT_EQ(w.state.password, PASSWORD);
  EXPECT_EQ(w.state.title, "My vault");
  EXPECT_EQ(w.state.bindFlag, YES);
  EXPECT_EQ(w.state.idleCloseFlag, NO);
  EXPECT_TRUE(w.dialogs.boxes.empty());

  // Saved as usual: the file it replaces is kept first.
  w.clock.time.second = 30;
  // The file the next save replaces, which must be kept at 07:08:30.
  const std::string current = w.files.files.at(DATA);
  w.app.onCommand(main_form::KEY_SAVE);
  // The bind flag written says what the files are: DES files, bound nowhere.
  EXPECT_EQ(w.storedRecord(), (Members{"notes of last year", NO, NO, "My vault", PASSWORD}));
  EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070830"), current);
}

TEST(HistoryWindow, UnreadableVersionsAreListedAsSuchAndNeverRestored) {
  TestedMainWindow w;
  startWorking(w);
  const std::string good = sealedRecord({"good notes", "", "", "", "pw1234"});
  w.files.files[BAK + "\\Damaged_20240305_070803"] = good;  // kept as damaged: never read back
  // Bytes that do not unseal.
  w.files.files[BAK + "\\Save_20240305_070802"] = "garbage!";
  w.files.files[BAK + "\\Save_20240305_070801"] = good;
  struct Seen {
    std::string preview, hint;
    bool enabled;
  };
  std::vector<Seen> seen;

  const FakeHistoryView& window = openHistory(w, [&](HistorySession& s) {
    for (const int index : {0, 1, 2}) {
      s.select(index);
      seen.push_back({s.window.preview, s.window.hint, s.window.restoreEnabled});
      if (index < 2) s.pressRestore();  // Enter presses the button even while disabled
    }
  });

  // Both bad copies show the unreadable text in place of a length; the good one is 10 characters.
  EXPECT_EQ(window.lines, (Lines{line("2024-03-05 07:08:03", UNREADABLE), line("2024-03-05 07:08:02", UNREADABLE),
                                 line("2024-03-05 07:08:01", lengthText(10))}));
  ASSERT_EQ(seen.size(), 3u);
  for (const int i : {0, 1}) {
    EXPECT_EQ(seen[i].preview, "");
    EXPECT_EQ(seen[i].hint, texts::HISTORY_UNREADABLE_HINT);
    EXPECT_FALSE(seen[i].enabled);
  }
  EXPECT_EQ(seen[2].preview, "good notes");
  EXPECT_EQ(seen[2].hint, texts::HISTORY_RESTORE_HINT);
  EXPECT_TRUE(seen[2].enabled);
  EXPECT_FALSE(window.closed);
  // Presses of Restore on the disabled entries did nothing: editor unchanged, no undo step, focus
  // elsewhere.
  EXPECT_EQ(w.view.editor, OLD_NOTES);
  EXPECT_EQ(w.view.undoSteps, 0);
  EXPECT_NE(w.view.focus, Focus::Editor);
}

TEST(HistoryWindow, AVersionDamagedSinceTheListingIsNotRestored) {
  TestedMainWindow w;
  startWorking(w);
  const std::string path = BAK + "\\Save_20240305_070801";
  w.files.files[path] = sealedRecord({"good notes", "", "", "", "pw1234"});

  const FakeHistoryView& window = openHistory(w, [&](HistorySession& s) {
    // Damaged after the list showed it as readable; Restore reads the file again and finds it bad.
    w.files.files[path] = "garbage!";
    s.pressRestore();
  });

  // The window stays open and turns that entry to the unreadable state.
  EXPECT_FALSE(window.closed);
  EXPECT_FALSE(window.restoreEnabled);
  EXPECT_EQ(window.hint, texts::HISTORY_UNREADABLE_HINT);
  EXPECT_EQ(window.preview, "");
  EXPECT_EQ(w.view.editor, OLD_NOTES);
}

TEST(HistoryWindow, AnEmptyHistorySaysSo) {
  const struct {
    const char* what;
    int item;
  } cases[] = {{"the default notes, never saved over", 0}, {"a category never replaced", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWorking(w);
    if (c.item != w.view.currentItem) ASSERT_TRUE(w.view.userSelects(c.item));

    const FakeHistoryView& window = openHistory(w, [](HistorySession& s) { s.pressRestore(); });

    EXPECT_TRUE(window.lines.empty());
    // An empty list shows the empty hint, keeps Restore disabled and ignores the press.
    EXPECT_EQ(window.hint, texts::HISTORY_EMPTY);
    EXPECT_FALSE(window.restoreEnabled);
    EXPECT_FALSE(window.closed);
    EXPECT_EQ(w.view.undoSteps, 0);
  }
}

TEST(HistoryWindow, ACategoryListsItsOwnFolderAndItsRestoreGoesIntoItsFile) {
  TestedMainWindow w;
  startWorking(w);
  // A main-record copy that must not appear, since a category lists only its own history folder.
  w.files.files[BAK + "\\Save_20240305_070805"] = sealedRecord({"default notes", "", "", "", "pw1234"});
  w.files.files[WORK_HISTORY + "\\Save_20240305_070801"] = seal("work, first", KEY);
  w.files.files[WORK_HISTORY + "\\Save_20240305_070802"] = "";  // empty notes
  w.files.files[WORK_HISTORY + "\\Save_20240305_070803"] = seal("work, third", KEY);
  ASSERT_TRUE(w.view.userSelects(2));
  ASSERT_EQ(w.view.editor, "work notes");
  std::vector<std::string> previews;

  const FakeHistoryView& window = openHistory(w, [&](HistorySession& s) {
    previews.push_back(s.window.preview);
    s.select(1);
    previews.push_back(s.window.preview);
    s.select(2);
    s.pressRestore();
  });

  // Newest first: "work, third" and "work, first" are 11 characters each, the empty copy 0.
  EXPECT_EQ(window.lines, (Lines{line("2024-03-05 07:08:03", lengthText(11)),
                                 line("2024-03-05 07:08:02", lengthText(0)),
                                 line("2024-03-05 07:08:01", lengthText(11))}));
  // Opening previews the newest copy; selecting index 1 previews the empty one.
  EXPECT_EQ(previews, (std::vector<std::string>{"work, third", ""}));
  EXPECT_TRUE(window.closed);
  EXPECT_EQ(w.view.editor, "work, first");
  // Restore fills only the editor; the category file keeps its content until the next save writes
  // it.
  EXPECT_EQ(readCategoryFile(w.files, INC, WORK, KEY), "work notes");

  w.app.onCommand(main_form::KEY_SAVE);
  EXPECT_EQ(readCategoryFile(w.files, INC, WORK, KEY), "work, first");
}

TEST(HistoryWindow, ADamagedCategoryShowsItsHistoryButRestoresNothing) {
  TestedMainWindow w;
  startWorking(w);
  // A category file that cannot be read opens read-only in the editor.
  w.files.files[categoryFilePath(INC, WORK)] = "garbage!";
  w.files.files[WORK_HISTORY + "\\Save_20240305_070801"] = seal("work, first", KEY);
  ASSERT_TRUE(w.view.userSelects(2));
  ASSERT_TRUE(w.view.editorReadOnly);
  const Files before = w.files.files;

  const FakeHistoryView& window = openHistory(w, [](HistorySession& s) { s.pressRestore(); });

  EXPECT_EQ(window.lines.size(), 1u);
  EXPECT_EQ(window.preview, "work, first");  // it can still be copied from there
  EXPECT_FALSE(window.restoreEnabled);
  // Restore stays disabled with the damaged hint, and the map below shows no file written.
  EXPECT_EQ(window.hint, texts::HISTORY_DAMAGED_HINT);
  EXPECT_FALSE(window.closed);
  EXPECT_EQ(w.view.undoSteps, 0);
  EXPECT_EQ(w.files.files, before);
}

TEST(HistoryWindow, AListedNameThatIsNoFileOfItsOwnMakesNoPath) {
  // A name that would climb out of the category folder if made part of a path.
  const std::string name = "..\\victim";
  TestedMainWindow w;
  w.storeRecord({OLD_NOTES, "", "", "", PASSWORD});
  // The CONFIG file lists that name under [type], making it the tree's item 2.
  w.files.files[CONFIG] = "[type]\r\n" + name + "=" + name + "\r\n";
  // Where the name would lead if a path were made of it.
  w.files.files[categoryHistoryFolder(BAK, name) + "\\Save_20240305_070801"] = seal("not its notes", KEY);
  w.startAndLogIn(PASSWORD);
  ASSERT_TRUE(w.view.userSelects(2));

  const FakeHistoryView& window = openHistory(w, [](HistorySession& s) { s.pressRestore(); });

  // An empty list and the no-file hint: the copy placed where the name would lead is never
  // reached.
  EXPECT_TRUE(window.lines.empty());
  EXPECT_EQ(window.hint, texts::HISTORY_NO_FILE_HINT);
  EXPECT_FALSE(window.restoreEnabled);
  EXPECT_EQ(w.view.undoSteps, 0);
}

}  // namespace
}  // namespace chengyu
