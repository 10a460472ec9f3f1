// The settings window: filled from AppState, the five checks of a save in
// their order, what a save stores (and the snapshot before it), what the
// file cannot hold, a failed write, and the window opened from the toolbar.
#include "settings_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "main_form.h"
#include "main_window_harness.h"
#include "settings_form.h"
#include "snapshots.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

// YES and NO are the flag texts a saved record holds for a checked and an unchecked option; stored
// flags are compared with these texts, not with booleans.
const std::string YES = std::string(TRUE_TEXT);
const std::string NO = std::string(FALSE_TEXT);
const std::string NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)
const std::string TITLE = "\xCE\xD2\xB5\xC4\xC3\xDC\xC2\xEB";    // 我的密码 (my passwords)
// typed() turns this marker into an empty optional, which is how a box reports text that has no
// GBK form.
const std::string NO_GBK_FORM = "no GBK form";                   // a marker for the cases below
const std::string CATEGORY_ROOT{texts::CATEGORY_ROOT};
const std::string CATEGORY_DEFAULT{texts::CATEGORY_DEFAULT};
// Every key ring made in these tests is built with this cost.
constexpr KdfCost TEST_COST{64, 1, 1};

// Builds the expected list of timed notices in order, so one comparison checks both which notices
// appeared and that no others did.
std::vector<std::string> notices(std::initializer_list<std::string_view> texts) { return {texts.begin(), texts.end()}; }

// Bundles the window's state, files, clock, view and dialogs into the context applySettings takes;
// it is built only after a case has finished setting up the window.
MainContext contextOf(TestedMainWindow& w) { return {w.state, w.files, w.clock, w.view, w.dialogs}; }

// Logged in with the stored password "s3cret", the reserved notes shown.
void startWorking(TestedMainWindow& w, const StoreRecord& stored = {NOTES, NO, YES, TITLE, "s3cret"}) {
  // The record is stored before logging in so that the start reads it and the stored password is
  // the one that opens the notebook.
  w.storeRecord(stored);
  // WORK is registered as a user category so cases can switch away from the reserved notes.
  w.registerCategories({WORK});
  w.startAndLogIn(stored.password);
  // With the root category current, the editor shows the reserved notes, and those are what a save
  // stores as content.
  w.state.currentCategory = CATEGORY_ROOT;
  w.view.editor = NOTES;
}

// Everything a refused or failed save must leave as it was.
struct Untouched {
  std::map<std::string, std::string> files;
  std::string content, bind, idleClose, title, password;

  // Each field is copied into a std::string of its own at construction, so it must be built after
  // setup and before applySettings to record the state as it was.
  explicit Untouched(TestedMainWindow& w)
      : files(w.files.files),
        content(w.state.defaultContent.str()),
        bind(w.state.bindFlag.str()),
        idleClose(w.state.idleCloseFlag.str()),
        title(w.state.title.str()),
        password(w.state.password.str()) {}

  void expectSame(TestedMainWindow& w) const {
    // The whole file map is compared, so an extra snapshot or temporary file fails the check as
    // surely as a changed dat.dll.
    EXPECT_EQ(w.files.files, files);
    EXPECT_EQ(w.state.defaultContent, content);
    EXPECT_EQ(w.state.bindFlag, bind);
    EXPECT_EQ(w.state.idleCloseFlag, idleClose);
    EXPECT_EQ(w.state.title, title);
    EXPECT_EQ(w.state.password, password);
  }
};

// Only the marker becomes "no text"; every other string, the empty one included, passes through as
// a present value, so an empty box differs from one GBK cannot hold.
std::optional<std::string> typed(const std::string& text) {
  if (text == NO_GBK_FORM) return std::nullopt;
  return text;
}

