// The category tree: filled from the registry at login; switching saves the
// category left (a refused or failed save keeps the user where they are) and
// shows the new one; the menu adds, renames and deletes user categories, and
// refuses names the files or the registry cannot keep.
#include "category_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "cipher.h"
#include "history.h"
#include "snapshots.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "read_category_file.h"
#include "save_command.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;
using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// Texts of the two reserved items, item 0 and item 1, taken from texts rather than spelled here.
const std::string ROOT(texts::CATEGORY_ROOT);        // 分类
const std::string DEFAULT(texts::CATEGORY_DEFAULT);  // 默认分类
const std::string LIFE = "\xC9\xFA\xBB\xEE";         // 生活
const std::string BANK = "\xD2\xF8\xD0\xD0";         // 银行
const std::string MAIL = "\xD3\xCA\xCF\xE4";         // 邮箱
const std::string GONG = "\xB9\xA4";                 // 工, one character of two bytes

// The record is stored with this password and each test logs in with it before using the tree.
const std::string PASSWORD = "s3cret";
// Default notes as stored in dat.dll, holding CRLF and GBK bytes, so a reload shows exactly these.
const std::string DEFAULT_NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)

// Where a user category's sealed notes live, as categoryFilePath builds it from INC.
std::string fileOf(const std::string& name) { return categoryFilePath(INC, name); }

// An input box the user filled in and confirmed.
InputResult typed(std::string text) { return {InputResult::Kind::Entered, std::move(text)}; }
const InputResult CANCELLED{InputResult::Kind::Cancelled, {}};
// What the input box gives when the typed text has no GBK form; the name check must refuse it.
const InputResult UNHOLDABLE{InputResult::Kind::Unholdable, {}};

// An information box with the notice caption; only() wraps it as the single box a step should
// show.
Box notice(std::string_view text) {
  return {std::string(text), std::string(texts::NOTICE_CAPTION), BoxKind::Information};
}
std::vector<Box> only(std::string_view text) { return {notice(text)}; }

// Logged in with stored default notes and these user categories, each with
// a file holding "<name> notes". The editor shows 分类, tree item 0.
void startWith(TestedMainWindow& w, const Names& categories) {
  // Members in the order storedRecord gives them back: the default notes first, PASSWORD last.
  w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
  w.registerCategories(categories);
  for (const std::string& name : categories) {
    // Each file holds "<name> notes", so a test can tell whose notes the editor shows.
    ASSERT_TRUE(writeCategoryFile(w.files, INC, name, name + " notes", KEY));
  }
  w.startAndLogIn(PASSWORD);
}

// config.ini listing `names` in order, as hand-editing may leave it: twice,
// or names the add command would refuse.
std::string registryListing(const Names& names) {
  // Built directly, not through registerCategory, so repeats and refused names reach the file.
  std::string config = "[type]\r\n";
  for (const std::string& name : names) config += name + "=" + name + "\r\n";
  return config;
}
std::string notesOf(TestedMainWindow& w, const std::string& name) { return readCategoryFile(w.files, INC, name, KEY); }
Names listed(TestedMainWindow& w) { return listCategories(w.files, CONFIG); }
// Expected tree texts in item order: the root at 0, the default at 1, user categories from 2.
Names treeOf(const Names& categories) {
  Names texts{ROOT, DEFAULT};
  texts.insert(texts.end(), categories.begin(), categories.end());
  return texts;
}
// File names directly in BAK, where snapshots of dat.dll go.
std::vector<std::string> snapshots(TestedMainWindow& w) { return w.files.listFiles(BAK); }
// Every file but config.ini: what a change of the registry alone leaves as it was.
Files besidesRegistry(const Files& files) {
  Files rest = files;
  rest.erase(CONFIG);
  return rest;
}
// Every file outside the categories' history folders.
Files besidesHistory(const Files& files) {
  Files rest;
  for (const auto& [path, bytes] : files) {
    // The trailing backslash keeps a sibling whose name only starts like the history root.
    if (!path.starts_with(categoryHistoryRoot(BAK) + "\\")) rest.emplace(path, bytes);
  }
  return rest;
}
// The files of the history folder of `name`, by file name.
Files historyOf(TestedMainWindow& w, const std::string& name) {
  Files history;
  const std::string folder = categoryHistoryFolder(BAK, name);
  // Maps each file name to its bytes, so comparing maps checks names and contents together.
  for (const std::string& file : w.files.listFiles(folder))
    history.emplace(file, w.files.files.at(folder + "\\" + file));
  return history;
}
// The data folder: dat.dll, config.ini and the category files.
Files dataFiles(TestedMainWindow& w) {
  Files inc;
  for (const auto& [path, bytes] : w.files.files) {
    // Only paths below INC, so snapshots and histories in BAK are left out.
    if (path.starts_with(INC + "\\")) inc.emplace(path, bytes);
  }
  return inc;
}

// ---- Filling

TEST(CategoryTree, LoginListsTheRegistryUnderTheRootInItsOrderAndKeepsRepeats) {
  // The registry holds repeats and the reserved default text; each line becomes its own item, as
  // it stands.
  TestedMainWindow w;
  w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
  // As an older version or a hand edit may have left it.
  w.files.files[CONFIG] =
      "[type]\r\n" + LIFE + "=" + LIFE + "\r\nb=b\r\n" + LIFE + "=" + LIFE + "\r\n" + DEFAULT + "=" + DEFAULT + "\r\n";
  w.startAndLogIn(PASSWORD);

  // Parent -1 marks the top level, 0 a child of the root.
  EXPECT_EQ(w.view.tree,
            (std::vector<TreeItem>{{ROOT, -1}, {DEFAULT, 0}, {LIFE, 0}, {"b", 0}, {LIFE, 0}, {DEFAULT, 0}}));
  EXPECT_EQ(w.view.treeItemsAddedTogether, 1);  // one step: the tree is drawn once
  // After login the root, item 0, is current and names the category.
  EXPECT_EQ(w.view.currentItem, 0);
  EXPECT_EQ(w.state.currentCategory, ROOT);
  // A registered reserved text is an item that behaves as reserved.
  w.view.currentItem = 5;
  w.app.onCommand(main_form::MENU_RENAME);
  EXPECT_EQ(w.dialogs.boxes, only(texts::DEFAULT_NOT_RENAMED));
}

// The test window adds several items as it adds them one by one: after the
// parent's whole subtree, with the selection staying on its item.
TEST(CategoryTree, TheTestWindowAddsSeveralItemsAsOneByOne) {
  // The fake tree nests x under item 1 and z under "other"; with item 5, z, current, adding under
  // each parent checks that new items go after the parent's whole subtree and the selection index
  // shifts as one-by-one adding shifts it.
  for (const int parent : {-1, 0, 1, 2}) {
    SCOPED_TRACE(parent);
    FakeMainView together;
    FakeMainView oneByOne;
    for (FakeMainView* view : {&together, &oneByOne}) {
      view->tree = {{ROOT, -1}, {DEFAULT, 0}, {"x", 1}, {"y", 0}, {"other", -1}, {"z", 4}};
      view->currentItem = 5;
    }
    together.addTreeItems(parent, {"a", "b"});
    oneByOne.addTreeItem(parent, "a");
    oneByOne.addTreeItem(parent, "b");
    EXPECT_EQ(together.tree, oneByOne.tree);
    EXPECT_EQ(together.currentItem, oneByOne.currentItem);
  }
}

// ---- Switching

