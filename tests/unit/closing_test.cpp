// Closing the main window (close box, Alt+F4, Esc): it saves as the save
// command does, asks before quitting when the notes could not be kept, and
// wipes the controls; the exit routine wipes AppState. A log-off saves
// without a word and holds the session up only while the notes are at risk.
#include "closing.h"

#include <gtest/gtest.h>

#include <functional>

#include "main_form.h"
#include "main_window_harness.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

const std::string OLD_NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)

// Stores one record whose notes are OLD_NOTES and whose last member is "s3cret", then starts the
// window and logs in with that password. Each test below therefore begins logged in over that
// record.
void startWorking(TestedMainWindow& w) {
  w.storeRecord({OLD_NOTES, "", "", "", "s3cret"});
  w.startAndLogIn("s3cret");
}

// Builds the box the close path must show when it asks: the given text under the shared question
// caption, as a question box.
Box question(std::string_view text) {
  return {std::string(text), std::string(texts::QUESTION_CAPTION), BoxKind::Question};
}

TEST(Closing, SavesLikeTheSaveButtonHidesTheWindowShowsTheNoticeAndWipesTheControls) {
  TestedMainWindow w;
  startWorking(w);
  // The data file's bytes are taken before closing so that the backup the save writes can be
  // compared with them.
  const std::string before = w.files.files.at(DATA);
  const std::string notes = w.view.editor + "\r\nnew line";
  w.view.editor = notes;
  w.view.passwordBox = "s3cret";

  // onClose returns whether the window may close; with a save that succeeds, no question is asked.
  EXPECT_TRUE(w.app.onClose());

  // Only the first member takes the editor's text; the other four keep what startWorking stored.
  EXPECT_EQ(w.storedRecord(), (Members{notes, "", "", "", "s3cret"}));
  // Before writing, the save keeps the previous data file under BAK, so that backup must equal the
  // bytes taken before closing.
  EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070809"), before);
  EXPECT_FALSE(w.view.visible);
  EXPECT_EQ(w.dialogs.savedNotices, 1);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  // One wipe empties both the editor and the password box, as the next two checks show.
  EXPECT_EQ(w.view.controlWipes, 1);
  EXPECT_EQ(w.view.editor, "");
  EXPECT_EQ(w.view.passwordBox, "");
}

TEST(Closing, NotesThatCouldNotBeSavedAskBeforeQuitting) {
  // Each case spoils the save in its own way and names the question the close must then ask.
  const struct {
    const char* why;
    std::function<void(TestedMainWindow&)> spoil;
    std::string_view question;
  } cases[] = {
      {"the write fails",
       [](TestedMainWindow& w) {
         // Both failure switches are set, so the data file cannot be written by any route the
         // harness offers.
         w.files.failOn = "dat.dll";
         w.files.replaceFails = true;
       },
       texts::SAVE_FAILED_QUIT},
      {"a character with no GBK form", [](TestedMainWindow& w) { w.view.unholdable = true; },
       texts::UNHOLDABLE_CONTENT_QUIT},
      {"the record separator", [](TestedMainWindow& w) { w.view.editor += "***{***}**"; },
       texts::UNHOLDABLE_CONTENT_QUIT},
  };
  for (const auto& c : cases) {
    // Each spoiled save is tried with both answers. No keeps the window open and its notes; Yes
    // quits without them.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
      SCOPED_TRACE(std::string(c.why) + (answer == Answer::Yes ? ", quit anyway" : ", stay"));
      TestedMainWindow w;
      startWorking(w);
      w.view.editor += "\r\nnew line";
      // The notes are taken before spoil runs, so the separator case's extra text is not part of
      // them.
      const std::string notes = w.view.editor;
      const std::string before = w.files.files.at(DATA);
      c.spoil(w);
      // The single question is answered with this case's answer.
      w.dialogs.answers = {answer};

      // The close goes ahead only on Yes, and the return value says so.
      EXPECT_EQ(w.app.onClose(), answer == Answer::Yes);

      EXPECT_EQ(w.dialogs.boxes, std::vector<Box>{question(c.question)});
      EXPECT_EQ(w.view.visible, answer == Answer::No);
      if (answer == Answer::No) {
        // Only the leading part is compared, because the separator case appends to the editor
        // after the notes were taken.
        EXPECT_EQ(w.view.editor.substr(0, notes.size()), notes);  // the notes stay in the window
        // Staying must not wipe the controls; only a quit that goes ahead wipes them.
        EXPECT_EQ(w.view.controlWipes, 0);
      } else {
        EXPECT_EQ(w.view.controlWipes, 1);
      }
      // Whatever the answer, the failed save leaves the data file as it was, and no saved notice
      // follows.
      EXPECT_EQ(w.files.files.at(DATA), before);
      EXPECT_EQ(w.dialogs.savedNotices, 0);
    }
  }
}