// The protections' boxes show what dat.dll is, whatever flag the record
// stores (a bind flag of 真 over DES files did nothing); the idle close's box
// is checked only by 真 exactly.
TEST(SettingsWindow, OpensFilledFromAppStateAndTheFilesProtection) {
  const struct {
    const char* bind;
    const char* idleClose;
    const char* title;
    std::uint8_t protection;
    bool bindChecked, idleCloseChecked, encryptChecked;
  } cases[] = {
      {"\xD5\xE6", "\xD5\xE6", "My vault", 0, false, true, false},  // 真 真 over DES files
      {"\xD5\xE6", "\xBC\xD9", "", PROTECT_MACHINE, true, false, false},
      {"\xBC\xD9", "\xBC\xD9", "", PROTECT_PASSWORD, false, false, true},
      {"", "", "", PROTECT_PASSWORD | PROTECT_MACHINE, true, false, true},
      {"\xD5\xE6 ", "true", "x", 0, false, false, false},  // anything but 真 exactly
      {"1", "\xD5", "\xD5\xE6", 0, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bind) + "|" + c.idleClose + "|" + std::to_string(c.protection));
    TestedMainWindow w;
    w.startAndLogIn();
    // A protection of 0 installs no key ring, which is the DES-files case; any other value builds
    // a ring with those bits and hands it to the seal, and the assertion ends the case if the ring
    // cannot be made.
    if (c.protection != 0) {
      KeyRing ring;
      ASSERT_EQ(makeKeyRing(c.protection, "0123456789", {}, w.machine, w.random, ring, TEST_COST), RingMade::Made);
      w.state.seal.protect(std::move(ring));
    }
    w.state.bindFlag = c.bind;
    w.state.idleCloseFlag = c.idleClose;
    w.state.title = c.title;

    // The toolbar button and the menu item are both sent, and each must fill a window the same way
    // from the same state.
    for (const int id : {int{main_form::TOOL_SETTINGS}, int{main_form::SETTINGS}}) w.app.onCommand(id);

    ASSERT_EQ(w.dialogs.settingsOpened.size(), 2u);  // each opening a window of its own
    for (const FakeSettingsView& window : w.dialogs.settingsOpened) {
      EXPECT_EQ(window.bind, c.bindChecked);
      EXPECT_EQ(window.encrypt, c.encryptChecked);
      EXPECT_EQ(window.idleClose, c.idleCloseChecked);
      // Whatever the state, the save button starts enabled and all three password boxes start
      // empty.
      EXPECT_TRUE(window.saveEnabled);
      EXPECT_EQ(window.title, c.title);
      EXPECT_EQ(window.oldPassword, "");
      EXPECT_EQ(window.newPassword, "");
      EXPECT_EQ(window.confirmPassword, "");
    }
    // Opening the window shows no notice and does not open the about box.
    EXPECT_TRUE(w.dialogs.timedNotices.empty());
    EXPECT_EQ(w.dialogs.aboutOpenings, 0);
  }
}