TEST(CategoryTree, TheFirstSwitchAfterLoginSavesTheEditedDefaultNotes) {
  // From the root to the default item or to WORK: either way the edited default notes go to
  // dat.dll, with one snapshot holding dat.dll as it was before.
  struct Case {
    int target;
    std::string shownAfter;
  } cases[] = {{1, "edited default notes"}, {2, WORK + " notes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TestedMainWindow w;
    startWith(w, {WORK});
    const std::string before = w.files.files.at(DATA);
    w.view.editor = "edited default notes";

    ASSERT_TRUE(w.view.userSelects(c.target));

    // Only the notes member changed; the others come back as stored.
    EXPECT_EQ(w.storedRecord(), (Members{"edited default notes", "", "", "", PASSWORD}));
    ASSERT_EQ(snapshots(w).size(), 1u);
    EXPECT_EQ(w.files.files.at(BAK + "\\" + snapshots(w)[0]), before);
    EXPECT_EQ(w.view.editor, c.shownAfter);
    // currentCategory follows the text of the item selected, not its index.
    EXPECT_EQ(w.state.currentCategory, w.view.treeItemText(c.target));
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

// Leaving WORK writes its file; leaving LIFE with an empty editor still writes, as an empty file,
// rather than skipping.
TEST(CategoryTree, LeavingAUserCategoryWritesItsFileEvenWhenEmptyAndShowsTheNext) {
  TestedMainWindow w;
  startWith(w, {WORK, LIFE});
  // The first switch from the root saves dat.dll once; its state is taken after that, so later
  // checks see only user-category writes.
  ASSERT_TRUE(w.view.userSelects(2));
  const std::string datBefore = w.files.files.at(DATA);
  const std::size_t snapshotsBefore = snapshots(w).size();

  w.view.editor = "work, edited";
  ASSERT_TRUE(w.view.userSelects(3));
  EXPECT_EQ(notesOf(w, WORK), "work, edited");
  EXPECT_EQ(w.view.editor, LIFE + " notes");

  w.view.editor.clear();
  ASSERT_TRUE(w.view.userSelects(2));
  EXPECT_EQ(w.files.files.at(fileOf(LIFE)), "");  // empty notes: an empty file
  EXPECT_EQ(w.view.editor, "work, edited");
  EXPECT_EQ(w.state.currentCategory, WORK);

  // User categories never touch dat.dll or add snapshots.
  EXPECT_EQ(w.files.files.at(DATA), datBefore);
  EXPECT_EQ(snapshots(w).size(), snapshotsBefore);
  EXPECT_TRUE(w.dialogs.boxes.empty());
}

// Moving between root and default saves through dat.dll each time and both show the same notes;
// the clock moves on one second per step.
TEST(CategoryTree, ReservedToReservedSavesThroughDatDllAndShowsTheSameNotes) {
  TestedMainWindow w;
  startWith(w, {WORK});
  for (const int target : {1, 0, 1}) {
    SCOPED_TRACE(target);
    w.clock.time.second += 1;
    const std::string edited = "reserved notes before " + std::to_string(target);
    w.view.editor = edited;
    ASSERT_TRUE(w.view.userSelects(target));
    EXPECT_EQ(w.storedRecord()[0], edited);
    EXPECT_EQ(w.state.defaultContent, edited);
    EXPECT_EQ(w.view.editor, edited);
  }
  // Neither reserved text ever gets a category file.
  EXPECT_FALSE(w.files.files.count(fileOf(ROOT)));
  EXPECT_FALSE(w.files.files.count(fileOf(DEFAULT)));
  EXPECT_TRUE(w.dialogs.boxes.empty());
}

TEST(CategoryTree, EmptyReservedNotesAreNotSavedAndTheSwitchGoesAheadSilently) {
  // Leaving a reserved item with an empty editor: no write and no box, and the stored default
  // notes come back when the target is reserved.
  struct Case {
    int from, to;
    std::string shownAfter;
  } cases[] = {{0, 2, WORK + " notes"}, {0, 1, DEFAULT_NOTES}, {1, 0, DEFAULT_NOTES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    TestedMainWindow w;
    startWith(w, {WORK});
    if (c.from != 0) ASSERT_TRUE(w.view.userSelects(c.from));
    // Typed exactly: the save command would say "内容为空不保存" now.
    w.view.passwordBox = PASSWORD;
    w.view.editor.clear();
    const Files before = w.files.files;

    ASSERT_TRUE(w.view.userSelects(c.to));

    // The whole disk unchanged: no dat.dll write and no snapshot.
    EXPECT_EQ(w.files.files, before);
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_EQ(w.view.editor, c.shownAfter);
    EXPECT_EQ(w.state.defaultContent, DEFAULT_NOTES);
  }
}

// Each case breaks the save of the category being left (spoil) and later undoes the cause (mend);
// the switch to item 3 must fail with the box told, and selection, category, editor and data
// folder stay as before.
TEST(CategoryTree, ASaveThatFailsOrIsRefusedKeepsTheUserOnTheCategoryLeft) {
  struct Case {
    const char* why;
    int from;
    std::function<void(TestedMainWindow&)> spoil;
    std::function<void(TestedMainWindow&)> mend;
    std::string_view told;
  } cases[] = {
      {"dat.dll cannot be replaced", 0,
       [](TestedMainWindow& w) {
         // replaceFails applies only to paths matching failOn, so only dat.dll's replace is
         // refused.
         w.files.failOn = "dat.dll";
         w.files.replaceFails = true;
       },
       [](TestedMainWindow& w) { w.files.replaceFails = false; }, texts::SAVE_FAILED},
      {"dat.dll cannot be read to back it up", 1, [](TestedMainWindow& w) { w.files.unreadable.insert(DATA); },
       [](TestedMainWindow& w) { w.files.unreadable.clear(); }, texts::SAVE_FAILED},
      {"reserved notes with no GBK form", 0, [](TestedMainWindow& w) { w.view.unholdable = true; },
       [](TestedMainWindow& w) { w.view.unholdable = false; }, texts::UNHOLDABLE_CONTENT},
      {"reserved notes holding the record separator", 1, [](TestedMainWindow& w) { w.view.editor = "a***{***}**b"; },
       [](TestedMainWindow& w) { w.view.editor = "unsaved notes"; }, texts::UNHOLDABLE_CONTENT},
      {"the category file cannot be written", 2,
       [](TestedMainWindow& w) {
         // The create is refused only for the temporary that WORK's file is written through.
         w.files.failOn = WORK + ".dll" + std::string(TEMPORARY_SUFFIX);
         w.files.failCreate = true;
       },
       [](TestedMainWindow& w) { w.files.failCreate = false; }, texts::SAVE_FAILED},
      {"user notes with no GBK form", 2, [](TestedMainWindow& w) { w.view.unholdable = true; },
       [](TestedMainWindow& w) { w.view.unholdable = false; }, texts::UNHOLDABLE_CONTENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    if (c.from != 0) ASSERT_TRUE(w.view.userSelects(c.from));
    const std::string left = w.view.treeItemText(c.from);
    w.view.editor = "unsaved notes";
    c.spoil(w);
    const std::string editorBefore = w.view.editor;
    const Files before = dataFiles(w);

    // userSelects gives false when the switch is refused and the selection stays.
    EXPECT_FALSE(w.view.userSelects(3));

    EXPECT_EQ(w.dialogs.boxes, only(c.told));
    EXPECT_EQ(w.view.currentItem, c.from);
    EXPECT_EQ(w.state.currentCategory, left);
    EXPECT_EQ(w.view.editor, editorBefore);
    EXPECT_EQ(w.state.defaultContent, DEFAULT_NOTES);  // dat.dll was not read again
    EXPECT_EQ(dataFiles(w), before);

    // Once the cause is gone, the same click saves what was typed.
    c.mend(w);
    ASSERT_TRUE(w.view.userSelects(3));
    EXPECT_EQ(w.view.editor, LIFE + " notes");
    // Items 0 and 1 save into dat.dll's record, item 2 into WORK's file.
    if (c.from < 2) {
      EXPECT_EQ(w.storedRecord()[0], "unsaved notes");
    } else {
      EXPECT_EQ(notesOf(w, WORK), "unsaved notes");
    }
  }
}

// ---- Adding

TEST(CategoryTree, AddingCancelledOrEmptyChangesNothing) {
  // A cancel and an empty name both end the command quietly; the input box was still shown once,
  // with the name caption.
  for (const InputResult& input : {CANCELLED, typed("")}) {
    SCOPED_TRACE(static_cast<int>(input.kind));
    TestedMainWindow w;
    startWith(w, {WORK});
    const Files before = w.files.files;
    w.dialogs.inputs = {input};

    w.app.onCommand(main_form::MENU_ADD);

    EXPECT_EQ(w.dialogs.inputCaptions, Names{std::string(texts::CATEGORY_NAME_CAPTION)});
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK}));
    EXPECT_EQ(w.files.files, before);
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

// One name the add and rename commands must refuse, and the notice that says why.
struct Refused {
  const char* why;
  InputResult input;
  std::string_view told;
};

// The tree holds "abc" and 工作; names are checked the same way for a new
// category and for renaming 工作.
const std::vector<Refused>& refusedNames() {
  // Built once by a lambda because the forbidden-character and euro-sign cases are added in loops.
  static const std::vector<Refused> cases = [] {
    std::vector<Refused> list = {
        {"taken", typed("abc"), texts::NAME_TAKEN},
        {"taken in another letter case", typed("ABC"), texts::NAME_TAKEN},
        {"the reserved root", typed(ROOT), texts::NAME_RESERVED},
        {"the reserved default", typed(DEFAULT), texts::NAME_RESERVED},
        {"dat, the main data file", typed("dat"), texts::NAME_RESERVED},
        {"DAT", typed("DAT"), texts::NAME_RESERVED},
        {"a device", typed("CON"), texts::NAME_RESERVED},
        {"a device in small letters", typed("nul"), texts::NAME_RESERVED},
        {"a device with an extension", typed("con.txt"), texts::NAME_RESERVED},
        {"COM1", typed("COM1"), texts::NAME_RESERVED},
        {"LPT9", typed("Lpt9"), texts::NAME_RESERVED},
        {"a device with blanks before the dot", typed("CON .x"), texts::NAME_RESERVED},
        {"a device with two blanks before the dot", typed("NUL  .txt"), texts::NAME_RESERVED},
        {"a numbered device with a blank before the dot", typed("com1 .b"), texts::NAME_RESERVED},
        {"the console's input", typed("conin$"), texts::NAME_RESERVED},
        {"a short name", typed("abc~1"), texts::NAME_SHORT_ALIAS},
        {"a long short name", typed("ABCDEF~12"), texts::NAME_SHORT_ALIAS},
        {"a short name after a GBK character", typed(GONG + "~3"), texts::NAME_SHORT_ALIAS},
        {"a control character", typed("a\tb"), texts::NAME_BAD_CHARACTER},
        {"the last control character", typed("a\x1F"), texts::NAME_BAD_CHARACTER},
        {"a leading ;", typed(";abc2"), texts::NAME_BAD_ENDS},
        {"a leading blank", typed(" abc2"), texts::NAME_BAD_ENDS},
        {"a trailing .", typed("abc2."), texts::NAME_BAD_ENDS},
        {"a trailing blank", typed("abc2 "), texts::NAME_BAD_ENDS},
        {"no GBK form", UNHOLDABLE, texts::NAME_UNHOLDABLE},
        {"a lone 0x80 swallowing the line break", typed("a\x80"), texts::NAME_UNHOLDABLE},
        // The longest path of the name's history past 259 units: C:\run\bak\分类\
        // + name + \Save_<stamp>_99.~tmp leaves 216 characters, each GBK
        // character one unit.
        {"217 letters", typed(std::string(217, 'a')), texts::NAME_TOO_LONG},
        {"217 GBK characters", typed([] {
           // 217 copies of GONG: 434 bytes but 217 characters, one more than the 216 that fit
           // under C:\run.
           std::string s;
           for (int i = 0; i < 217; ++i) s += GONG;
           return s;
         }()),
         texts::NAME_TOO_LONG},
    };
    // Each of the twelve forbidden characters between "a" and "b" gives its own case, told as a
    // bad character.
    for (const char c : std::string_view("<>:\"/\\|?*[]=")) {
      list.push_back({"the forbidden character", typed(std::string("a") + c + "b"), texts::NAME_BAD_CHARACTER});
    }
    // The euro sign 0x80 is a character of its own: what follows it is no
    // second byte.
    for (const char* name : {"\x80\\x", "\x80/x", "\x80:x", "\x80*"}) {
      list.push_back({"the euro sign before a forbidden character", typed(name), texts::NAME_BAD_CHARACTER});
    }
    return list;
  }();
  return cases;
}

TEST(CategoryTree, RefusedNamesAreToldWhyAndChangeNothing) {
  // Every refused name is tried both as a new category and as the new name of WORK, item 3 after
  // the root, the default and "abc".
  for (const int command : {int{main_form::MENU_ADD}, int{main_form::MENU_RENAME}}) {
    for (const Refused& c : refusedNames()) {
      SCOPED_TRACE(std::string(command == main_form::MENU_ADD ? "adding " : "renaming to ") + c.why + ": " +
                   c.input.text);
      TestedMainWindow w;
      startWith(w, {"abc", WORK});
      ASSERT_TRUE(w.view.userSelects(3));
      const Files before = w.files.files;
      const std::vector<TreeItem> treeBefore = w.view.tree;
      w.dialogs.inputs = {c.input};

      w.app.onCommand(command);

      // A refusal moves nothing: one notice, the same tree and files, and WORK still current.
      EXPECT_EQ(w.dialogs.boxes, only(c.told));
      EXPECT_EQ(w.view.tree, treeBefore);
      EXPECT_EQ(w.files.files, before);
      EXPECT_EQ(w.state.currentCategory, WORK);
    }
  }
}

TEST(CategoryTree, ANameFitsWhenTheLongestPathOfItsHistoryFitsWhereverTheProgramLies) {
  // The longest path: <run>\bak\分类\<name>\Save_<stamp>_99.~tmp, within 259
  // characters (a GBK character is one).
  const struct {
    std::string run;
    // Worked for C:\run: "C:\run\bak\" is 11, the root folder 2 more, a backslash 1, and "\Save_"
    // with the 15-character stamp, "_99" and ".~tmp" 29: 43 in all, leaving 259 - 43 = 216.
    std::size_t longest;  // characters of the longest name accepted
  } cases[] = {
      {"C:\\run", 216},
      {"C:\\" + std::string(97, 'p'), 122},
      {"D:\\\xB9\xA4\xD7\xF7", 217},  // D:\工作
      {"\\\\server\\share\\" + std::string(200, 'p'), 7},
  };
  // The UNC case: "\\server\share\" and 200 p are 215, and the same 37 around the name make 252,
  // leaving 7.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    MemoryFileSystem files;
    FixedClock clock;
    FakeMainView view;
    FakeDialogs dialogs;
    AppState state;
    state.dataPath = c.run + "\\inc\\dat.dll";
    state.configPath = c.run + "\\inc\\config.ini";
    state.backupDir = c.run + "\\bak";
    // A bare context with no login: nameRefusal needs only the paths in state.
    MainContext ctx{state, files, clock, view, dialogs};
    // An ASCII letter and a GBK character each count as one, so one limit holds for both.
    for (const std::string& letter : {std::string("a"), GONG}) {
      std::string name;
      for (std::size_t i = 0; i < c.longest; ++i) name += letter;
      EXPECT_EQ(nameRefusal(ctx, name, -1), std::nullopt);
      EXPECT_EQ(nameRefusal(ctx, name + letter, -1), std::optional(texts::NAME_TOO_LONG));
    }
  }
}

TEST(CategoryTree, AnAcceptedNameBecomesTheLastItemUnderTheRootAndIsRegistered) {
  // 216 letters and 216 GBK characters are the longest names under C:\run, one less than the
  // refused 217.
  const std::string longest = std::string(216, 'a');
  std::string longestGbk;
  for (int i = 0; i < 216; ++i) longestGbk += GONG;
  // Second bytes that look like "\", "|", "[", "]" or "~" belong to their character and are not
  // judged alone; longer device-like names, dat with an extension and a "~" not ending in digits
  // all pass.
  const std::string accepted[] = {
      MAIL,
      "\x81\x5C",  // 乗: its second byte is "\"
      "\x81\x7C",  // 亅: its second byte is "|"
      "a\x81\x5B"
      "b",         // 乕: its second byte is "["
      "\xAA\x5D",  // its second byte is "]"
      "a.b;c d",   // dots, ";" and blanks inside are fine
      "CONSOLE",
      "COM10",
      "dat.dll",
      longest,
      longestGbk,
      "a~b",
      "x~1y",
      "~",  // a "~" not followed by digits alone
      "\x81\x7E"
      "1",  // 亊 then 1: the "~" is the character's second byte
  };
  for (const std::string& name : accepted) {
    SCOPED_TRACE(name);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    ASSERT_TRUE(w.view.userSelects(2));
    w.view.editor = "typed, not saved";
    const Files before = w.files.files;
    w.dialogs.inputs = {typed(name)};

    w.app.onCommand(main_form::MENU_ADD);

    // A new item goes last under the root, with parent 0.
    EXPECT_EQ(w.view.tree.back(), (TreeItem{name, 0}));
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, LIFE, name}));
    EXPECT_EQ(listed(w), (Names{WORK, LIFE, name}));
    // Adding only registers; no file exists until notes are saved.
    EXPECT_FALSE(w.files.files.count(fileOf(name)));
    // Only config.ini changed; the selection and the editor stayed.
    EXPECT_EQ(besidesRegistry(w.files.files), besidesRegistry(before));
    EXPECT_EQ(w.view.currentItem, 2);
    EXPECT_EQ(w.view.editor, "typed, not saved");
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

TEST(CategoryTree, AddingTellsAFailedRegistryWriteAndAddsNoItem) {
  TestedMainWindow w;
  startWith(w, {WORK});
  const Files before = w.files.files;
  // Only config.ini's replace fails, so the refused registry write is the one cause of the notice.
  w.files.failOn = "config.ini";
  w.files.replaceFails = true;
  w.dialogs.inputs = {typed(MAIL)};

  w.app.onCommand(main_form::MENU_ADD);

  EXPECT_EQ(w.dialogs.boxes, only(texts::SAVE_FAILED));
  EXPECT_EQ(w.view.treeTexts(), treeOf({WORK}));
  EXPECT_EQ(w.files.files, before);
}

// ---- Renaming

TEST(CategoryTree, TheReservedItemsCannotBeRenamedOrDeleted) {
  // Root and default, each with rename and delete: four cases, each refused with its own notice
  // before any input box or question.
  for (const int item : {0, 1}) {
    for (const auto& [command, told] : {std::pair{int{main_form::MENU_RENAME}, texts::DEFAULT_NOT_RENAMED},
                                        std::pair{int{main_form::MENU_DELETE}, texts::DEFAULT_NOT_DELETED}}) {
      SCOPED_TRACE(std::to_string(item) + ", command " + std::to_string(command));
      TestedMainWindow w;
      startWith(w, {WORK});
      if (item != 0) ASSERT_TRUE(w.view.userSelects(item));
      const Files before = w.files.files;

      w.app.onCommand(command);  // no input box and no question: the twin throws at either

      EXPECT_EQ(w.dialogs.boxes, only(told));
      EXPECT_TRUE(w.dialogs.inputCaptions.empty());
      EXPECT_EQ(w.view.treeTexts(), treeOf({WORK}));
      EXPECT_EQ(w.files.files, before);
    }
  }
}

TEST(CategoryTree, RenamingToTheSameNameOrCancellingChangesNothing) {
  // The same name, a cancel and an empty name end the rename with nothing changed and no box.
  for (const InputResult& input : {typed(WORK), CANCELLED, typed("")}) {
    SCOPED_TRACE(input.text);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    ASSERT_TRUE(w.view.userSelects(2));
    const Files before = w.files.files;
    w.dialogs.inputs = {input};

    w.app.onCommand(main_form::MENU_RENAME);

    EXPECT_EQ(w.dialogs.inputCaptions, Names{std::string(texts::CATEGORY_NAME_CAPTION)});
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, LIFE}));
    EXPECT_EQ(w.files.files, before);
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

// A rename keeps the item's place in the tree but moves its registry line to the end and its file,
// if any; the unsaved editor text and other files stay, and a change of letter case alone counts.
TEST(CategoryTree, RenameMovesTheFileTheRegistryLineToTheEndAndTheItemText) {
  struct Case {
    const char* what;
    std::string from, to;
    bool saved;  // the category has a file
  } cases[] = {
      {"a saved category", LIFE, MAIL, true},
      {"a category never saved", LIFE, MAIL, false},
      {"only the letter case", "abc", "ABC", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWith(w, {WORK, c.from, BANK});
    // Never saved: with the file gone, the rename has only the registry and the item to change.
    if (!c.saved) w.files.files.erase(fileOf(c.from));
    ASSERT_TRUE(w.view.userSelects(3));
    w.view.editor = "typed, not saved";
    w.dialogs.inputs = {typed(c.to)};

    w.app.onCommand(main_form::MENU_RENAME);

    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, c.to, BANK}));
    EXPECT_EQ(w.view.currentItem, 3);
    EXPECT_EQ(listed(w), (Names{WORK, BANK, c.to}));
    EXPECT_FALSE(w.files.files.count(fileOf(c.from)));
    EXPECT_EQ(w.files.files.count(fileOf(c.to)), c.saved ? 1u : 0u);
    if (c.saved) EXPECT_EQ(notesOf(w, c.to), c.from + " notes");
    EXPECT_EQ(w.view.editor, "typed, not saved");
    EXPECT_EQ(notesOf(w, WORK), WORK + " notes");
    EXPECT_EQ(notesOf(w, BANK), BANK + " notes");
  }
}

