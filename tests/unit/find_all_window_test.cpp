// The find-all window: every item of the tree searched in tree order (the
// default notes, then each category's file, the item shown in its unsaved
// text), whole characters only with letter case counting, one line per
// match cut around it, unreadable files listed, the search in slices that
// start over, stop and cap, and 转到(&G) landing on the match as a click
// would, or not at all when the click's switch is refused.
#include "find_all_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main_form.h"
#include "main_window_harness.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;
using Categories = std::vector<std::pair<std::string, std::string>>;  // name and notes, GBK

// Written as the record's second and third fields by startWith and by the first test.
const std::string NO = std::string(FALSE_TEXT);
// The same text is stored as the record's fifth field and typed at login, so startAndLogIn gets
// past the login window.
const std::string PASSWORD = "s3cret";
// The needle most cases search for, and also the word planted in the notes so that matches can be
// counted.
const std::string PIN = "PIN";

// Texts written as a person reads them, compared as the GBK the program holds.
std::string g(std::string_view utf8) { return gbkFromUtf8(utf8); }

// Logged in over dat.dll holding `defaultNotes` and the categories, each
// saved in its file (a name with no file of its own has none), in the tree
// from item 2 on; the default notes shown.
void startWith(TestedMainWindow& w, const std::string& defaultNotes, const Categories& categories = {}) {
  // The record's first field holds the default notes, which the search lists first, under 默认分类.
  w.storeRecord({defaultNotes, NO, NO, "", PASSWORD});
  std::vector<std::string> names;
  for (const auto& [name, notes] : categories) {
    names.push_back(name);
    // ASSERT_TRUE in a void helper returns from startWith on failure, so the categories are not
    // registered and no login takes place. A name such as "dat" is still registered below, but no
    // file is written for it.
    if (isOwnCategoryFileName(name)) ASSERT_TRUE(writeCategoryFile(w.files, INC, name, notes, KEY));
  }
  // The registration order is the tree order, so the list follows it: item 2 is the first name,
  // item 3 the second, and so on.
  w.registerCategories(names);
  w.startAndLogIn(PASSWORD);
}

// One opening of the window from Ctrl+Shift+F, with the user's steps in it.
const FakeFindAllView& findAll(TestedMainWindow& w, std::function<void(FindAllSession&)> user = {}) {
  // Pushed before the command runs, so the steps are in place when the window opens; with no steps
  // the window opens and shuts untouched.
  if (user) w.dialogs.findAllUser.push_back(std::move(user));
  const std::size_t before = w.dialogs.findAllOpened.size();
  w.app.onCommand(main_form::KEY_FIND_ALL);
  // Exactly one opening per call; a command that opens nothing leaves the count unchanged and
  // fails here.
  EXPECT_EQ(w.dialogs.findAllOpened.size(), before + 1);
  // The newest opening is this call's window, still readable after it closes, with the last list
  // and status it showed.
  return w.dialogs.findAllOpened.back();
}

// The user types `text`, presses 查找(&F) and waits for the search to end;
// then does `then`.
std::function<void(FindAllSession&)> searchFor(std::string text, std::function<void(FindAllSession&)> then = {}) {
  // Both values are captured by copy because the lambda runs later, inside the window, after
  // searchFor has returned.
  return [text, then](FindAllSession& s) {
    s.type(text);
    s.pressFind();
    // Runs the slices until the search ends, so `then` sees the finished list, for example when it
    // picks a line with goTo.
    s.tickToTheEnd();
    if (then) then(s);
  };
}

// The total counts the default notes as one item. For example, status(4, 4, 4) covers the default
// notes and three categories, with four matches.
std::string status(int searched, int total, int found) {
  return g("已查找 ") + std::to_string(searched) + "/" + std::to_string(total) + g(" 个分类，找到 ") +
         std::to_string(found) + g(" 处");
}