TEST(Closing, EmptyReservedNotesWriteNothingAndTellOnlyWhoTypedThePassword) {
  // With the notes emptied, closing writes nothing. The notice appears only when the password box
  // holds exactly the stored password. A trailing space, an empty box or nullopt (a text with no
  // GBK form) stays silent.
  const struct {
    std::optional<std::string> passwordBox;
    bool told;
  } cases[] = {
      {"", false},
      {"s3cret", true},
      {"s3cret ", false},
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    // nullopt has no text of its own, so the trace labels it.
    SCOPED_TRACE(c.passwordBox.value_or("(no GBK form)"));
    TestedMainWindow w;
    startWorking(w);
    w.view.editor.clear();
    w.view.passwordBox = c.passwordBox;
    // The whole file map is kept, so the check below also shows that no backup was made.
    const auto before = w.files.files;

    EXPECT_TRUE(w.app.onClose());

    EXPECT_EQ(w.files.files, before);
    EXPECT_FALSE(w.view.visible);
    EXPECT_EQ(w.dialogs.savedNotices, 0);
    const std::vector<Box> told{
        {std::string(texts::EMPTY_NOT_SAVED), std::string(texts::NOTICE_CAPTION), BoxKind::Information}};
    // Either the single information box or no box at all.
    EXPECT_EQ(w.dialogs.boxes, c.told ? told : std::vector<Box>{});
  }
}

TEST(LogOff, SavesTheNotesShownSilentlyAndAgreesOnlyWhenTheyAreKept) {
  // Each case says whether the log-off agrees and whether the record is written. No case asks a
  // question or shows a notice.
  const struct {
    const char* what;
    std::function<void(TestedMainWindow&)> prepare;
    bool agrees;
    bool written;
  } cases[] = {
      {"notes saved", [](TestedMainWindow& w) { w.view.editor += "\r\nnew line"; }, true, true},
      // The close road would tell whoever typed the password; a log-off tells no one.
      {"empty notes of a reserved item",
       [](TestedMainWindow& w) {
         w.view.editor.clear();
         w.view.passwordBox = "s3cret";
       },
       true, false},
      {"the write fails",
       [](TestedMainWindow& w) {
         w.view.editor += "\r\nnew line";
         w.files.failOn = "dat.dll";
         w.files.replaceFails = true;
       },
       false, false},
      {"a character with no GBK form", [](TestedMainWindow& w) { w.view.unholdable = true; }, false, false},
      {"the record separator", [](TestedMainWindow& w) { w.view.editor += "***{***}**"; }, false, false},
  };
  for (const auto& c : cases) {
    // Shown, or already hidden by a close whose notice is still up.
    for (const bool shownBefore : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (shownBefore ? "" : ", window hidden before"));
      TestedMainWindow w;
      startWorking(w);
      c.prepare(w);
      // Visibility is set after prepare, so the hidden runs start hidden whatever prepare did.
      w.view.visible = shownBefore;
      const std::string notes = w.view.editor;
      const auto before = w.files.files;

      // onQueryEndSession returns whether the session may end.
      EXPECT_EQ(w.app.onQueryEndSession(), c.agrees);

      if (c.written) {
        EXPECT_EQ(w.storedRecord(), (Members{notes, "", "", "", "s3cret"}));
        // As on a close, the save first keeps the previous data file under BAK.
        EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070809"), before.at(DATA));
      } else {
        EXPECT_EQ(w.files.files.at(DATA), before.at(DATA));
      }
      // An agreeing log-off hides the window; a refusing one shows it even if it was hidden, so
      // the notes at risk are in sight.
      EXPECT_EQ(w.view.visible, !c.agrees);
      // The block reason carries NOTES_NOT_SAVED exactly when the log-off refuses, and it is
      // absent when it agrees.
      EXPECT_EQ(w.view.shutdownBlockReason,
                c.agrees ? std::nullopt : std::optional<std::string>(texts::NOTES_NOT_SAVED));
      EXPECT_TRUE(w.dialogs.boxes.empty());
      EXPECT_EQ(w.dialogs.savedNotices, 0);
      EXPECT_EQ(w.view.editor, notes);  // the session may yet go on
      // Wiping waits for onEndSession(true), since the session may still go on.
      EXPECT_EQ(w.view.controlWipes, 0);
    }
  }
}