// The roads by which edits to the shown category reach its file. Switching
// goes to `other`, an item not shown.
struct SaveRoad {
  const char* how;
  std::function<void(TestedMainWindow&, int other)> take;
};
// Four ways notes leave the editor: switching to `other`, the save command, closing and the end of
// the session, the last two expected to let the window go.
const SaveRoad SAVE_ROADS[] = {
    {"switching away", [](TestedMainWindow& w, int other) { ASSERT_TRUE(w.view.userSelects(other)); }},
    {"the save command", [](TestedMainWindow& w, int) { w.app.onCommand(main_form::TOOL_SAVE); }},
    {"closing", [](TestedMainWindow& w, int) { ASSERT_TRUE(w.app.onClose()); }},
    {"the session's end", [](TestedMainWindow& w, int) { ASSERT_TRUE(w.app.onQueryEndSession()); }},
};

// After a rename every road writes MAIL's file; no file reappears under WORK, and dat.dll stays as
// it was.
TEST(CategoryTree, EditsToARenamedCategoryAreSavedUnderItsNewName) {
  for (const SaveRoad& c : SAVE_ROADS) {
    SCOPED_TRACE(c.how);
    TestedMainWindow w;
    startWith(w, {WORK});
    ASSERT_TRUE(w.view.userSelects(2));
    w.view.editor = "edited before the rename";
    w.dialogs.inputs = {typed(MAIL)};
    w.app.onCommand(main_form::MENU_RENAME);
    EXPECT_EQ(w.state.currentCategory, MAIL);
    const std::string datBefore = w.files.files.at(DATA);

    // Item 0 is the root, so switching there saves the user category being left.
    c.take(w, 0);

    EXPECT_EQ(notesOf(w, MAIL), "edited before the rename");
    EXPECT_FALSE(w.files.files.count(fileOf(WORK)));
    EXPECT_EQ(w.files.files.at(DATA), datBefore);
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

// A file already on disk under the new name is never overwritten: the rename is refused whether
// WORK had a file or not.
TEST(CategoryTree, ANewNameWhoseFileIsAlreadyOnDiskIsRefused) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "the category has a file" : "the category was never saved");
    TestedMainWindow w;
    startWith(w, {WORK});
    if (!saved) w.files.files.erase(fileOf(WORK));
    // MAIL's file exists though no category lists it.
    ASSERT_TRUE(writeCategoryFile(w.files, INC, MAIL, "notes no category lists", KEY));
    ASSERT_TRUE(w.view.userSelects(2));
    const Files before = w.files.files;
    w.dialogs.inputs = {typed(MAIL)};

    w.app.onCommand(main_form::MENU_RENAME);

    EXPECT_EQ(w.dialogs.boxes, only(texts::NAME_FILE_EXISTS));
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK}));
    EXPECT_EQ(w.files.files, before);
    EXPECT_EQ(w.state.currentCategory, WORK);
  }
}