// A line of the list: "[name] 第 N 行：text".
std::string line(std::string_view nameUtf8, int number, std::string_view textGbk) {
  // The name is converted from UTF-8, but the text is passed through as given, so callers give it
  // already in GBK.
  return "[" + g(nameUtf8) + g("] 第 ") + std::to_string(number) + g(" 行：") + std::string(textGbk);
}

TEST(FindAll, OpensOnlyUnlockedOfferingTheSelectionsFirstLineElseTheSearchText) {
  TestedMainWindow w;
  w.storeRecord({"abc\r\nPIN 1234", NO, NO, "", PASSWORD});
  w.app.onCreate();
  w.app.onCommand(main_form::KEY_FIND_ALL);
  // Before login, Ctrl+Shift+F opens no window.
  EXPECT_TRUE(w.dialogs.findAllOpened.empty());
  w.login.typed = {PASSWORD};
  ASSERT_TRUE(w.app.onFirstActivate());

  const struct {
    const char* what;
    TextRange selection;
    std::string offered;
  } cases[] = {
      {"the selection's first line", {1, 6}, "bc"},  // b c CR-LF P I
      {"no selection: the search box", {4, 4}, g("密码")},
      {"a selection starting with a line break: the search box", {3, 6}, g("密码")},
      {"a selection within a line", {4, 7}, "PIN"},
  };
  w.view.searchText = g("密码");
  // Each CR-LF counts as one position. In "abc\r\nPIN 1234", {4, 7} is P I N, while {3, 6} starts
  // on the break, so its first line is empty and the search box text is offered instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.view.selection = c.selection;
    const FakeFindAllView& window = findAll(w);
    EXPECT_EQ(window.searchBox, c.offered);
    // Every opening starts with an empty list and 转到(&G) off, whatever an earlier opening showed.
    EXPECT_FALSE(window.goToEnabled);
    EXPECT_TRUE(window.lines.empty());
  }
}

TEST(FindAll, ListsEveryMatchInTreeOrderAcrossLineBreaksAndChineseAndWritesNothing) {
  TestedMainWindow w;
  startWith(w, g("QQ 12345\r\n密码 PIN 0000"),
            {{g("工作"), g("first line\r\n\r\n工作 PIN 4321\nend")},
             {g("生活"), "nothing here"},
             {g("银行"), g("卡号 6222\r\nPIN 8888 PIN 9999")}});
  const auto before = w.files.files;

  const FakeFindAllView& window = findAll(w, searchFor(PIN));

  EXPECT_EQ(window.lines, (Lines{line("默认分类", 2, g("密码 PIN 0000")), line("工作", 3, g("工作 PIN 4321")),
                                 line("银行", 2, "PIN 8888 PIN 9999"), line("银行", 2, "PIN 8888 PIN 9999")}));
  EXPECT_EQ(window.status, status(4, 4, 4));
  EXPECT_FALSE(window.ticking);
  EXPECT_FALSE(window.closed);
  // The search only reads: no file changes, no message box appears and the tree stays on the
  // default notes.
  EXPECT_EQ(w.files.files, before);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.view.currentItem, 0);
}

// Each case: the default notes and what is looked for, and the matches.
TEST(FindAll, MatchesWholeCharactersOnlyWithLetterCaseCounting) {
  const struct {
    const char* what;
    std::string notes;
    std::string needle;
    int matches;
  } cases[] = {
      {"a trail byte that looks like a letter", "\x81\x41 x", "A", 0},
      {"the same letter standing alone", "\x81\x41" "A", "A", 1},
      {"bytes across two characters", "\xC4\xE3\xBA\xC3", "\xE3\xBA", 0},  // 你好
      {"a whole Chinese character", g("你好你"), g("你"), 2},
      {"another letter case", "pin Pin PIN", "PIN", 1},
      {"across a line break, never", "PI\r\nN", "PIN", 0},
      {"matches side by side do not overlap", "aaaa", "aa", 2},
  };
  // The cases trace as follows. 0x81 0x41 is read as one character, so its second byte is never a
  // standalone "A". After a match the search resumes past it, so "aaaa" gives matches at 0 and 2,
  // not at 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWith(w, c.notes);
    EXPECT_EQ(findAll(w, searchFor(c.needle)).lines.size(), static_cast<std::size_t>(c.matches));
  }
}

