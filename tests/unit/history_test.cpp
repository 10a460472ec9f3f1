// The categories' history folders: copies named by the second and never
// overwritten, moved along on a rename without replacing anything, the
// longest path a name makes, and the clean-up of torn copies.
#include "history.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixed_clock.h"
#include "memory_file_system.h"
#include "snapshots.h"

namespace chengyu {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;
using Files = std::map<std::string, std::string>;

const std::string BAK = "C:\\run\\bak";
const std::string FILE_PATH = "C:\\run\\inc\\a.dll";
// The name a first copy gets at the fixed clock's second, 2024-03-05 07:08:09; later copies in
// that second add _02, _03 and so on.
const std::string STAMPED = "Save_20240305_070809";

// Path of `name` directly inside the history folder of `category`.
std::string in(const std::string& category, const std::string& name) {
  return categoryHistoryFolder(BAK, category) + "\\" + name;
}

// The files of the history folder of `category`, by name.
Files historyOf(MemoryFileSystem& files, const std::string& category) {
  Files history;
  // Names come from the listing and contents from the map, so every listed name must also be a
  // stored file.
  for (const std::string& name : files.listFiles(categoryHistoryFolder(BAK, category))) {
    history.emplace(name, files.files.at(in(category, name)));
  }
  return history;
}

TEST(CategoryHistoryPaths, LieBelowTheBackupFoldersCategoryFolder) {
  EXPECT_EQ(categoryHistoryFolder(BAK, "a"), "C:\\run\\bak\\\xB7\xD6\xC0\xE0\\a");
  // The longest name a copy can take is its temporary one with the widest suffix; the zero date
  // digits still have the width of a real stamp.
  EXPECT_EQ(longestCategoryHistoryPath(BAK, "a"), "C:\\run\\bak\\\xB7\xD6\xC0\xE0\\a\\Save_00000000_000000_99.~tmp");
}

// Names from a hand-edited registry that would make the history folder
// another folder: the backup folder itself, its 分类 folder, or the folder
// of the name Windows trims them to. None of them gets a copy or a move.
TEST(CategoryHistoryPaths, NamesThatWouldNameAnotherFolderHaveNone) {
  // True names keep their own folder: a leading space or an inner dot stays in the name. The false
  // ones would be resolved or trimmed by Windows into another folder: dot names, a trailing dot or
  // space, a backslash, the device name CON, and the empty name.
  const std::pair<std::string, bool> names[] = {
      {"a", true},      {" a", true},   {"a.b", true}, {"\xB9\xA4\xD7\xF7", true},  // 工作
      {".", false},     {"..", false},  {"a.", false}, {"a ", false},
      {"..\\x", false}, {"CON", false}, {"", false},
  };
  for (const auto& [name, has] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(hasHistoryFolder(name), has);
    // The empty name is only checked by hasHistoryFolder; every other refused name must also leave
    // each operation a no-op.
    if (has || name.empty()) continue;
    MemoryFileSystem files;
    FixedClock clock;
    files.files[FILE_PATH] = "sealed";
    EXPECT_EQ(keepCategoryHistory(files, clock, FILE_PATH, BAK, name), HistoryCopy::NotKept);
    EXPECT_EQ(moveIntoCategoryHistory(files, clock, FILE_PATH, BAK, name), HistoryCopy::NotKept);
    files.files[in("b", STAMPED)] = "b v1";
    // A Save_ file directly in the backup folder, where the history folder of ".." would resolve;
    // a move from that name must not carry it off.
    files.files[BAK + "\\" + STAMPED] = "main record";
    // The count is of files left behind; it is zero both ways because nothing is tried, and the
    // map below shows b's copy and the main record untouched.
    EXPECT_EQ(moveCategoryHistory(files, BAK, name, "b"), 0u);
    EXPECT_EQ(moveCategoryHistory(files, BAK, "b", name), 0u);
    EXPECT_EQ(files.files,
              (Files{{FILE_PATH, "sealed"}, {in("b", STAMPED), "b v1"}, {BAK + "\\" + STAMPED, "main record"}}));
  }
}

TEST(KeepCategoryHistory, CopiesTheFileOnDiskUnderTheFirstFreeNameOfItsSecond) {
  MemoryFileSystem files;
  FixedClock clock;
  // With no file on disk the answer is NoFile and nothing at all is written.
  EXPECT_EQ(keepCategoryHistory(files, clock, FILE_PATH, BAK, "a"), HistoryCopy::NoFile);
  EXPECT_TRUE(files.files.empty());

  // All three copies fall in the clock's single second: the first takes the bare stamp, then _02
  // and _03, none overwriting another.
  for (const char* version : {"v1", "v2", "v3"}) {
    files.files[FILE_PATH] = version;
    EXPECT_EQ(keepCategoryHistory(files, clock, FILE_PATH, BAK, "a"), HistoryCopy::Kept);
  }
  EXPECT_EQ(historyOf(files, "a"), (Files{{STAMPED, "v1"}, {STAMPED + "_02", "v2"}, {STAMPED + "_03", "v3"}}));
  // Keeping copies leaves the file itself in place with its latest content.
  EXPECT_EQ(files.files.at(FILE_PATH), "v3");
  EXPECT_EQ(files.folders.count(categoryHistoryFolder(BAK, "a")), 1u);
}

TEST(KeepCategoryHistory, SaysWhenNoCopyWasMadeAndLeavesNothingBehind) {
  const struct {
    const char* why;
    void (*spoil)(MemoryFileSystem&);
  } cases[] = {
      {"the file cannot be read", [](MemoryFileSystem& f) { f.unreadable.insert(FILE_PATH); }},
      {"the disk is full",
       [](MemoryFileSystem& f) {
         // Writes to the temporary name come up short, so the copy fails part-way; the unchanged
         // map afterwards shows no torn temporary file is left.
         f.failOn = ".~tmp";
         f.shortWriteAfter = 1;
       }},
      {"every name of the second is taken",
       [](MemoryFileSystem& f) {
         // Takes every name the second can give, from the bare stamp up, so no free name remains.
         for (int n = 1; n <= MOST_COPIES_A_SECOND; ++n)
           f.files[in("a", backupName("Save_", "20240305_070809", n))] = "old";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryFileSystem files;
    FixedClock clock;
    files.files[FILE_PATH] = "notes";
    c.spoil(files);
    // Taken after spoiling, so it includes any pre-filled names; equality afterwards means nothing
    // was added or removed.
    const Files before = files.files;

    EXPECT_EQ(keepCategoryHistory(files, clock, FILE_PATH, BAK, "a"), HistoryCopy::NotKept);

    EXPECT_EQ(files.files, before);
  }
}

TEST(MoveIntoCategoryHistory, TakesTheFileOutOfItsPlaceOrLeavesItThere) {
  const struct {
    const char* what;
    void (*spoil)(MemoryFileSystem&);
    HistoryCopy answer;
    bool stays;  // the file is still at its place
    Files history;
  } cases[] = {
      {"moved", [](MemoryFileSystem&) {}, HistoryCopy::Kept, false, {{STAMPED + "_02", "notes"}}},
      {"moved on a full disk",
       [](MemoryFileSystem& f) { f.shortWriteAfter = 0; },
       HistoryCopy::Kept,
       false,
       {{STAMPED + "_02", "notes"}}},
      {"no file", [](MemoryFileSystem& f) { f.files.erase(FILE_PATH); }, HistoryCopy::NoFile, false, {}},
      {"it cannot move (another volume): copied, then removed",
       [](MemoryFileSystem& f) {
         // Every move of a path containing a.dll fails, so the file is copied into history and the
         // original is removed afterwards.
         f.failOn = "a.dll";
         f.moveBusyTimes = 1000;
       },
       HistoryCopy::Kept,
       false,
       {{STAMPED + "_02", "notes"}}},
      {"copied, but it cannot be removed",
       [](MemoryFileSystem& f) {
         f.failOn = "a.dll";
         f.moveBusyTimes = 1000;
         // Removal fails as well: the copy stays in history, yet the answer is NotKept and the
         // file remains, so both exist.
         f.removeBusyTimes = 1000;
       },
       HistoryCopy::NotKept,
       true,
       {{STAMPED + "_02", "notes"}}},
      {"neither moved nor copied",
       [](MemoryFileSystem& f) {
         f.moveBusyTimes = 1000;  // every path
       },
       HistoryCopy::NotKept,
       true,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    FixedClock clock;
    files.files[FILE_PATH] = "notes";
    // An earlier copy of the same second, so every copy kept here lands on _02 instead of the bare
    // stamp.
    files.files[in("a", STAMPED)] = "older";
    c.spoil(files);

    EXPECT_EQ(moveIntoCategoryHistory(files, clock, FILE_PATH, BAK, "a"), c.answer);

    EXPECT_EQ(files.files.count(FILE_PATH), c.stays ? 1u : 0u);
    Files history = c.history;
    // The earlier copy must come through every case untouched.
    history.emplace(STAMPED, "older");
    EXPECT_EQ(historyOf(files, "a"), history);
  }
}

TEST(MoveCategoryHistory, MovesEveryFileAndPutsATakenNameAfterItsOwnInItsSecond) {
  const struct {
    const char* what;
    Files from, to;  // the two folders before
    Files toAfter;   // the new folder after; the old one is empty
  } cases[] = {
      {"into no folder yet",
       {{STAMPED, "a1"}, {"Save_20240306_000000", "a2"}},
       {},
       {{STAMPED, "a1"}, {"Save_20240306_000000", "a2"}}},
      {"clashing with the first of a second",
       {{STAMPED, "a1"}, {STAMPED + "_02", "a2"}},
       {{STAMPED, "b1"}},
       {{STAMPED, "b1"}, {STAMPED + "_02", "a1"}, {STAMPED + "_03", "a2"}}},
      {"clashing with a suffix: the next free after its own",
       {{STAMPED + "_05", "a5"}},
       {{STAMPED, "b1"}, {STAMPED + "_05", "b5"}, {STAMPED + "_06", "b6"}},
       {{STAMPED, "b1"}, {STAMPED + "_05", "b5"}, {STAMPED + "_06", "b6"}, {STAMPED + "_07", "a5"}}},
      {"a name of another form that is free", {{"notes.txt", "x"}}, {}, {{"notes.txt", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    // Second case traced: a's bare stamp clashes with b's and takes _02, the first free after its
    // own; a's _02 then finds _02 taken and takes _03, so the bare name must move first.
    for (const auto& [name, bytes] : c.from) files.files[in("a", name)] = bytes;
    // Third case traced: _05 and _06 are taken in b, so a5 lands on _07, although _02 is free,
    // because the search starts after its own suffix.
    for (const auto& [name, bytes] : c.to) files.files[in("b", name)] = bytes;

    // No file is left behind, the old folder ends empty and the new folder is made when none
    // existed.
    EXPECT_EQ(moveCategoryHistory(files, BAK, "a", "b"), 0u);

    EXPECT_TRUE(historyOf(files, "a").empty());
    EXPECT_EQ(historyOf(files, "b"), c.toAfter);
    EXPECT_EQ(files.folders.count(categoryHistoryFolder(BAK, "b")), 1u);
  }
}

TEST(MoveCategoryHistory, AFileWithNoFreeNameStaysWhereItWas) {
  MemoryFileSystem files;
  // Fills b's second completely, so no Save_ name of that second has a free place in b.
  for (int n = 1; n <= MOST_COPIES_A_SECOND; ++n) files.files[in("b", backupName("Save_", "20240305_070809", n))] = "b";
  files.files[in("b", "notes.txt")] = "b's";
  // Its name is taken in b and the only later one, _99, is taken too, so this file stays in a.
  files.files[in("a", STAMPED + "_98")] = "a98";
  // A name of another form is never renamed, so its clash leaves it behind.
  files.files[in("a", "notes.txt")] = "a's";
  files.files[in("a", "Save_20240306_000000")] = "free";
  const std::size_t inB = files.listFiles(categoryHistoryFolder(BAK, "b")).size();

  // Two files stay behind and are counted; the one with a free name moves, and b gains just that
  // file.
  EXPECT_EQ(moveCategoryHistory(files, BAK, "a", "b"), 2u);

  EXPECT_EQ(historyOf(files, "a"), (Files{{STAMPED + "_98", "a98"}, {"notes.txt", "a's"}}));
  EXPECT_EQ(files.files.at(in("b", STAMPED + "_99")), "b");
  EXPECT_EQ(files.files.at(in("b", "notes.txt")), "b's");
  EXPECT_EQ(files.files.at(in("b", "Save_20240306_000000")), "free");
  EXPECT_EQ(files.listFiles(categoryHistoryFolder(BAK, "b")).size(), inB + 1);
}

TEST(MoveCategoryHistory, NothingMovesBetweenNamesOfOneFolderOrFromNoFolder) {
  MemoryFileSystem files;
  files.files[in("abc", STAMPED)] = "kept";
  const Files before = files.files;
  // Names that differ only in case name one folder on Windows, so nothing moves; a missing source
  // moves nothing and makes no destination folder.
  EXPECT_EQ(moveCategoryHistory(files, BAK, "abc", "ABC"), 0u);
  EXPECT_EQ(moveCategoryHistory(files, BAK, "none", "new"), 0u);
  EXPECT_EQ(files.files, before);
  EXPECT_TRUE(files.folders.empty());  // no empty folder made for "new"
}

TEST(RemoveLeftoverHistoryTemporaryFiles, CleansTheRootAndEachCategoryFolderOnly) {
  MemoryFileSystem files;
  const std::string root = categoryHistoryRoot(BAK);
  files.files[root + "\\Save_.~tmp"] = "torn";
  files.files[in("a", "Save_.~tmp")] = "torn";
  files.files[in("b", "Save_.~tmp")] = "torn";
  files.files[in("a", STAMPED)] = "kept";
  files.files[in("a", ".~tmp")] = "kept: no name before the suffix";
  files.files[BAK + "\\other\\x.~tmp"] = "not a history folder";
  files.files[in("a", "deeper\\x.~tmp")] = "not directly inside";
  // An empty category folder must not disturb the clean-up.
  files.folders.insert(categoryHistoryFolder(BAK, "empty"));

  removeLeftoverHistoryTemporaryFiles(files, BAK);

  // Torn temporaries directly in the root and in a and b are gone; a bare .~tmp, files outside the
  // history root and files one folder deeper remain.
  EXPECT_EQ(files.files, (testing::WipedFiles::Map{{in("a", STAMPED), "kept"},
                                                   {in("a", ".~tmp"), "kept: no name before the suffix"},
                                                   {BAK + "\\other\\x.~tmp", "not a history folder"},
                                                   {in("a", "deeper\\x.~tmp"), "not directly inside"}}));
}

}  // namespace
}  // namespace chengyu