// ---- Deleting

TEST(CategoryTree, DeletingAsksFirstAndNoChangesNothing) {
  TestedMainWindow w;
  startWith(w, {WORK, LIFE});
  ASSERT_TRUE(w.view.userSelects(3));
  w.view.editor = "typed, not saved";
  const Files before = w.files.files;
  // The question is answered No.
  w.dialogs.answers = {Answer::No};

  w.app.onCommand(main_form::MENU_DELETE);

  // 请问是否要删除分类 [生活]？删除后，添加同名分类即可从历史版本中恢复。
  // captioned 确认？
  EXPECT_EQ(
      w.dialogs.boxes,
      (std::vector<Box>{{"\xC7\xEB\xCE\xCA\xCA\xC7\xB7\xF1\xD2\xAA\xC9\xBE\xB3\xFD\xB7\xD6\xC0\xE0 [" + LIFE +
                             "]\xA3\xBF\xC9\xBE\xB3\xFD\xBA\xF3\xA3\xAC\xCC\xED\xBC\xD3\xCD\xAC\xC3\xFB\xB7\xD6\xC0\xE0"
                             "\xBC\xB4\xBF\xC9\xB4\xD3\xC0\xFA\xCA\xB7\xB0\xE6\xB1\xBE\xD6\xD0\xBB\xD6\xB8\xB4\xA1\xA3",
                         "\xC8\xB7\xC8\xCF\xA3\xBF", BoxKind::Question}}));
  EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, LIFE}));
  EXPECT_EQ(w.view.currentItem, 3);
  EXPECT_EQ(w.view.editor, "typed, not saved");
  EXPECT_EQ(w.files.files, before);
}

// The question's ending tells what becomes of the file and the delete does just that: to the
// name's history, to bak as Damaged_, or nothing when there is no file, or another item uses it,
// or the name is no file of its own.
TEST(CategoryTree, TheDeleteQuestionSaysWhatBecomesOfTheFileAndTheDeleteDoesIt) {
  const std::string DOT = "x.";  // a name from a hand-edited registry: no history folder of its own
  const std::string SEALED = seal("notes", KEY);
  // Sixteen bytes that do not unseal stand as the damaged file.
  const std::string JUNK(16, 'x');
  const struct {
    const char* what;
    Names listed;  // the first is deleted, as tree item 2
    Files inc;     // category files before, by name
    std::string_view after;  // the question's ending
    Files incAfter;          // category files after, by name
    Files kept;              // files in bak after, by path below it
  } cases[] = {
      {"a readable file goes into its history", {WORK}, {{WORK, SEALED}}, texts::DELETE_QUESTION_AFTER, {},
       {{"\xB7\xD6\xC0\xE0\\" + WORK + "\\Save_20240305_070809", SEALED}}},
      {"a damaged file goes to bak as Damaged_", {WORK}, {{WORK, JUNK}}, texts::DELETE_QUESTION_DAMAGED_AFTER, {},
       {{"Damaged_20240305_070809", JUNK}}},
      {"a readable file of a name with no history folder goes to bak as Damaged_", {DOT}, {{DOT, SEALED}},
       texts::DELETE_QUESTION_DAMAGED_AFTER, {}, {{"Damaged_20240305_070809", SEALED}}},
      {"a category never saved has no file", {WORK}, {}, texts::DELETE_QUESTION_PLAIN_AFTER, {}, {}},
      {"a name with no history folder and no file", {DOT}, {}, texts::DELETE_QUESTION_PLAIN_AFTER, {}, {}},
      {"a file another item uses stays", {WORK, WORK}, {{WORK, SEALED}}, texts::DELETE_QUESTION_PLAIN_AFTER,
       {{WORK, SEALED}}, {}},
      {"a listed name that is no file of its own", {"a/b"}, {}, texts::DELETE_QUESTION_PLAIN_AFTER, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
    w.files.files[CONFIG] = registryListing(c.listed);
    for (const auto& [name, bytes] : c.inc) w.files.files[fileOf(name)] = bytes;
    w.startAndLogIn(PASSWORD);
    ASSERT_TRUE(w.view.userSelects(2));
    w.dialogs.boxes.clear();  // a damaged file or a listed name is told when shown
    w.dialogs.answers = {Answer::Yes};

    w.app.onCommand(main_form::MENU_DELETE);

    const std::string& name = c.listed.front();
    EXPECT_EQ(w.dialogs.boxes,
              (std::vector<Box>{{std::string(texts::DELETE_QUESTION_BEFORE) + name + std::string(c.after),
                                 std::string(texts::QUESTION_CAPTION), BoxKind::Question}}));
    // The first listed name is the one deleted; the rest remain in order.
    const Names left(c.listed.begin() + 1, c.listed.end());
    EXPECT_EQ(listed(w), left);
    EXPECT_EQ(w.view.treeTexts(), treeOf(left));
    Files incAfter, kept;
    for (const auto& [path, bytes] : w.files.files) {
      // Keys each category file by its bare name: skip INC and its backslash, drop ".dll"; with a
      // 10-character INC, an 18-character path gives start 11 and length 18 - 10 - 5 = 3.
      if (path.starts_with(INC + "\\") && path.ends_with(".dll") && path != DATA) {
        incAfter.emplace(path.substr(INC.size() + 1, path.size() - INC.size() - 5), bytes);
      }
      // Everything in bak except dat.dll snapshots, whose names start with Save_ directly under
      // it.
      if (path.starts_with(BAK + "\\") && !path.starts_with(BAK + "\\Save_")) kept.emplace(path.substr(BAK.size() + 1), bytes);
    }
    EXPECT_EQ(incAfter, c.incAfter);
    EXPECT_EQ(kept, c.kept);
  }
}

// Deleting the shown item: its file goes into its history under the fixed stamp, its line and item
// go, and the newly selected item's notes are shown; the typed text is written nowhere.
TEST(CategoryTree, DeletingTheShownCategoryRemovesItsKeyFileAndItemKeepsItsHistoryAndSavesItNowhere) {
  struct Case {
    const char* what;
    int item;
    bool saved;
  } cases[] = {
      {"between two others", 3, true},
      {"the last one", 4, true},
      {"one never saved", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE, BANK});
    const std::string name = w.view.treeItemText(c.item);
    if (!c.saved) w.files.files.erase(fileOf(name));
    ASSERT_TRUE(w.view.userSelects(c.item));
    w.view.editor = "typed, not saved";
    Files expected = w.files.files;
    // The file as it was goes into the history folder, which stays.
    if (c.saved) expected[categoryHistoryFolder(BAK, name) + "\\Save_20240305_070809"] = expected.at(fileOf(name));
    expected.erase(fileOf(name));
    w.dialogs.answers = {Answer::Yes};

    w.app.onCommand(main_form::MENU_DELETE);

    Names left{WORK, LIFE, BANK};
    std::erase(left, name);
    EXPECT_EQ(w.view.treeTexts(), treeOf(left));
    EXPECT_EQ(listed(w), left);
    // The tree selected another item, whose notes are shown; the deleted
    // notes went into no file.
    const std::string next = w.view.treeItemText(w.view.currentItem);
    EXPECT_EQ(w.state.currentCategory, next);
    EXPECT_EQ(w.view.editor, next + " notes");
    Files after = w.files.files;
    // config.ini is left out here; the registry is checked through listed().
    after.erase(CONFIG);
    expected.erase(CONFIG);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(w.dialogs.boxes.size(), 1u);  // the question only
  }
}