TEST(FindAll, ALineShowsSixtyCharactersAroundTheMatchCutWhereCut) {
  const std::string cut = g("…");
  const auto times = [](int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string han = g("汉"), zi = g("字");
  // The room is sixty characters. For 100 a + PIN + 100 b, the 57 left over split into 28 before
  // and 29 after, with "…" on each cut side. Room unused at one end goes to the other: "xx" + PIN
  // + 55 b. A 70-character match is itself cut to 60.
  const struct {
    const char* what;
    std::string line;
    std::string needle;
    std::string shown;
  } cases[] = {
      {"a short line whole", "my PIN is 1234", PIN, "my PIN is 1234"},
      {"sixty characters whole", times(30, "a") + PIN + times(27, "b"), PIN, times(30, "a") + PIN + times(27, "b")},
      {"half the room on each side", times(100, "a") + PIN + times(100, "b"), PIN,
       cut + times(28, "a") + PIN + times(29, "b") + cut},
      {"near the start, the room after", "xx" + PIN + times(100, "b"), PIN, "xx" + PIN + times(55, "b") + cut},
      {"near the end, the room before", times(100, "a") + PIN + "yy", PIN, cut + times(55, "a") + PIN + "yy"},
      {"Chinese counts characters, never half of one", times(40, han) + PIN + times(40, zi), PIN,
       cut + times(28, han) + PIN + times(29, zi) + cut},
      {"a match longer than the room", "a" + times(70, "x") + "b", times(70, "x"), cut + times(60, "x") + cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWith(w, "first\r\n" + c.line + "\r\nlast");
    EXPECT_EQ(findAll(w, searchFor(c.needle)).lines, Lines{line("默认分类", 2, c.shown)});
  }
}

TEST(FindAll, SearchesTheShownItemInItsUnsavedTextAndListsAnUnreadableFileOnce) {
  TestedMainWindow w;
  startWith(w, "default PIN",
            {{g("工作"), "saved PIN"}, {g("银行"), ""}, {"dat", "PIN, but dat.dll is no file of its own"}, {g("生活"), "PIN"}});
  // Text that is not a sealed file makes the reading of 银行 fail, and it is then listed once as
  // unreadable.
  w.files.files[INC + "\\" + g("银行") + ".dll"] = "not sealed";
  ASSERT_TRUE(w.view.userSelects(2));
  // Item 2 (工作) is shown, so its editor text is searched instead of its saved "saved PIN".
  w.view.editor = "typed PIN, not saved";
  const auto before = w.files.files;

  const FakeFindAllView& window = findAll(w, searchFor(PIN));

  EXPECT_EQ(window.lines, (Lines{line("默认分类", 1, "default PIN"), line("工作", 1, "typed PIN, not saved"),
                                 "[" + g("银行") + g("] 无法读取"), line("生活", 1, "PIN")}));
  // The unreadable line is not counted as a match: 5 items searched, 3 found.
  EXPECT_EQ(window.status, status(5, 5, 3));
  EXPECT_EQ(w.files.files, before);
}

// A file another program holds is listed unreadable at once, not waited
// for; the shown notes are searched even when they hold a character GBK
// cannot (the editor gives it as "?").
TEST(FindAll, AHeldFileIsListedWithoutWaitingAndTheShownNotesAreSearchedWhateverTheyHold) {
  TestedMainWindow w;
  startWith(w, "default", {{g("工作"), "saved"}, {g("银行"), "PIN held"}});
  ASSERT_TRUE(w.view.userSelects(2));
  w.view.editor = "typed PIN ?";
  w.view.unholdable = true;
  w.files.failOn = g("银行") + ".dll";
  // 银行.dll answers busy far longer than any wait, so a search that retried would pause; paused
  // staying at 0 proves none happened.
  w.files.readBusyTimes = 1000;

  EXPECT_EQ(findAll(w, searchFor(PIN)).lines,
            (Lines{line("工作", 1, "typed PIN ?"), "[" + g("银行") + g("] 无法读取")}));
  EXPECT_EQ(w.files.paused.count(), 0);
}

TEST(FindAll, ReadsSealedFilesAndDesFilesAlike) {
  TestedMainWindow w;
  NotebookSeal seal(KEY);
  seal.attach(w.random, w.machine);
  KeyRing ring;
  // The ring is made with a small derivation cost and handed to the seal. The record and 工作 are
  // then written through the seal, while 生活 is written with KEY.
  ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD, PASSWORD, {}, w.machine, w.random, ring, KdfCost{64, 1, 1}),
            RingMade::Made);
  seal.protect(std::move(ring));
  ASSERT_EQ(writeStoreRecord(w.files, DATA, {"default PIN", "", "", "", PASSWORD}, seal), RecordWrite::Written);
  w.registerCategories({g("工作"), g("生活")});
  ASSERT_TRUE(writeCategoryFile(w.files, INC, g("工作"), "sealed PIN", seal));
  ASSERT_TRUE(writeCategoryFile(w.files, INC, g("生活"), "DES PIN", KEY));  // left from before the sealing
  w.startAndLogIn(PASSWORD);

  EXPECT_EQ(findAll(w, searchFor(PIN)).lines,
            (Lines{line("默认分类", 1, "default PIN"), line("工作", 1, "sealed PIN"), line("生活", 1, "DES PIN")}));
}

