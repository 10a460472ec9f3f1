// From start to work: the creation handler's paths, folders, password and
// lock, then the first activation with its login, tree, caption and focus.
#include "startup.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "main_window_harness.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

// The notes stored in dat.dll by several cases; with a line break and two-byte characters, the
// editor and the default content can be compared byte for byte.
const std::string NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)

// onCreate removes the .~tmp leftovers in inc, in bak and in the categories' history folders at
// both depths, and keeps every other file; comparing the whole file map also catches any file that
// creation writes.
TEST(StartUp, CreationSetsThePathsMakesTheFoldersAndLocksTheWindow) {
  TestedMainWindow w;
  w.files.files[INC + "\\dat.dll.~tmp"] = "torn";
  w.files.files[BAK + "\\Save_20240101_000000.~tmp"] = "torn";
  w.files.files[INC + "\\a.dll"] = "kept";
  w.files.files[BAK + "\\Save_20240101_000000"] = "kept";
  // The same in the categories' history folders (分类\工作).
  const std::string history = BAK + "\\\xB7\xD6\xC0\xE0";
  w.files.files[history + "\\\xB9\xA4\xD7\xF7\\Save_.~tmp"] = "torn";
  w.files.files[history + "\\Save_.~tmp"] = "torn";
  w.files.files[history + "\\\xB9\xA4\xD7\xF7\\Save_20240101_000000"] = "kept";

  // Creation alone: no login runs, so the window must come out locked.
  w.app.onCreate();

  EXPECT_EQ(w.state.configPath, "C:\\run\\inc\\config.ini");
  EXPECT_EQ(w.state.dataPath, "C:\\run\\inc\\dat.dll");
  EXPECT_EQ(w.state.backupDir, "C:\\run\\bak");
  EXPECT_EQ(w.state.seal.desKey(), "q:\\");
  // Each folder is made with exactly one trailing backslash, as ensureDirectory does (tested at
  // the end).
  EXPECT_EQ(w.files.folders, (std::set<std::string>{"C:\\run\\bak\\", "C:\\run\\inc\\"}));
  EXPECT_EQ(w.files.files,
            (std::map<std::string, std::string>{{INC + "\\a.dll", "kept"},
                                                {BAK + "\\Save_20240101_000000", "kept"},
                                                {history + "\\\xB9\xA4\xD7\xF7\\Save_20240101_000000", "kept"}}));

  // The editor's font is set at creation, although the editor stays disabled and empty.
  EXPECT_EQ(w.view.format, (RecordedFormat{std::string(texts::FONT_YAHEI), 11, false}));
  EXPECT_FALSE(w.view.editorEnabled);
  // The cover is placed at the origin, 760 wide and 584 high, and is shown until a login succeeds.
  EXPECT_EQ(w.view.coverPlace, (std::array{0, 0, 760, 584}));
  EXPECT_TRUE(w.view.coverVisible);
  EXPECT_EQ(w.view.caption, texts::CAPTION_LOCKED);
  EXPECT_TRUE(w.view.editor.empty());
}