// The fake window, but its tree asks about the selection change a deletion
// causes while the deleted item is still in it: a tree may report the change
// before the item has left or after, and neither may save the deleted notes.
class TreeAskingBeforeDeleting final : public MainView {
 public:
  TreeAskingBeforeDeleting(FakeMainView& view, MainEvents& events) : view_(view), events_(events) {}

  // When the current item is deleted, the selection change to index - 1 is raised first, with the
  // item still in the tree; if the handler refuses, the item stays.
  void deleteTreeItem(int index) override {
    if (index == view_.currentItem && !events_.onTreeSelectionChanging(index - 1)) return;
    view_.deleteTreeItem(index);
  }

  // Every other call goes straight to the fake window.
  void setCaption(std::string_view text) override { view_.setCaption(text); }
  void setWindowVisible(bool visible) override { view_.setWindowVisible(visible); }
  void activateWindow() override { view_.activateWindow(); }
  void setShutdownBlockReason(std::string_view reason) override { view_.setShutdownBlockReason(reason); }
  void clearShutdownBlockReason() override { view_.clearShutdownBlockReason(); }
  void wipeControls() override { view_.wipeControls(); }
  WindowSizes windowSizes() override { return view_.windowSizes(); }
  void placeCover(int left, int top, int width, int height) override { view_.placeCover(left, top, width, height); }
  void setCoverVisible(bool visible) override { view_.setCoverVisible(visible); }
  std::optional<std::string> editorText() override { return view_.editorText(); }
  std::string editorSearchText() override { return view_.editorSearchText(); }
  void setEditorText(std::string_view text) override { view_.setEditorText(text); }
  std::u16string editorWideText() override { return view_.editorWideText(); }
  void setEditorWideText(std::u16string_view text) override { view_.setEditorWideText(text); }
  void setEditorEnabled(bool enabled) override { view_.setEditorEnabled(enabled); }
  void setEditorReadOnly(bool readOnly) override { view_.setEditorReadOnly(readOnly); }
  void setEditorFormat(const CharFormat& format) override { view_.setEditorFormat(format); }
  void selectInEditor(TextRange range) override { view_.selectInEditor(range); }
  void replaceEditorSelection(std::string_view text) override { view_.replaceEditorSelection(text); }
  std::optional<TextRange> findSearchText(int from) override { return view_.findSearchText(from); }
  void setEditorSize(int width, int height) override { view_.setEditorSize(width, height); }
  void focusEditor() override { view_.focusEditor(); }
  void focusSearchBox() override { view_.focusSearchBox(); }
  std::u16string searchBoxText() override { return view_.searchBoxText(); }
  std::optional<std::string> passwordBoxText() override { return view_.passwordBoxText(); }
  int treeItemCount() override { return view_.treeItemCount(); }
  std::string treeItemText(int index) override { return view_.treeItemText(index); }
  int treeCurrentItem() override { return view_.treeCurrentItem(); }
  bool selectTreeItem(int index) override { return view_.selectTreeItem(index); }
  void addTreeItem(int parent, std::string_view text) override { view_.addTreeItem(parent, text); }
  void addTreeItems(int parent, const std::vector<std::string>& texts) override { view_.addTreeItems(parent, texts); }
  void setTreeItemText(int index, std::string_view text) override { view_.setTreeItemText(index, text); }
  void setTreeHeight(int height) override { view_.setTreeHeight(height); }
  std::u16string editorSelection() override { return view_.editorSelection(); }
  void setStatusText(std::string_view text) override { view_.setStatusText(text); }
  std::string statusText() override { return view_.statusText(); }
  void startClipboardTicks(int everyMs) override { view_.startClipboardTicks(everyMs); }
  void stopClipboardTicks() override { view_.stopClipboardTicks(); }
  void startWorkTicks() override { view_.startWorkTicks(); }
  void stopWorkTicks() override { view_.stopWorkTicks(); }

 private:
  // The wrapped window and the events it reports to; both belong to the test and must outlive this
  // object.
  FakeMainView& view_;
  MainEvents& events_;
};

// Calls deleteCategory with a context around the asking tree, so the app hears of the selection
// change before the item leaves.
TEST(CategoryTree, DeletingSavesTheShownNotesNowhereWhenTheTreeAsksBeforeTheItemLeaves) {
  TestedMainWindow w;
  startWith(w, {WORK, LIFE});
  ASSERT_TRUE(w.view.userSelects(3));
  w.view.editor = "typed, not saved";
  Files expected = w.files.files;
  expected[categoryHistoryFolder(BAK, LIFE) + "\\Save_20240305_070809"] = expected.at(fileOf(LIFE));
  expected.erase(fileOf(LIFE));
  expected.erase(CONFIG);
  w.dialogs.answers = {Answer::Yes};
  // w.app is the MainEvents the asking tree reports to.
  TreeAskingBeforeDeleting tree(w.view, w.app);
  MainContext ctx{w.state, w.files, w.clock, tree, w.dialogs};

  deleteCategory(ctx);

  EXPECT_EQ(w.view.treeTexts(), treeOf({WORK}));
  EXPECT_EQ(w.view.editor, WORK + " notes");
  Files after = w.files.files;
  after.erase(CONFIG);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(w.dialogs.boxes.size(), 1u);
}

// ---- Renames and deletes that cannot be stored

// The ways a disk refuses a rename or a delete: config.ini cannot be
// replaced, or no file can be moved (a delete then keeps no history copy,
// so it never comes to removing the file).
void registryUnwritable(MemoryFileSystem& disk) {
  // replaceFails applies only to paths matching failOn, so config.ini alone cannot be replaced.
  disk.failOn = "config.ini";
  disk.replaceFails = true;
}
// Every move fails: a delete can keep no history copy, and a rename cannot move the file.
void movesFail(MemoryFileSystem& disk) { disk.moveFails = true; }

// The commands are called directly with a context; a delete first shows its question, so the
// failure is the last of c.questions + 1 boxes.
TEST(CategoryTree, ARenameOrDeleteThatCannotBeStoredSaysSoAndLeavesEverythingAsItWas) {
  const struct {
    const char* what;
    void (*command)(MainContext&);
    std::size_t questions;  // boxes before the failure: the delete's question
    void (*spoil)(MemoryFileSystem&);
  } cases[] = {
      {"a rename whose file cannot be moved", renameCategory, 0, movesFail},
      {"a rename whose registry cannot be written", renameCategory, 0, registryUnwritable},
      {"a delete whose registry cannot be written", deleteCategory, 1, registryUnwritable},
      {"a delete whose file cannot be moved", deleteCategory, 1, movesFail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE, BANK});
    ASSERT_TRUE(w.view.userSelects(2));
    w.view.editor = "typed, not saved";
    const Files before = w.files.files;
    c.spoil(w.files);
    w.dialogs.inputs = {typed(MAIL)};
    w.dialogs.answers = {Answer::Yes};
    MainContext ctx{w.state, w.files, w.clock, w.view, w.dialogs};

    c.command(ctx);

    EXPECT_EQ(w.dialogs.boxes.size(), c.questions + 1);
    EXPECT_TRUE(!w.dialogs.boxes.empty() && w.dialogs.boxes.back() == notice(texts::SAVE_FAILED));
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, LIFE, BANK}));
    EXPECT_EQ(w.view.currentItem, 2);
    EXPECT_EQ(w.view.editor, "typed, not saved");
    EXPECT_EQ(w.state.currentCategory, WORK);
    EXPECT_EQ(w.files.files, before);  // the registry's order included
  }
}

// ---- History

const std::string STAMPED = "Save_20240305_070809";  // a copy taken at the fixed clock's second

// Fills suffixes 1 to MOST_COPIES_A_SECOND in the name's history folder under the fixed second, so
// no copy taken then can find a free name.
void takeEveryNameOfTheSecond(TestedMainWindow& w, const std::string& name) {
  for (int n = 1; n <= MOST_COPIES_A_SECOND; ++n) {
    w.files.files[categoryHistoryFolder(BAK, name) + "\\" + backupName("Save_", "20240305_070809", n)] = "taken";
  }
}

// Before any road replaces WORK's file, the bytes on disk are copied into WORK's history as
// STAMPED; LIFE's file is not replaced, so its history stays empty.
TEST(CategoryHistory, EveryReplaceOfACategoryFileKeepsTheVersionOnDiskFirst) {
  for (const SaveRoad& c : SAVE_ROADS) {
    SCOPED_TRACE(c.how);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    ASSERT_TRUE(w.view.userSelects(2));
    const std::string onDisk = w.files.files.at(fileOf(WORK));
    w.view.editor = "work, edited";

    c.take(w, 3);

    EXPECT_EQ(notesOf(w, WORK), "work, edited");
    EXPECT_EQ(historyOf(w, WORK), (Files{{STAMPED, onDisk}}));
    EXPECT_TRUE(historyOf(w, LIFE).empty());
    // The history folder is recorded as made in the fake's folder set.
    EXPECT_EQ(w.files.folders.count(categoryHistoryFolder(BAK, WORK)), 1u);
  }
}

// Switching back and forth and saving unchanged notes leave the disk as it was; only a real change
// writes and copies.
TEST(CategoryHistory, NotesTheFileAlreadyHoldsAreNotWrittenAgainNorCopied) {
  TestedMainWindow w;
  startWith(w, {WORK, LIFE});
  ASSERT_TRUE(w.view.userSelects(2));  // leaving the default notes saves dat.dll, as always
  const Files before = w.files.files;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(w.view.userSelects(3));
    ASSERT_TRUE(w.view.userSelects(2));
  }
  ASSERT_TRUE(w.view.userSelects(3));
  w.app.onCommand(main_form::TOOL_SAVE);
  EXPECT_EQ(w.files.files, before);
  EXPECT_EQ(w.dialogs.savedNotices, 1);  // the save command still says the notes are kept

  w.view.editor = "life, edited";
  w.app.onCommand(main_form::TOOL_SAVE);
  EXPECT_EQ(notesOf(w, LIFE), "life, edited");
  EXPECT_EQ(historyOf(w, LIFE), (Files{{STAMPED, before.at(fileOf(LIFE))}}));
}