TEST(FindAll, AShownCategoryWhoseFileIsDamagedIsListedUnreadable) {
  TestedMainWindow w;
  startWith(w, "default", {{g("银行"), ""}});
  w.files.files[INC + "\\" + g("银行") + ".dll"] = "PIN, but not sealed";
  ASSERT_TRUE(w.view.userSelects(2));
  // The click on the damaged file left the editor read-only. The search lists 银行 as unreadable
  // rather than searching whatever the editor holds.
  ASSERT_TRUE(w.view.editorReadOnly);

  EXPECT_EQ(findAll(w, searchFor(PIN)).lines, Lines{"[" + g("银行") + g("] 无法读取")});
}

TEST(FindAll, GoToSavesTheShownNotesSwitchesAndSelectsTheMatch) {
  TestedMainWindow w;
  startWith(w, "QQ PIN", {{g("工作"), g("first line\r\n\r\n工作 PIN 4321\nend")}, {g("银行"), g("卡号\r\nPIN 1 PIN 2")}});
  w.view.editor = "QQ PIN, edited";

  const FakeFindAllView& window = findAll(w, searchFor(PIN, [](FindAllSession& s) { s.goTo(1); }));

  EXPECT_TRUE(window.closed);
  EXPECT_EQ(w.view.currentItem, 2);
  // Before the switch, the edited default notes are saved into the record's first field.
  EXPECT_EQ(w.storedRecord()[0], "QQ PIN, edited");  // saved as the click saves it
  EXPECT_EQ(w.view.editor, g("first line\r\n\r\n工作 PIN 4321\nend"));
  // "first line" 0-9, two line breaks 10 and 11, 工 作 and a blank 12-14.
  EXPECT_EQ(w.view.selected(), std::make_pair(15, 18));
  EXPECT_EQ(w.view.focus, Focus::Editor);

  // The second match of a line, in a category not shown: 卡 号, the break, "PIN 1 ".
  findAll(w, searchFor(PIN, [](FindAllSession& s) { s.goTo(3); }));
  EXPECT_EQ(w.view.currentItem, 3);
  EXPECT_EQ(w.view.selected(), std::make_pair(9, 12));
}