TEST(LogOff, TheBlockReasonGoesWhenTheLogOffIsCancelledOrTheNotesAreSavedAfterAll) {
  // repaired decides whether writes succeed again before act runs. reasonGone is what the block
  // reason must do afterwards.
  const struct {
    const char* what;
    bool repaired;  // the disk takes writes again
    std::function<void(TestedMainWindow&)> act;
    bool reasonGone;
  } cases[] = {
      {"log-off cancelled", false, [](TestedMainWindow& w) { w.app.onEndSession(false); }, true},
      {"saved by the save command", true, [](TestedMainWindow& w) { w.app.onCommand(main_form::TOOL_SAVE); }, true},
      {"saved by switching category", true, [](TestedMainWindow& w) { ASSERT_TRUE(w.view.userSelects(1)); }, true},
      {"saved by the next log-off", true, [](TestedMainWindow& w) { EXPECT_TRUE(w.app.onQueryEndSession()); }, true},
      {"the save command fails again", false, [](TestedMainWindow& w) { w.app.onCommand(main_form::TOOL_SAVE); },
       false},
      {"the next log-off fails again", false, [](TestedMainWindow& w) { EXPECT_FALSE(w.app.onQueryEndSession()); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    startWorking(w);
    w.view.editor += "\r\nnew line";
    // Both switches fail the write, so the first log-off must refuse and set a block reason.
    w.files.failOn = "dat.dll";
    w.files.replaceFails = true;
    ASSERT_FALSE(w.app.onQueryEndSession());
    ASSERT_TRUE(w.view.shutdownBlockReason.has_value());
    // Only replaceFails is turned back off in repaired cases; failOn stays set throughout.
    w.files.replaceFails = !c.repaired;

    c.act(w);

    // The reason stays exactly in the cases where nothing cleared it.
    EXPECT_EQ(w.view.shutdownBlockReason.has_value(), !c.reasonGone);
  }
}

TEST(LogOff, ASettingsSaveRemovesTheBlockReasonOnlyWhenItStoresTheNotesShown) {
  // Runs once with the reserved notes shown and once with the WORK category shown.
  for (const bool reservedShown : {true, false}) {
    SCOPED_TRACE(reservedShown ? "reserved notes shown" : "a user category shown");
    TestedMainWindow w;
    w.storeRecord({OLD_NOTES, "", "", "", "s3cret"});
    w.registerCategories({WORK});
    w.startAndLogIn("s3cret");
    if (!reservedShown) ASSERT_TRUE(w.view.userSelects(2));
    w.view.editor += "\r\nnew line";
    // The failure targets the file of whichever item is shown, so the first log-off refuses in
    // both runs.
    w.files.failOn = reservedShown ? "dat.dll" : WORK + ".dll";
    w.files.replaceFails = true;
    ASSERT_FALSE(w.app.onQueryEndSession());
    // dat.dll takes writes again; a user category's file still does not.
    if (reservedShown) w.files.replaceFails = false;
    // The settings dialog is scripted: type the current and the new password, then click save.
    w.dialogs.settingsUser = {[](SettingsSession& s) {
      s.window.typePasswords("s3cret", "s3cret2");
      s.clickSave();
    }};

    w.app.onCommand(main_form::TOOL_SETTINGS);

    // Settings are saved in both runs, yet the block reason goes only when the reserved notes were
    // shown. Only dat.dll was made writable again.
    EXPECT_EQ(w.dialogs.timedNotices, std::vector<std::string>{std::string(texts::SETTINGS_SAVED)});
    EXPECT_EQ(w.view.shutdownBlockReason.has_value(), !reservedShown);
  }
}

TEST(LogOff, WhileTheLoginIsOpenAgreesAndWritesNothing) {
  TestedMainWindow w;
  w.storeRecord({OLD_NOTES, "", "", "", "s3cret"});
  // Only created: the login runs inside onFirstActivate below.
  w.app.onCreate();
  const auto before = w.files.files;
  w.login.typed = {"wrong"};
  // Right after the wrong password is refused, a log-off query arrives while the login is still
  // open; it must agree.
  w.login.afterWrongPassword = [&w] { EXPECT_TRUE(w.app.onQueryEndSession()); };

  // One wrong attempt and no right one, so the first activation does not go on to work.
  EXPECT_FALSE(w.app.onFirstActivate());

  EXPECT_EQ(w.login.attempts.size(), 1u);
  // Nothing was logged in, so nothing is written or blocked, and the window stays shown.
  EXPECT_EQ(w.files.files, before);
  EXPECT_TRUE(w.view.visible);
  EXPECT_FALSE(w.view.shutdownBlockReason.has_value());
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.dialogs.savedNotices, 0);
}

TEST(LogOff, CancelledShowsTheWindowAgain) {
  TestedMainWindow w;
  startWorking(w);
  // An agreeing log-off hides the window; the test starts from there.
  ASSERT_TRUE(w.app.onQueryEndSession());
  ASSERT_FALSE(w.view.visible);

  // A cancelled log-off shows the window again and keeps the password in AppState; the controls
  // are not wiped.
  w.app.onEndSession(false);

  EXPECT_TRUE(w.view.visible);
  EXPECT_EQ(w.state.password, "s3cret");
  EXPECT_EQ(w.view.controlWipes, 0);
}

TEST(LogOff, AnEndedSessionWritesNothingMoreAndWipesTheControlsAndTheState) {
  // Both a window still at the login and a working one must end the same way.
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "working");
    TestedMainWindow w;
    if (locked) {
      w.storeRecord({OLD_NOTES, "", "", "", "s3cret"});
      // Created but never logged in.
      w.app.onCreate();
    } else {
      startWorking(w);
      w.view.editor += "\r\nnew line";
      w.view.passwordBox = "s3cret";
    }
    // The query has already saved any notes, so the end itself must add no write.
    ASSERT_TRUE(w.app.onQueryEndSession());
    const auto before = w.files.files;

    // onEndSession(true) means the session really ends.
    w.app.onEndSession(true);

    EXPECT_EQ(w.files.files, before);
    EXPECT_EQ(w.view.controlWipes, 1);
    EXPECT_EQ(w.view.editor, "");
    EXPECT_EQ(w.view.passwordBox, "");
    // Unlike cancelling, an ended session also empties AppState's password and data path.
    EXPECT_TRUE(w.state.password.empty());
    EXPECT_TRUE(w.state.dataPath.empty());
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

TEST(ReleaseAppState, OverwritesEveryTextWithZerosAndEmptiesIt) {
  AppState state;
  std::vector<SecretText*> fields;
  // APP_STATE_TEXTS holds member pointers to AppState's SecretText fields; each one is resolved
  // against this state.
  for (SecretText AppState::*text : APP_STATE_TEXTS) fields.push_back(&(state.*text));
  // Longer than any string keeps inside itself, so the bytes live in a buffer
  // that the emptied text still holds and this test can look into.
  const std::string secret(64, 'S');
  std::vector<const char*> buffers;
  for (SecretText* text : fields) {
    *text = secret;
    // Each buffer's address is recorded so its bytes can be read after the release.
    buffers.push_back(text->str().data());
  }

  releaseAppState(state);

  for (std::size_t k = 0; k < fields.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(fields[k]->empty());
    // If the text no longer holds the recorded buffer, its old bytes cannot be read, so the case
    // fails instead of passing unchecked.
    if (fields[k]->str().data() != buffers[k]) {
      ADD_FAILURE() << "the text let go of its buffer; its bytes cannot be checked";
      continue;
    }
    // All 64 bytes of the old buffer must now be zero.
    EXPECT_EQ(std::string(buffers[k], secret.size()), std::string(secret.size(), '\0'));
  }
}

}  // namespace
}  // namespace chengyu