TEST(CategoryHistory, CopiesOfOneSecondGetSuffixesAndACategoryNeverSavedGetsNone) {
  TestedMainWindow w;
  startWith(w, {WORK});
  w.files.files.erase(fileOf(WORK));
  ASSERT_TRUE(w.view.userSelects(2));
  // The first save has nothing on disk to keep; each later one keeps what
  // the one before wrote, three in one second and one in the next.
  std::vector<std::string> written;
  // Seconds 9, 9, 9 and 10: the first save has nothing to copy, the second copies version 0 as
  // STAMPED, the third version 1 as STAMPED_02, the fourth version 2 under second 10.
  for (const int second : {9, 9, 9, 10}) {
    w.clock.time.second = second;
    w.view.editor = "version " + std::to_string(written.size());
    w.app.onCommand(main_form::TOOL_SAVE);
    written.push_back(w.files.files.at(fileOf(WORK)));
  }
  EXPECT_EQ(historyOf(w, WORK),
            (Files{{STAMPED, written[0]}, {STAMPED + "_02", written[1]}, {"Save_20240305_070810", written[2]}}));
  // Every save says the notes are kept, the first included.
  EXPECT_EQ(w.dialogs.savedNotices, 4);
}

// A full disk, a refused create or no free name stops only the copy: the notes are still saved,
// and the box says no copy was kept.
TEST(CategoryHistory, ACopyThatCannotBeMadeNeverStopsASave) {
  const struct {
    const char* why;
    std::function<void(TestedMainWindow&)> spoil;
  } cases[] = {
      {"the disk is full",
       [](TestedMainWindow& w) {
         // The copy is written first as Save_.~tmp in the history folder; failOn ties the short
         // write to that path.
         w.files.failOn = "\\Save_.~tmp";
         w.files.shortWriteAfter = 3;
       }},
      {"the copy cannot be created",
       [](TestedMainWindow& w) {
         w.files.failOn = "\\Save_.~tmp";
         w.files.failCreate = true;
       }},
      {"every name of this second is taken", [](TestedMainWindow& w) { takeEveryNameOfTheSecond(w, WORK); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    ASSERT_TRUE(w.view.userSelects(2));
    c.spoil(w);
    const Files historyBefore = historyOf(w, WORK);
    w.view.editor = "work, edited";

    w.app.onCommand(main_form::TOOL_SAVE);

    // Saved all the same, and the user hears that no copy was kept.
    EXPECT_EQ(w.dialogs.savedNotices, 0);
    EXPECT_EQ(w.dialogs.boxes, only(texts::SAVED_WITHOUT_COPY));
    EXPECT_EQ(notesOf(w, WORK), "work, edited");
    EXPECT_EQ(historyOf(w, WORK), historyBefore);
    // No temporary copy is left in the history folder.
    EXPECT_FALSE(w.files.files.count(categoryHistoryFolder(BAK, WORK) + "\\Save_.~tmp"));
  }
}

// The question promises the deleted notes back: the file moves into the
// history, which needs no room on a full disk, and a file that cannot be
// kept there at all is not deleted.
TEST(CategoryHistory, ADeletedFileGoesIntoTheHistoryOrTheDeleteFails) {
  {
    // The file moves into the history rather than being copied, so a disk with no room for a copy
    // still lets the delete keep it.
    SCOPED_TRACE("no room for a copy");
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    const std::string onDisk = w.files.files.at(fileOf(WORK));
    ASSERT_TRUE(w.view.userSelects(2));
    w.files.failOn = "\\Save_.~tmp";  // no copy could be written there
    w.files.shortWriteAfter = 0;
    w.dialogs.answers = {Answer::Yes};

    w.app.onCommand(main_form::MENU_DELETE);

    EXPECT_EQ(w.dialogs.boxes.size(), 1u);  // the question only
    EXPECT_EQ(w.view.treeTexts(), treeOf({LIFE}));
    EXPECT_FALSE(w.files.files.count(fileOf(WORK)));
    EXPECT_EQ(historyOf(w, WORK), (Files{{STAMPED, onDisk}}));
  }
  {
    SCOPED_TRACE("the history folder cannot be made");
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    ASSERT_TRUE(w.view.userSelects(2));
    // WORK's history folder cannot be made, so the file has nowhere to go and the delete stops
    // with everything as before.
    w.files.unmakeable.insert(categoryHistoryFolder(BAK, WORK));
    const Files before = w.files.files;
    w.dialogs.answers = {Answer::Yes};

    w.app.onCommand(main_form::MENU_DELETE);

    EXPECT_EQ(w.dialogs.boxes.back(), notice(texts::SAVE_FAILED));
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, LIFE}));
    EXPECT_EQ(w.files.files, before);  // the file stays, the registry as it was
  }
  {
    SCOPED_TRACE("every name of this second taken");
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    ASSERT_TRUE(w.view.userSelects(2));
    // No free name in the fixed second: after its question the delete fails, and everything stays.
    takeEveryNameOfTheSecond(w, WORK);
    const Files before = w.files.files;
    w.dialogs.answers = {Answer::Yes};

    w.app.onCommand(main_form::MENU_DELETE);

    ASSERT_EQ(w.dialogs.boxes.size(), 2u);
    EXPECT_EQ(w.dialogs.boxes.back(), notice(texts::SAVE_FAILED));
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK, LIFE}));
    EXPECT_EQ(w.files.files, before);  // the registry's order included
  }
}

// 工作 has two versions in its history; 邮箱 was deleted once and kept one,
// taken in the same second as 工作's first.
void startWithHistories(TestedMainWindow& w) {
  startWith(w, {WORK, LIFE});
  w.files.files[categoryHistoryFolder(BAK, WORK) + "\\" + STAMPED] = "work v1";
  w.files.files[categoryHistoryFolder(BAK, WORK) + "\\" + STAMPED + "_02"] = "work v2";
  // A copy from another second keeps its own name wherever it moves.
  w.files.files[categoryHistoryFolder(BAK, WORK) + "\\Save_20240306_000000"] = "work v3";
  w.files.files[categoryHistoryFolder(BAK, MAIL) + "\\" + STAMPED] = "mail v1";
}

// MAIL's own copy keeps its name; WORK's copies of the same second are numbered after it, _02 and
// _03.
TEST(CategoryHistory, RenamingMovesTheHistoryIntoTheNewNamesFolderWithoutOverwriting) {
  TestedMainWindow w;
  startWithHistories(w);
  ASSERT_TRUE(w.view.userSelects(2));
  w.dialogs.inputs = {typed(MAIL)};

  w.app.onCommand(main_form::MENU_RENAME);

  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_TRUE(historyOf(w, WORK).empty());
  // 邮箱's own copy stays; 工作's of the same second follow it in order.
  EXPECT_EQ(historyOf(w, MAIL), (Files{{STAMPED, "mail v1"},
                                       {STAMPED + "_02", "work v1"},
                                       {STAMPED + "_03", "work v2"},
                                       {"Save_20240306_000000", "work v3"}}));
  EXPECT_EQ(w.files.folders.count(categoryHistoryFolder(BAK, MAIL)), 1u);
}

// One copy held for good stays in WORK's folder; the others move and the rename succeeds with no
// box.
TEST(CategoryHistory, AHistoryFileThatCannotBeMovedStaysAndTheRenameGoesThrough) {
  TestedMainWindow w;
  startWithHistories(w);
  // failOn ties the busy moves to that one copy.
  w.files.failOn = "Save_20240306_000000";
  w.files.moveBusyTimes = 1000;  // held by another program for good
  ASSERT_TRUE(w.view.userSelects(2));
  w.dialogs.inputs = {typed(BANK)};

  w.app.onCommand(main_form::MENU_RENAME);

  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(listed(w), (Names{LIFE, BANK}));
  EXPECT_EQ(notesOf(w, BANK), WORK + " notes");
  EXPECT_EQ(historyOf(w, WORK), (Files{{"Save_20240306_000000", "work v3"}}));
  EXPECT_EQ(historyOf(w, BANK), (Files{{STAMPED, "work v1"}, {STAMPED + "_02", "work v2"}}));
}

// The history stays under abc when another item still uses the file or when only the letter case
// changes.
TEST(CategoryHistory, RenamingLeavesTheHistoryWhereItsFileStays) {
  const struct {
    const char* what;
    Names registry;  // the item renamed is the first
    std::string to;
  } cases[] = {
      // Another item still uses the file, and the history is still its own.
      {"one of a name listed twice", {"abc", "abc"}, MAIL},
      {"one of two letter cases of one file", {"abc", "ABC"}, MAIL},
      // Windows keeps one folder for both names.
      {"only the letter case", {"abc"}, "ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
    w.files.files[CONFIG] = registryListing(c.registry);
    ASSERT_TRUE(writeCategoryFile(w.files, INC, "abc", "abc notes", KEY));
    w.files.files[categoryHistoryFolder(BAK, "abc") + "\\" + STAMPED] = "abc v1";
    w.startAndLogIn(PASSWORD);
    ASSERT_TRUE(w.view.userSelects(2));
    w.dialogs.inputs = {typed(c.to)};

    w.app.onCommand(main_form::MENU_RENAME);

    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_EQ(listed(w).back(), c.to);
    EXPECT_EQ(historyOf(w, "abc"), (Files{{STAMPED, "abc v1"}}));
    EXPECT_TRUE(historyOf(w, c.to).empty());
  }
}

// The save at second 9 copies WORK's first notes, and the delete at second 10 moves the last saved
// file into the history; adding WORK again lists it last and finds both copies.
TEST(CategoryHistory, ADeletedCategoryAddedAgainFindsItsHistory) {
  TestedMainWindow w;
  startWith(w, {WORK, LIFE});
  ASSERT_TRUE(w.view.userSelects(2));
  w.view.editor = "work, last saved";
  w.app.onCommand(main_form::TOOL_SAVE);
  const std::string lastSaved = w.files.files.at(fileOf(WORK));
  w.clock.time.second = 10;
  w.dialogs.answers = {Answer::Yes};
  w.app.onCommand(main_form::MENU_DELETE);
  w.dialogs.inputs = {typed(WORK)};

  w.app.onCommand(main_form::MENU_ADD);

  EXPECT_EQ(w.view.treeTexts(), treeOf({LIFE, WORK}));
  const Files history = historyOf(w, WORK);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.at("Save_20240305_070810"), lastSaved);
  EXPECT_EQ(unseal(history.at("Save_20240305_070810"), KEY), "work, last saved");
}