TEST(FindAll, GoToAMatchInTheShownNotesSelectsItWithoutSwitchingOrSaving) {
  TestedMainWindow w;
  startWith(w, "saved", {{g("工作"), "work"}});
  w.view.editor = "line\r\nthe PIN typed";
  const auto before = w.files.files;

  findAll(w, searchFor(PIN, [](FindAllSession& s) { s.goTo(0); }));

  EXPECT_EQ(w.view.currentItem, 0);
  EXPECT_EQ(w.view.editor, "line\r\nthe PIN typed");
  EXPECT_EQ(w.view.selected(), std::make_pair(9, 12));
  EXPECT_EQ(w.files.files, before);
  EXPECT_EQ(w.dialogs.savedNotices, 0);
}

TEST(FindAll, ARefusedSwitchShowsItsOwnMessageAndNothingElseHappens) {
  TestedMainWindow w;
  startWith(w, "default", {{g("工作"), "work"}, {g("银行"), "PIN"}});
  ASSERT_TRUE(w.view.userSelects(2));
  w.view.editor = "work, edited";
  w.view.selection = {1, 2};
  w.files.failOn = ".dll";
  w.files.replaceFails = true;

  findAll(w, searchFor(PIN, [](FindAllSession& s) { s.goTo(0); }));

  EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::SAVE_FAILED), std::string(texts::NOTICE_CAPTION),
                                                BoxKind::Information}}));
  // After the refusal the item, the typed text and the selection are all as they were before goTo.
  EXPECT_EQ(w.view.currentItem, 2);
  EXPECT_EQ(w.view.editor, "work, edited");
  EXPECT_EQ(w.view.selected(), std::make_pair(1, 2));
}

TEST(FindAll, GoToAnUnreadableLineSwitchesToItsCategoryAsAClickDoes) {
  TestedMainWindow w;
  startWith(w, "default", {{g("银行"), ""}});
  w.files.files[INC + "\\" + g("银行") + ".dll"] = "not sealed";

  findAll(w, searchFor(PIN, [](FindAllSession& s) { s.goTo(0); }));

  EXPECT_EQ(w.view.currentItem, 2);
  EXPECT_TRUE(w.view.editorReadOnly);
  ASSERT_EQ(w.dialogs.boxes.size(), 1u);  // the click's word on the damaged file
  EXPECT_NE(w.dialogs.boxes[0].text.find(g("无法读取")), std::string::npos);
}

TEST(FindAll, RunsInSlicesListingAsItFindsAndClosingStopsIt) {
  TestedMainWindow w;
  Categories categories;
  for (int i = 0; i < 30; ++i) categories.push_back({"c" + std::to_string(i), "the PIN " + std::to_string(i)});
  startWith(w, "default", categories);
  // Each reading advances the clock by 10 ms, so a slice covers only some of the 31 items before
  // it yields.
  w.clock.msPerReading = 10;  // each file read takes a while
  std::vector<std::size_t> shown;
  std::vector<std::string> statuses;

  const FakeFindAllView& window = findAll(w, [&](FindAllSession& s) {
    s.type(PIN);
    s.pressFind();
    shown.push_back(s.window.lines.size());
    statuses.push_back(s.window.status);
    EXPECT_TRUE(s.window.ticking);
    s.tick();
    shown.push_back(s.window.lines.size());
    s.close();
  });

  // The first count is taken right after 查找(&F), and the second after one more tick.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GT(shown[0], 0u);
  EXPECT_GT(shown[1], shown[0]);
  EXPECT_LT(shown[1], 30u);
  // The default notes ("default") hold no PIN, and each category holds one, so searched is always
  // found + 1.
  EXPECT_EQ(statuses[0], status(static_cast<int>(shown[0]) + 1, 31, static_cast<int>(shown[0])));
  // Closed halfway, with what was found until then.
  EXPECT_EQ(window.lines.size(), shown[1]);
  EXPECT_EQ(window.lines[0], line("c0", 1, "the PIN 0"));
  EXPECT_EQ(window.status, status(static_cast<int>(shown[1]) + 1, 31, static_cast<int>(shown[1])));
  // Only one run of ticks was started, and closing stopped it with the list kept as it stood.
  EXPECT_EQ(window.ticksStarted, 1);
}