// From the table the checks run as follows: the two new boxes are compared, then both are tested
// for emptiness, then the old password is checked, then the length. Length counts bytes: "abcde"
// is 5 bytes and is refused, "abcdef" is 6 and passes elsewhere, and two double-byte characters
// make 4 bytes and are refused.
TEST(SettingsWindow, ChecksRunInOrderAndTheFirstThatFailsIsTheOnlyEffect) {
  // The current password is the start hour "7": none is stored yet.
  const struct {
    const char* why;
    std::string old, fresh, confirm;
    std::string_view notice;
  } cases[] = {
      {"different new passwords, even with a wrong old one", "8", "abcdef", "abcdeg", texts::PASSWORDS_DIFFER},
      {"one new box empty is a difference first", "7", "", "abcdef", texts::PASSWORDS_DIFFER},
      {"both new boxes empty, whatever the old box holds", "wrong", "", "", texts::PASSWORD_EMPTY},
      {"both empty, old right", "7", "", "", texts::PASSWORD_EMPTY},
      {"wrong old password", "8", "abcdef", "abcdef", texts::OLD_PASSWORD_WRONG},
      {"empty old password", "", "abcdef", "abcdef", texts::OLD_PASSWORD_WRONG},
      {"the old one with a zero in front", "07", "abcdef", "abcdef", texts::OLD_PASSWORD_WRONG},
      {"wrong old before too short", "8", "abc", "abc", texts::OLD_PASSWORD_WRONG},
      {"five ASCII characters", "7", "abcde", "abcde", texts::PASSWORD_TOO_SHORT},
      {"two double-byte characters are four bytes", "7", "\xC3\xDC\xC2\xEB", "\xC3\xDC\xC2\xEB",
       texts::PASSWORD_TOO_SHORT},
      {"letter case counts in the new boxes", "7", "Abcdef", "abcdef", texts::PASSWORDS_DIFFER},
      {"a new box GBK cannot hold differs from one it can", "7", NO_GBK_FORM, "abcdef", texts::PASSWORDS_DIFFER},
      {"an old box GBK cannot hold is wrong", NO_GBK_FORM, "abcdef", "abcdef", texts::OLD_PASSWORD_WRONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    // No password is stored, so the start hour "7" is the current password in every case below.
    w.startAndLogIn("7");
    w.view.editor = NOTES;
    const Untouched before(w);
    FakeSettingsView window;
    // The title and idle-close box differ from the state, so an apply that went only part of the
    // way would show up in expectSame.
    window.title = "new title";
    window.idleClose = true;
    window.oldPassword = typed(c.old);
    window.newPassword = typed(c.fresh);
    window.confirmPassword = typed(c.confirm);
    auto ctx = contextOf(w);

    applySettings(ctx, window);

    // Exactly one notice is expected: the first check that fails, and no later one.
    EXPECT_EQ(w.dialogs.timedNotices, notices({c.notice}));
    before.expectSame(w);
    EXPECT_TRUE(w.dialogs.boxes.empty());
    // A refusal leaves the boxes as they were typed, so the user can correct them.
    EXPECT_EQ(window.newPassword, typed(c.fresh));  // what was typed stays
  }
}

TEST(SettingsWindow, ASaveStoresAllFiveFieldsAfterASnapshotOfTheOldFile) {
  const struct {
    const char* why;
    bool idleClose;
    std::string title, password;
    std::string idleCloseText;
  } cases[] = {
      {"checked", true, "Vault", "abcdef", YES},
      {"none checked, empty title", false, "", "abcdef", NO},
      {"three double-byte characters are six bytes", true, TITLE, "\xC3\xDC\xC2\xEB\xCE\xD2", YES},
      {"the same password again", false, TITLE, "s3cret", NO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    w.view.editor = NOTES + "\r\nmore";
    // The snapshot this save takes is named from the clock as it stands after this step, and the
    // expected path below rebuilds the same name with FormatTimeStamp.
    w.clock.time.second += 1;
    // The snapshot must hold exactly these bytes of the file as it was before the save.
    const std::string before = w.files.files.at(DATA);
    FakeSettingsView window;
    window.title = c.title;
    window.idleClose = c.idleClose;
    // The old box gets the stored password and both new boxes get c.password; the last case shows
    // that saving the same password again is accepted.
    window.typePasswords("s3cret", c.password);
    auto ctx = contextOf(w);

    applySettings(ctx, window);

    EXPECT_EQ(w.dialogs.timedNotices, notices({texts::SETTINGS_SAVED}));
    // The fields run content, bind, idle close, title, password; bind is stored as NO because the
    // window's bind box is never checked here.
    const Members stored{w.view.editor, NO, c.idleCloseText, c.title, c.password};
    EXPECT_EQ(w.storedRecord(), stored);
    // Only one backup exists, so the save took exactly one snapshot and the start took none.
    EXPECT_EQ(w.files.files.at(BAK + "\\Save_" + FormatTimeStamp(w.clock)), before);
    EXPECT_EQ(w.files.listFiles(BAK).size(), 1u);
    EXPECT_EQ(w.state.defaultContent, w.view.editor);
    EXPECT_EQ(w.state.bindFlag, NO);
    EXPECT_EQ(w.state.idleCloseFlag, c.idleCloseText);
    EXPECT_EQ(w.state.title, c.title);
    EXPECT_EQ(w.state.password, c.password);
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

TEST(SettingsWindow, TheNotesStoredAreTheEditorsOnlyWhileItShowsTheReservedOnes) {
  const struct {
    std::string current;
    std::string editor;
    std::string stored;
  } cases[] = {
      {"", "typed notes", "typed notes"},  // no category recorded yet
      {CATEGORY_ROOT, "typed notes", "typed notes"},
      {CATEGORY_DEFAULT, "typed notes", "typed notes"},
      {CATEGORY_DEFAULT, "", ""},  // an empty editor is no refusal here
      {WORK, "work notes", NOTES},
      {WORK, "", NOTES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current + " / " + c.editor);
    TestedMainWindow w;
    startWorking(w);
    w.state.currentCategory = c.current;
    w.view.editor = c.editor;
    FakeSettingsView window;
    window.typePasswords("s3cret", "n3wpass");
    auto ctx = contextOf(w);

    applySettings(ctx, window);

    EXPECT_EQ(w.dialogs.timedNotices, notices({texts::SETTINGS_SAVED}));
    // A window left untouched apart from its passwords stores an empty title and both options as
    // NO.
    EXPECT_EQ(w.storedRecord(), (Members{c.stored, NO, NO, "", "n3wpass"}));
    EXPECT_EQ(w.state.defaultContent, c.stored);
  }
}

TEST(SettingsWindow, TheNewPasswordIsInForceAtOnce) {
  TestedMainWindow w;
  w.startAndLogIn("7");  // no password stored: the start hour
  w.state.currentCategory = CATEGORY_ROOT;
  w.view.editor = NOTES;
  FakeSettingsView window;
  auto ctx = contextOf(w);

  // The first save replaces the hour password "7" with "first1", so the second save's "7" is
  // refused as wrong and the third save, given "first1", goes through.
  window.typePasswords("7", "first1");
  applySettings(ctx, window);
  window.typePasswords("7", "second");  // the hour is no longer it
  applySettings(ctx, window);
  window.typePasswords("first1", "second");
  applySettings(ctx, window);

  EXPECT_EQ(w.dialogs.timedNotices, notices({texts::SETTINGS_SAVED, texts::OLD_PASSWORD_WRONG, texts::SETTINGS_SAVED}));
  // Index 4 of the stored record is the password field.
  EXPECT_EQ(w.storedRecord()[4], "second");
  EXPECT_EQ(w.state.password, "second");
}

TEST(SettingsWindow, TheFirstSaveCreatesDatDllWithoutASnapshotAndStoresFalseOptions) {
  TestedMainWindow w;
  w.startAndLogIn("7");
  w.state.currentCategory = CATEGORY_ROOT;
  w.view.editor = "first notes";
  // With no dat.dll yet there is nothing to snapshot, so the backup folder stays empty after the
  // save creates the file.
  ASSERT_FALSE(w.files.files.contains(DATA));
  FakeSettingsView window;
  window.typePasswords("7", "abcdef");
  auto ctx = contextOf(w);

  applySettings(ctx, window);

  EXPECT_EQ(w.storedRecord(), (Members{"first notes", NO, NO, "", "abcdef"}));
  EXPECT_TRUE(w.files.listFiles(BAK).empty());
}

TEST(SettingsWindow, ATitleOrPasswordTheFileCannotHoldIsRefusedAndNothingIsWritten) {
  const struct {
    const char* why;
    std::string title, password;
    std::string_view notice;
  } cases[] = {
      {"a title GBK cannot hold", NO_GBK_FORM, "abcdef", texts::UNHOLDABLE_SETTINGS},
      {"a title holding the separator", "my ***{***}** vault", "abcdef", texts::UNHOLDABLE_SETTINGS},
      {"a title ending in 0x80", "price \x80", "abcdef", texts::UNHOLDABLE_SETTINGS},
      {"a title with a zero byte", std::string("a\0b", 3), "abcdef", texts::UNHOLDABLE_SETTINGS},
      {"a password GBK cannot hold", "", NO_GBK_FORM, texts::UNHOLDABLE_SETTINGS},
      {"a password holding the separator", "", "***{***}**", texts::UNHOLDABLE_SETTINGS},
      {"a password with a zero byte", "", std::string("abc\0def", 7), texts::UNHOLDABLE_SETTINGS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    const Untouched before(w);
    FakeSettingsView window;
    window.title = typed(c.title);
    window.typePasswords("s3cret", c.password);
    // typePasswords takes plain strings, so the new boxes are set again through typed() to let the
    // marker stand for text GBK cannot hold.
    window.newPassword = window.confirmPassword = typed(c.password);
    auto ctx = contextOf(w);

    applySettings(ctx, window);

    EXPECT_EQ(w.dialogs.timedNotices, notices({c.notice}));
    before.expectSame(w);
  }
}

TEST(SettingsWindow, ReservedNotesTheFileCannotHoldAreRefusedOnlyWhileShown) {
  const struct {
    const char* why;
    std::string current;
    std::function<void(FakeMainView&)> edit;
    // The title defaults to empty, so only the cases that set one add a second problem.
    std::string title = "";
  } cases[] = {
      {"a character GBK cannot hold", CATEGORY_ROOT, [](FakeMainView& v) { v.unholdable = true; }},
      {"the separator", CATEGORY_DEFAULT, [](FakeMainView& v) { v.editor = "a***{***}**b"; }},
      {"ending in 0x80", "", [](FakeMainView& v) { v.editor = "price 5\x80"; }},
      {"the notes are told of before the title", CATEGORY_ROOT, [](FakeMainView& v) { v.unholdable = true; },
       NO_GBK_FORM},
      {"the notes are told of before the title (separators)", CATEGORY_ROOT,
       [](FakeMainView& v) { v.editor = "a***{***}**b"; }, "a***{***}**b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    w.state.currentCategory = c.current;
    // The edit changes the editor view only; Untouched records state and files, which the edit
    // leaves alone.
    c.edit(w.view);
    const Untouched before(w);
    FakeSettingsView window;
    window.typePasswords("s3cret", "abcdef");
    window.title = typed(c.title);
    auto ctx = contextOf(w);

    applySettings(ctx, window);

    EXPECT_EQ(w.dialogs.timedNotices, notices({texts::UNHOLDABLE_CONTENT}));
    before.expectSame(w);
  }

  // A user category's notes are not the editor's to store: no refusal.
  TestedMainWindow w;
  startWorking(w);
  w.state.currentCategory = WORK;
  w.view.unholdable = true;
  FakeSettingsView window;
  window.typePasswords("s3cret", "abcdef");
  auto ctx = contextOf(w);
  applySettings(ctx, window);
  EXPECT_EQ(w.dialogs.timedNotices, notices({texts::SETTINGS_SAVED}));
  EXPECT_EQ(w.storedRecord()[0], NOTES);
}

TEST(SettingsWindow, AFailedWriteSaysSoAndLeavesAppStateAndDatDllAsTheyWere) {
  const struct {
    const char* why;
    std::function<void(MemoryFileSystem&)> inject;
  } cases[] = {
      {"dat.dll cannot be replaced",
       [](MemoryFileSystem& f) {
         // failOn names the file that an injected failure applies to; here the final replacement
         // of dat.dll fails.
         f.failOn = "dat.dll";
         f.replaceFails = true;
       }},
      {"the temporary file cannot be made",
       [](MemoryFileSystem& f) {
         // The save writes through dat.dll.~tmp, so failing to create that file stops it before
         // dat.dll is touched.
         f.failOn = "dat.dll.~tmp";
         f.failCreate = true;
       }},
      {"the disk takes only 10 bytes",
       [](MemoryFileSystem& f) {
         f.failOn = "dat.dll.~tmp";
         // The temporary file takes only 10 bytes, so the write comes up short.
         f.shortWriteAfter = 10;
       }},
      {"dat.dll exists but cannot be read", [](MemoryFileSystem& f) { f.unreadable.insert(DATA); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    startWorking(w);
    w.view.editor = "changed notes";
    c.inject(w.files);
    // This reads the map directly, not through the file system, so it still works when dat.dll is
    // marked unreadable.
    const std::string datBefore = w.files.files.at(DATA);
    const Untouched stateBefore(w);
    FakeSettingsView window;
    window.title = "new title";
    window.idleClose = true;
    window.typePasswords("s3cret", "n3wpass");
    auto ctx = contextOf(w);

    applySettings(ctx, window);

    EXPECT_EQ(w.dialogs.timedNotices, notices({texts::SAVE_FAILED}));
    EXPECT_EQ(w.files.files.at(DATA), datBefore);
    EXPECT_EQ(w.state.defaultContent, stateBefore.content);
    EXPECT_EQ(w.state.bindFlag, stateBefore.bind);
    EXPECT_EQ(w.state.title, stateBefore.title);
    // A failed write keeps the old password in force, matching the unchanged dat.dll.
    EXPECT_EQ(w.state.password, "s3cret");  // the old password still opens the notebook
  }
}

TEST(SettingsWindow, AnUnreadableDatDllIsNeitherBackedUpNorReplaced) {
  TestedMainWindow w;
  startWorking(w);
  // An unreadable file makes the snapshot fail, and a save whose snapshot fails in this way does
  // not replace dat.dll either.
  w.files.unreadable.insert(DATA);
  const std::string before = w.files.files.at(DATA);
  FakeSettingsView window;
  window.typePasswords("s3cret", "n3wpass");
  auto ctx = contextOf(w);

  applySettings(ctx, window);

  EXPECT_TRUE(w.files.listFiles(BAK).empty());
  EXPECT_EQ(w.files.files.at(DATA), before);
}

TEST(SettingsWindow, OpenedFromTheToolbarItSavesAtEachClickAndTheNextStartUsesTheResult) {
  TestedMainWindow w;
  w.startAndLogIn("7");
  w.state.currentCategory = CATEGORY_ROOT;
  w.view.editor = NOTES;
  // This script runs as the user of the window the toolbar opens; each clickSave applies the
  // settings at that moment.
  w.dialogs.settingsUser.push_back([](SettingsSession& user) {
    user.window.title = "My vault";
    user.window.typePasswords("7", "abc");
    // "abc" is 3 bytes, so this click is refused and the window stays open for the second click.
    user.clickSave();  // too short
    user.window.typePasswords("7", "abcdef");
    user.window.idleClose = true;
    user.clickSave();
  });

  w.app.onCommand(main_form::TOOL_SETTINGS);

  EXPECT_EQ(w.dialogs.timedNotices, notices({texts::PASSWORD_TOO_SHORT, texts::SETTINGS_SAVED}));
  // The title only becomes the caption at the next start.
  EXPECT_EQ(w.view.caption, texts::CAPTION_DEFAULT);  // the title shows from the next start

  // The next start: the saved password opens it and the title is the caption.
  TestedMainWindow next;
  // Copying the files into a fresh window stands for the next start of the program.
  next.files = w.files;
  // At hour 9 the hour password would be "9", so logging in with "abcdef" shows that the stored
  // password is the one in use.
  next.clock.time.hour = 9;
  next.startAndLogIn("abcdef");
  EXPECT_EQ(next.view.caption, "My vault");
  EXPECT_EQ(next.view.editor, NOTES);
  EXPECT_EQ(next.state.idleCloseFlag, YES);

  // Opened again there, it shows what was saved.
  next.app.onCommand(main_form::SETTINGS);
  ASSERT_EQ(next.dialogs.settingsOpened.size(), 1u);
  EXPECT_EQ(next.dialogs.settingsOpened[0].title, "My vault");
  EXPECT_TRUE(next.dialogs.settingsOpened[0].idleClose);
  // The bind box stays unchecked because the script never checked it.
  EXPECT_FALSE(next.dialogs.settingsOpened[0].bind);
}

TEST(SettingsWindow, AnEmptyTitleGivesTheDefaultCaptionAtTheNextStart) {
  TestedMainWindow w;
  startWorking(w);
  FakeSettingsView window;
  window.title = "";
  window.typePasswords("s3cret", "s3cret");
  auto ctx = contextOf(w);
  applySettings(ctx, window);

  TestedMainWindow next;
  next.files = w.files;
  next.startAndLogIn("s3cret");
  EXPECT_EQ(next.view.caption, texts::CAPTION_DEFAULT);
}

TEST(SettingsForm, EveryControlInAGroupBoxLiesWithinItAndTheWindow) {
  using namespace settings_form;
  for (const ControlSpec& control : CONTROLS) {
    SCOPED_TRACE(control.name);
    // placeInWindow gives the control's position in the window, adding its group box's offset when
    // it lies inside one.
    const Place place = placeInWindow(control, CONTROLS);
    // A group of 0 means the control sits directly in the window; otherwise its own left and top
    // are taken relative to the group box.
    if (control.group != 0) {
      const auto box =
          std::find_if(CONTROLS.begin(), CONTROLS.end(), [&](const ControlSpec& c) { return c.id == control.group; });
      ASSERT_NE(box, CONTROLS.end());
      EXPECT_EQ(box->kind, ControlKind::GroupBox);
      EXPECT_LE(control.left + control.width, box->width);
      EXPECT_LE(control.top + control.height, box->height);
      EXPECT_EQ(place, (Place{box->left + control.left, box->top + control.top}));
    }
    // The client area of a 344 x 409 window with a fixed frame and caption.
    EXPECT_LE(place.left + control.width, 344 - 2 * 3);
    // That leaves a client area of 338 by 380.
    EXPECT_LE(place.top + control.height, 409 - 3 - 3 - 23);
  }
  // The old-password box's window position is the sum of its group box's offset and its own.
  EXPECT_EQ(placeInWindow(CONTROLS[8], CONTROLS), (Place{8 + 80, 160 + 31}));  // 编辑框1_旧密码
}

}  // namespace
}  // namespace chengyu