// ---- Across runs

// ---- Files that cannot be read, names that are no file of their own

Box aboutCategory(const std::string& name, std::string_view what) {
  // The category message with the name between its two parts.
  return notice(std::string(texts::CATEGORY_MESSAGE_BEFORE) + name + std::string(what));
}

// 生活's file exists but cannot be used: cut by a byte, held by another
// program for longer than the reads wait, or not readable at all.
struct DamagedFile {
  const char* what;
  void (*damage)(TestedMainWindow&);
};
// Three ways LIFE's file is unusable: one byte short, sixteen bytes that do not unseal, or
// unreadable.
const DamagedFile DAMAGED_FILES[] = {
    {"one byte cut off", [](TestedMainWindow& w) { w.files.files[fileOf(LIFE)].pop_back(); }},
    {"bytes that do not unseal", [](TestedMainWindow& w) { w.files.files[fileOf(LIFE)] = std::string(16, 'x'); }},
    {"unreadable", [](TestedMainWindow& w) { w.files.unreadable.insert(fileOf(LIFE)); }},
};

// Starts with 工作 and 生活, 生活's file damaged as `c` says; gives its bytes.
std::string startWithLifeDamaged(TestedMainWindow& w, const DamagedFile& c) {
  // Gives the damaged bytes so a test can check they survive.
  startWith(w, {WORK, LIFE});
  c.damage(w);
  return w.files.files.at(fileOf(LIFE));
}

// A damaged file is told when shown, shown empty and read-only, and its bytes survive leaving,
// saving and closing; the save command tells again.
TEST(CategoryTree, ADamagedCategoryFileIsToldOnceShownReadOnlyAndNeverWritten) {
  for (const DamagedFile& c : DAMAGED_FILES) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    const std::string damaged = startWithLifeDamaged(w, c);

    ASSERT_TRUE(w.view.userSelects(3));
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{aboutCategory(LIFE, texts::CATEGORY_DAMAGED_AFTER)}));
    EXPECT_EQ(w.view.editor, "");
    EXPECT_TRUE(w.view.editorReadOnly);

    // Whatever the editor holds, leaving, saving and closing write nothing.
    w.view.editor = "not to be written";
    w.dialogs.boxes.clear();
    ASSERT_TRUE(w.view.userSelects(2));
    EXPECT_TRUE(w.dialogs.boxes.empty());
    // Leaving the damaged category makes the editor writable again.
    EXPECT_FALSE(w.view.editorReadOnly);
    EXPECT_EQ(w.view.editor, WORK + " notes");
    ASSERT_TRUE(w.view.userSelects(3));
    w.dialogs.boxes.clear();
    w.app.onCommand(main_form::TOOL_SAVE);
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{aboutCategory(LIFE, texts::CATEGORY_DAMAGED_AFTER)}));
    EXPECT_TRUE(w.app.onClose());
    EXPECT_EQ(w.files.files.at(fileOf(LIFE)), damaged);
    EXPECT_EQ(w.dialogs.savedNotices, 0);
  }
}

// The damaged file moves to bak as Damaged_ with the fixed stamp; that name is taken, so it
// becomes _02 and the earlier file stays.
TEST(CategoryTree, DeletingACategoryWhoseFileIsDamagedMovesTheFileIntoTheBackupFolder) {
  for (const DamagedFile& c : DAMAGED_FILES) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    const std::string damaged = startWithLifeDamaged(w, c);
    w.files.files[BAK + "\\Damaged_20240305_070809"] = "kept earlier";
    ASSERT_TRUE(w.view.userSelects(3));
    w.dialogs.answers = {Answer::Yes};

    w.app.onCommand(main_form::MENU_DELETE);

    EXPECT_EQ(listed(w), Names{WORK});
    EXPECT_EQ(w.view.treeTexts(), treeOf({WORK}));
    EXPECT_FALSE(w.files.files.count(fileOf(LIFE)));
    EXPECT_EQ(w.files.files.at(BAK + "\\Damaged_20240305_070809"), "kept earlier");
    EXPECT_EQ(w.files.files.at(BAK + "\\Damaged_20240305_070809_02"), damaged);
  }
}

// Hand-listed names that are no file of their own in the data folder are told and shown read-only;
// switching, saving and deleting touch no file but config.ini, and RUN\victim.dll stays as it was.
TEST(CategoryTree, ListedNamesThatAreNoFileOfTheirOwnTouchNoFile) {
  const std::string names[] = {"dat", "DAT", "..\\victim", "a/b", "CON", "con .x", "nul.txt", "a<b", "a\x01"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TestedMainWindow w;
    w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
    w.files.files[CONFIG] = "[type]\r\n" + WORK + "=" + WORK + "\r\n" + name + "=" + name + "\r\n";
    ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, "work notes", KEY));
    w.files.files[RUN + "\\victim.dll"] = seal("outside the data folder", KEY);
    w.startAndLogIn(PASSWORD);

    ASSERT_TRUE(w.view.userSelects(3));
    const Files before = w.files.files;
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{aboutCategory(name, texts::LISTED_NAME_AFTER)}));
    EXPECT_EQ(w.view.editor, "");
    EXPECT_TRUE(w.view.editorReadOnly);
    w.view.editor = "typed anyway";
    ASSERT_TRUE(w.view.userSelects(2));
    ASSERT_TRUE(w.view.userSelects(3));
    w.app.onCommand(main_form::TOOL_SAVE);
    // Switching to item 2 saves WORK, which may add a history copy, so histories are left out.
    EXPECT_EQ(besidesHistory(w.files.files), before);

    // Deleting takes out its registry line and nothing else, and no history
    // folder is ever made for it.
    w.dialogs.answers = {Answer::Yes};
    w.app.onCommand(main_form::MENU_DELETE);
    EXPECT_EQ(listed(w), Names{WORK});
    EXPECT_EQ(besidesHistory(besidesRegistry(w.files.files)), besidesRegistry(before));
    // No folder is made under the history root for such a name.
    EXPECT_EQ(w.files.listFolders(categoryHistoryRoot(BAK)), Names{});
  }
}

// config.ini edited by hand may list a name of any length: the boxes name it
// cut short, where the whole name would make them wider than the screen.
TEST(CategoryTree, BoxesNameALongCategoryCutShort) {
  // "a<" is no file of its own, so a box names it; 60 GBK characters after it make 62 characters.
  std::string name = "a<";  // no file of its own
  for (int i = 0; i < 60; ++i) name += "\xB9\xA4";  // 工
  TestedMainWindow w;
  w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
  w.files.files[CONFIG] = "[type]\r\n" + name + "=" + name + "\r\n";
  w.startAndLogIn(PASSWORD);

  ASSERT_TRUE(w.view.userSelects(2));

  // Two letters and 38 GBK characters, 2 + 76 bytes, are 40 characters, then the ellipsis.
  const std::string shown = name.substr(0, 2 + 38 * 2) + "\xA1\xAD";  // 40 characters and …
  EXPECT_EQ(w.view.treeItemText(2), name);
  EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{aboutCategory(shown, texts::LISTED_NAME_AFTER)}));

  w.dialogs.boxes.clear();
  w.dialogs.answers = {Answer::No};
  w.app.onCommand(main_form::MENU_DELETE);
  EXPECT_EQ(w.dialogs.boxes,
            (std::vector<Box>{{std::string(texts::DELETE_QUESTION_BEFORE) + shown +
                                   std::string(texts::DELETE_QUESTION_PLAIN_AFTER),
                               std::string(texts::QUESTION_CAPTION), BoxKind::Question}}));
  // The item keeps the whole name; only boxes cut it.
  EXPECT_EQ(w.view.treeItemText(2), name);
}

// Renaming ..\victim moves no file: every file but config.ini stays, RUN\victim.dll included.
TEST(CategoryTree, RenamingAListedNameThatIsNoFileMovesNoFile) {
  TestedMainWindow w;
  w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
  w.files.files[CONFIG] = "[type]\r\n..\\victim=..\\victim\r\n";
  w.files.files[RUN + "\\victim.dll"] = seal("outside the data folder", KEY);
  w.startAndLogIn(PASSWORD);
  ASSERT_TRUE(w.view.userSelects(2));
  const Files before = w.files.files;
  w.dialogs.inputs = {typed(MAIL)};

  w.app.onCommand(main_form::MENU_RENAME);

  EXPECT_EQ(listed(w), Names{MAIL});
  EXPECT_EQ(besidesRegistry(w.files.files), besidesRegistry(before));
}