TEST(FindAll, ASecondFindStartsOver) {
  TestedMainWindow w;
  Categories categories;
  for (int i = 0; i < 10; ++i) categories.push_back({"c" + std::to_string(i), "PIN and QQ"});
  startWith(w, "default", categories);
  w.clock.msPerReading = 10;

  const FakeFindAllView& window = findAll(w, [&](FindAllSession& s) {
    s.type(PIN);
    s.pressFind();
    s.select(0);
    EXPECT_TRUE(s.window.goToEnabled);
    s.type("QQ");
    s.pressFind();
    EXPECT_FALSE(s.window.goToEnabled);
    // The second 查找(&F) drops the selection and turns off 转到(&G) before any slice runs.
    EXPECT_EQ(s.window.selected, -1);
    s.tickToTheEnd();
  });

  // Ten lines, not twenty, show the PIN results were discarded; both searches list the same text.
  ASSERT_EQ(window.lines.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(window.lines[i], line("c" + std::to_string(i), 1, "PIN and QQ"));
  EXPECT_EQ(window.status, status(11, 11, 10));
}

TEST(FindAll, ListsAThousandMatchesAtMostAndSaysSo) {
  const auto lines = [](int n) {
    std::string notes;
    for (int i = 0; i < n; ++i) notes += "PIN\r\n";
    return notes;
  };
  const struct {
    int inFirst, inSecond;
    std::size_t listed;
    std::string status;
  } cases[] = {
      {600, 400, 1000, status(3, 3, 1000)},
      {1200, 1, 1000, g("已查找 2/3 个分类，只显示前 1000 处")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inFirst);
    TestedMainWindow w;
    startWith(w, "default", {{"first", lines(c.inFirst)}, {"second", lines(c.inSecond)}});
    const FakeFindAllView& window = findAll(w, searchFor(PIN));
    EXPECT_EQ(window.lines.size(), c.listed);
    EXPECT_EQ(window.lines.back(), line(c.inFirst > 1000 ? "first" : "second", c.inFirst > 1000 ? 1000 : 400, PIN));
    EXPECT_EQ(window.status, c.status);
    EXPECT_FALSE(window.ticking);
  }
}

TEST(FindAll, NothingTypedOrTextTheNotesCannotHoldIsSaidAndSearchesNothing) {
  TestedMainWindow w;
  startWith(w, "PIN");
  const FakeFindAllView& empty = findAll(w, searchFor(""));
  EXPECT_EQ(empty.status, texts::FIND_ALL_NOTHING_TYPED);
  EXPECT_TRUE(empty.lines.empty());

  const FakeFindAllView& unholdable = findAll(w, [](FindAllSession& s) {
    // Marks the search box as holding text the notes cannot hold, so 查找(&F) refuses at once.
    s.window.searchUnholdable = true;
    s.pressFind();
  });
  EXPECT_EQ(unholdable.status, texts::FIND_ALL_UNHOLDABLE);
  EXPECT_TRUE(unholdable.lines.empty());
  // Neither refusal starts the ticks, so nothing is searched.
  EXPECT_FALSE(unholdable.ticking);
}

TEST(FindAll, CtrlCCopiesTheLineThroughTheClipboardThatForgets) {
  TestedMainWindow w;
  startWith(w, g("密码 PIN 0000"));

  findAll(w, searchFor(PIN, [](FindAllSession& s) { s.copy(0); }));

  // The copied line reaches the clipboard as UTF-16 and is compared in GBK.
  ASSERT_TRUE(w.clipboard.text.has_value());
  EXPECT_EQ(gbkFromUtf16(*w.clipboard.text), line("默认分类", 1, g("密码 PIN 0000")));
  // The copy carries marks that keep it from being kept on the clipboard.
  EXPECT_TRUE(w.clipboard.privateMarks);
  EXPECT_EQ(w.view.statusBar, texts::CLIPBOARD_COPIED);
}

}  // namespace
}  // namespace chengyu