// With no stored record the password is the start hour as plain decimal text; a stored fifth
// member replaces it.
TEST(StartUp, PasswordIsTheStartHourUnlessOneIsStored) {
  const struct {
    int hour;
    std::optional<std::string> stored;
    const char* password;
  } cases[] = {
      {0, std::nullopt, "0"},
      {9, std::nullopt, "9"},  // no leading zero
      {23, std::nullopt, "23"},
      {7, "s3cret", "s3cret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    TestedMainWindow w;
    w.clock.time.hour = c.hour;
    // The fields run content, bind flag, idle-close flag, title, password, so the stored value
    // goes into the fifth.
    if (c.stored) w.storeRecord({NOTES, "", "", "", *c.stored});
    w.app.onCreate();
    EXPECT_EQ(w.state.password, c.password);
  }
}

// Five attempts: four wrong ones, each compared exactly as typed, then the right one.
TEST(StartUp, WrongPasswordsKeepTheLockAndTheRightOneOpensTheNotes) {
  TestedMainWindow w;
  w.storeRecord({NOTES, "", "", "", "s3cret"});
  w.registerCategories({WORK, "email"});
  w.app.onCreate();
  const auto filesBefore = w.files.files;
  // A blank, the letter case and an empty box all count.
  w.login.typed = {"S3cret", "s3cret ", "", std::nullopt, "s3cret"};
  // Runs after each wrong attempt. No notes may reach the state or the view yet, the typed text is
  // already wiped, and the tree holds only its two reserved items, so the registered categories
  // are listed only after the right password.
  w.login.afterWrongPassword = [&w] {
    SCOPED_TRACE(w.login.attempts.size());
    EXPECT_TRUE(w.state.enteredPassword.empty());  // wiped once checked
    EXPECT_EQ(w.state.password, "s3cret");
    EXPECT_TRUE(w.state.defaultContent.empty());
    EXPECT_FALSE(w.view.editorEnabled);
    EXPECT_TRUE(w.view.coverVisible);
    EXPECT_TRUE(w.view.editor.empty());
    EXPECT_EQ(w.view.caption, texts::CAPTION_LOCKED);
    EXPECT_EQ(w.view.tree.size(), 2u);
    EXPECT_EQ(w.login.attempts.back().closeLaterCalls, 0);
  };

  // True once the right password is in; the dialog's closeLater is called exactly once, and only
  // on that attempt.
  ASSERT_TRUE(w.app.onFirstActivate());

  EXPECT_EQ(w.login.attempts.size(), 5u);
  EXPECT_EQ(w.login.attempts.back().closeLaterCalls, 1);
  EXPECT_EQ(w.state.defaultContent, NOTES);
  EXPECT_EQ(w.view.editor, NOTES);
  EXPECT_TRUE(w.view.editorEnabled);
  EXPECT_FALSE(w.view.coverVisible);
  // The root carries -1; the default item and the two registered categories carry 0 and follow in
  // the order they were registered.
  EXPECT_EQ(w.view.tree, (std::vector<TreeItem>{{std::string(texts::CATEGORY_ROOT), -1},
                                                {std::string(texts::CATEGORY_DEFAULT), 0},
                                                {WORK, 0},
                                                {"email", 0}}));
  EXPECT_EQ(w.view.caption, texts::CAPTION_DEFAULT);
  // EXPECT_GE allows the window to be activated more than once during the login.
  EXPECT_GE(w.view.activations, 1);
  EXPECT_EQ(w.view.focus, Focus::SearchBox);
  // Compared with the map taken right after creation, so only writes made by the login would show.
  EXPECT_EQ(w.files.files, filesBefore);  // a login writes nothing
}

// An empty stored title falls back to the default caption; any other title is shown unchanged,
// two-byte characters included.
TEST(StartUp, CaptionIsTheStoredTitleOrTheDefaultOne) {
  const struct {
    std::string title;
    std::string_view caption;
  } cases[] = {
      {"", texts::CAPTION_DEFAULT}, {"My \xC3\xDC\xC2\xEB", "My \xC3\xDC\xC2\xEB"},  // 密码
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TestedMainWindow w;
    w.storeRecord({NOTES, "", "", c.title, "s3cret"});
    w.startAndLogIn("s3cret");
    EXPECT_EQ(w.view.caption, c.caption);
  }
}

TEST(StartUp, FirstStartInAnEmptyFolderLogsInWithTheStartHour) {
  TestedMainWindow w;
  // "7" works only because no record is stored and the harness clock's hour, left untouched, is 7.
  w.startAndLogIn("7");
  EXPECT_EQ(w.view.treeTexts(),
            (std::vector<std::string>{std::string(texts::CATEGORY_ROOT), std::string(texts::CATEGORY_DEFAULT)}));
  EXPECT_TRUE(w.view.editor.empty());
  EXPECT_EQ(w.view.caption, texts::CAPTION_DEFAULT);
  // Creation makes folders only, so with no record the file map stays empty after the login.
  EXPECT_TRUE(w.files.files.empty());
}

TEST(StartUp, CancelledLoginEndsWithoutWritingAnything) {
  TestedMainWindow w;
  w.storeRecord({NOTES, "", "", "", "s3cret"});
  w.app.onCreate();
  const auto before = w.files.files;
  // The one typed entry is wrong; after it the login ends cancelled and onFirstActivate returns
  // false.
  w.login.typed = {"wrong"};

  EXPECT_FALSE(w.app.onFirstActivate());

  EXPECT_EQ(w.files.files, before);
  // No message box and no saved notice: a cancelled login neither saves nor reports anything.
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.dialogs.savedNotices, 0);
  EXPECT_FALSE(w.view.editorEnabled);
}

// The data folder is held from the moment inc exists, before anything in
// it or in bak is touched; a folder another copy holds stops the start-up
// there, and a lock that cannot be made (read-only media) stops nothing.
TEST(StartUp, HoldsTheDataFolderFirstAndStopsWhenAnotherCopyOwnsIt) {
  const struct {
    FolderLockResult answer;
    bool goesOn;
  } cases[] = {
      {FolderLockResult::Held, true},
      {FolderLockResult::Unavailable, true},
      {FolderLockResult::OwnedElsewhere, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    TestedMainWindow w;
    w.storeRecord({NOTES, "", "", "", "s3cret"});
    w.files.files[INC + "\\dat.dll.~tmp"] = "torn";
    w.files.files[BAK + "\\Save_20240101_000000.~tmp"] = "torn";
    const auto before = w.files.files;
    w.folderLock.answer = c.answer;
    // Runs when the lock is taken: both folders exist by then, but no leftover has been removed
    // yet.
    w.folderLock.onTake = [&w, &before] {
      EXPECT_EQ(w.files.folders, (std::set<std::string>{BAK + "\\", INC + "\\"}));
      EXPECT_EQ(w.files.files, before);
    };

    w.app.onCreate();

    // Exactly one lock file, inside inc, is taken whatever the answer.
    EXPECT_EQ(w.folderLock.taken, std::vector<std::string>{INC + "\\ChengyuNotebook.lock"});
    EXPECT_EQ(w.app.folderOwnedElsewhere(), !c.goesOn);
    if (c.goesOn) {
      EXPECT_EQ(w.state.password, "s3cret");
      EXPECT_EQ(w.files.files.count(INC + "\\dat.dll.~tmp"), 0u);
      EXPECT_EQ(w.files.files.count(BAK + "\\Save_20240101_000000.~tmp"), 0u);
    } else {
      EXPECT_EQ(w.files.files, before);       // no leftover cleaned up
      EXPECT_TRUE(w.state.password.empty());  // dat.dll not read
      // The seal key is not set either: creation stops right after the lock.
      EXPECT_TRUE(w.state.seal.desKey().empty());
    }
  }
}

// The backslash is added only when it is missing, so a path that already ends in one keeps a
// single backslash.
TEST(EnsureDirectory, AddsExactlyOneTrailingBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\run\\bak", "C:\\run\\bak\\"},
      {"C:\\run\\bak\\", "C:\\run\\bak\\"},
  };
  for (const auto& [path, made] : cases) {
    MemoryFileSystem files;
    EXPECT_TRUE(ensureDirectory(files, path));
    EXPECT_EQ(files.folders, (std::set<std::string>{made}));
  }
}

}  // namespace
}  // namespace chengyu