// A hand-edited registry may list one file under two items: a name twice,
// or in two letter cases. Deleting or renaming one leaves the other its notes.
TEST(CategoryTree, ItemsSharingAFileKeepItWhenOneIsDeletedOrRenamed) {
  // Two items share one file, WORK twice or ABC and abc; deleting or renaming the first leaves the
  // file and its notes for the other, and a rename gives MAIL a file with the same notes.
  const struct {
    const char* what;
    std::string other;  // the item left, listed after the first one
    int command;
  } cases[] = {
      {"deleting one of a name listed twice", WORK, main_form::MENU_DELETE},
      {"renaming one of a name listed twice", WORK, main_form::MENU_RENAME},
      {"deleting one of two letter cases", "abc", main_form::MENU_DELETE},
      {"renaming one of two letter cases", "abc", main_form::MENU_RENAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
    // The first item is WORK again, or ABC, abc in another letter case.
    const std::string first = c.other == WORK ? WORK : "ABC";
    w.files.files[CONFIG] = "[type]\r\n" + first + "=" + first + "\r\n" + c.other + "=" + c.other + "\r\n";
    ASSERT_TRUE(writeCategoryFile(w.files, INC, first, "shared notes", KEY));
    w.startAndLogIn(PASSWORD);
    ASSERT_TRUE(w.view.userSelects(2));
    w.dialogs.answers = {Answer::Yes};
    w.dialogs.inputs = {typed(MAIL)};

    w.app.onCommand(c.command);

    EXPECT_TRUE(w.dialogs.boxes.size() <= 1u);  // at most the question
    EXPECT_EQ(notesOf(w, first), "shared notes");
    if (c.command == main_form::MENU_RENAME) EXPECT_EQ(notesOf(w, MAIL), "shared notes");
    EXPECT_EQ(listed(w).back(), c.command == main_form::MENU_RENAME ? MAIL : c.other);
  }
}

// A damaged file moves with the rename and stays read-only under MAIL; a name with no file of its
// own becomes an ordinary category once renamed.
TEST(CategoryTree, RenamingTheReadOnlyCategoryKeepsItsNotesSafeAndTellsTheRightReason) {
  {
    SCOPED_TRACE("a damaged file goes along and stays read-only");
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    w.files.files[fileOf(LIFE)].pop_back();
    const std::string damaged = w.files.files.at(fileOf(LIFE));
    ASSERT_TRUE(w.view.userSelects(3));
    w.dialogs.boxes.clear();
    w.dialogs.inputs = {typed(MAIL)};
    w.app.onCommand(main_form::MENU_RENAME);
    EXPECT_EQ(w.files.files.at(fileOf(MAIL)), damaged);
    EXPECT_TRUE(w.view.editorReadOnly);
    w.view.editor = "typed anyway";
    w.app.onCommand(main_form::TOOL_SAVE);
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{aboutCategory(MAIL, texts::CATEGORY_DAMAGED_AFTER)}));
    ASSERT_TRUE(w.view.userSelects(2));
    EXPECT_EQ(w.files.files.at(fileOf(MAIL)), damaged);
  }
  {
    SCOPED_TRACE("a name with no file of its own becomes a category whose notes can be typed");
    TestedMainWindow w;
    w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
    w.files.files[CONFIG] = "[type]\r\nCON=CON\r\n";
    w.startAndLogIn(PASSWORD);
    ASSERT_TRUE(w.view.userSelects(2));
    w.dialogs.boxes.clear();
    w.dialogs.inputs = {typed(MAIL)};
    w.app.onCommand(main_form::MENU_RENAME);
    EXPECT_FALSE(w.view.editorReadOnly);
    w.view.editor = "mail notes";
    w.app.onCommand(main_form::TOOL_SAVE);
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_EQ(notesOf(w, MAIL), "mail notes");
  }
}

// Adds MAIL and BANK, renames WORK to abc, deletes LIFE: the tree shows abc in WORK's place, but
// the registry put its line after BANK.
TEST(CategoryTree, TheNextStartListsWhatTheMenuLeftInRegistryOrder) {
  Files disk;
  {
    TestedMainWindow w;
    startWith(w, {WORK, LIFE});
    w.dialogs.inputs = {typed(MAIL), typed(BANK)};
    w.app.onCommand(main_form::MENU_ADD);
    w.app.onCommand(main_form::MENU_ADD);
    ASSERT_TRUE(w.view.userSelects(2));
    w.view.editor = "work, renamed";
    w.dialogs.inputs = {typed("abc")};
    w.app.onCommand(main_form::MENU_RENAME);
    ASSERT_TRUE(w.view.userSelects(3));
    w.dialogs.answers = {Answer::Yes};
    w.app.onCommand(main_form::MENU_DELETE);
    ASSERT_TRUE(w.dialogs.boxes.size() == 1u);
    EXPECT_EQ(w.view.treeTexts(), treeOf({"abc", MAIL, BANK}));
    disk = w.files.files;
  }
  TestedMainWindow again;
  again.files.files = disk;
  // Only the disk carries over: a new window logs in on the files the first one left.
  again.startAndLogIn(PASSWORD);
  // The next login follows registry order, so abc comes last.
  EXPECT_EQ(again.view.treeTexts(), treeOf({MAIL, BANK, "abc"}));
  ASSERT_TRUE(again.view.userSelects(4));
  EXPECT_EQ(again.view.editor, "work, renamed");
}

// The rules ask the count of the tree's names, not the tree: after each
// command the answers are those a look at every item would give, also when
// the tree changed behind the count's back.
TEST(CategoryTree, NamesTakenFollowTheTreeThroughAddRenameAndDelete) {
  MemoryFileSystem files;
  FixedClock clock;
  FakeMainView view;
  FakeDialogs dialogs;
  AppState state;
  state.configPath = CONFIG;
  state.dataPath = DATA;
  state.backupDir = BAK;
  state.seal.setDesKey(KEY);
  files.files[CONFIG] = "[type]\r\n" + WORK + "=" + WORK + "\r\nabc=abc\r\n" + WORK + "=" + WORK + "\r\n";
  MainContext ctx{state, files, clock, view, dialogs};
  // Fills the tree straight from config.ini, with no login.
  fillCategoryTree(ctx);

  enum class Do { Add, Rename, Delete, BehindItsBack };
  const struct {
    Do what;
    int item;
    std::string name;
    Names tree;  // the tree's user categories afterwards
  } steps[] = {
      {Do::Add, 0, "Mail", {WORK, "abc", WORK, "Mail"}},
      {Do::Add, 0, "MAIL", {WORK, "abc", WORK, "Mail"}},  // refused: taken in another letter case
      {Do::Rename, 3, "ABC", {WORK, "ABC", WORK, "Mail"}},
      {Do::Rename, 5, LIFE, {WORK, "ABC", WORK, LIFE}},
      {Do::Delete, 2, "", {"ABC", WORK, LIFE}},
      {Do::Delete, 3, "", {"ABC", LIFE}},
      {Do::Add, 0, WORK, {"ABC", LIFE, WORK}},
      {Do::BehindItsBack, 0, BANK, {"ABC", LIFE, WORK, BANK}},
  };
  // Probes in several letter cases: listed means an exact text match, fileTaken a match under
  // files.sameFileName.
  const std::string probes[] = {ROOT, DEFAULT, WORK, "abc", "ABC", "Abc", "mail", "Mail", LIFE, BANK};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name.empty() ? "delete" : step.name);
    dialogs.inputs = {typed(step.name)};
    dialogs.answers = {Answer::Yes};
    view.currentItem = step.item;
    if (step.what == Do::Add) addCategory(ctx);
    if (step.what == Do::Rename) renameCategory(ctx);
    if (step.what == Do::Delete) deleteCategory(ctx);
    // Adds an item to the fake tree directly, bypassing every command.
    if (step.what == Do::BehindItsBack) view.tree.push_back({step.name, 0});
    ASSERT_EQ(view.treeTexts(), treeOf(step.tree));
    for (const std::string& probe : probes) {
      const Names texts = view.treeTexts();
      const bool listed = std::find(texts.begin(), texts.end(), probe) != texts.end();
      const bool fileTaken = std::any_of(texts.begin(), texts.end(),
                                         [&](const std::string& text) { return files.sameFileName(text, probe); });
      EXPECT_EQ(categoryExists(ctx, probe), listed) << probe;
      // Reserved texts get a refusal of their own, so only the others are checked for NAME_TAKEN.
      if (!isReservedCategory(probe)) {
        EXPECT_EQ(nameRefusal(ctx, probe, -1) == texts::NAME_TAKEN, fileTaken) << probe;
      }
    }
  }
}

// Switching, saving, adding, renaming and deleting read a few item texts,
// not every item: the same number whatever the number of names.
TEST(CategoryTree, CommandsReadAsManyItemTextsWithManyNamesAsWithFew) {
  // The same commands with 10 and 1000 names must read as many item texts, so none of them scans
  // the tree.
  std::vector<int> reads;
  for (const int names : {10, 1000}) {
    TestedMainWindow w;
    std::string registry = "[type]\r\n";
    for (int n = 0; n < names; ++n) registry += "n" + std::to_string(n) + "=n" + std::to_string(n) + "\r\n";
    w.files.files[CONFIG] = registry;
    w.storeRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
    w.startAndLogIn(PASSWORD);
    // Counted from after login, so filling the tree is left out.
    w.view.treeTextsRead = 0;

    // Item 2 is n0 and names + 1 the last name; each is edited and saved by switching to the
    // default item.
    for (const int item : {2, names + 1}) {
      ASSERT_TRUE(w.view.userSelects(item));
      w.view.editor = "edited";
      ASSERT_TRUE(w.view.userSelects(1));
      EXPECT_EQ(w.view.editor, DEFAULT_NOTES);
    }
    // MAIL is added at names + 2; BANK is the rename's input, and the delete's Yes removes it
    // again.
    w.dialogs.inputs = {typed(MAIL), typed(BANK)};
    w.dialogs.answers = {Answer::Yes};
    w.app.onCommand(main_form::MENU_ADD);
    ASSERT_TRUE(w.view.userSelects(names + 2));
    w.view.editor = "mail notes";
    w.app.onCommand(main_form::MENU_RENAME);
    w.app.onCommand(main_form::MENU_DELETE);

    EXPECT_EQ(notesOf(w, "n0"), "edited");
    // The root, the default and the registered names: MAIL's add was undone by the delete.
    EXPECT_EQ(w.view.treeTexts().size(), static_cast<std::size_t>(names + 2));
    reads.push_back(w.view.treeTextsRead);
  }
  EXPECT_EQ(reads[0], reads[1]);
}

}  // namespace
}  // namespace chengyu
