// The idle close: 30 seconds with none of the program's windows in the
// foreground close the main window, while the option is on and the program
// unlocked. Whatever of ours is open is ended first, and notes that cannot
// be saved are locked away instead of asked about.
#include <gtest/gtest.h>

#include <functional>

#include "main_window_harness.h"
#include "store_record.h"
#include "texts.h"

namespace chengyu {
namespace {

using testing::Box;
using testing::TestedMainWindow;

const std::string TYPED = "typed before going away";

// Ticks of one second; true when the last tick asked the window to close.
bool ticks(TestedMainWindow& w, int count, bool inForeground) {
  bool close = false;
  for (int i = 0; i < count; ++i) close = w.app.onIdleTick(inForeground, 1000);
  return close;
}

// Logged in with the option on, notes typed into the default item, and then
// 30 seconds away: the close is asked for.
void typeAndGoAway(TestedMainWindow& w) {
  w.storeRecord({"notes", "", std::string(TRUE_TEXT), "", "pw1234"});
  w.startAndLogIn("pw1234");
  w.view.editor = TYPED;
  ASSERT_TRUE(ticks(w, 30, false));
}

// The close asked for may arrive late (after a box was ended): if somebody
// came back meanwhile, it finds nothing to do.
TEST(IdleClose, ACloseOnItsWayIsDroppedOnceSomebodyIsBack) {
  const struct {
    const char* what;
    std::function<void(TestedMainWindow&)> meanwhile;
  } cases[] = {
      {"back in the foreground", [](TestedMainWindow& w) { EXPECT_FALSE(ticks(w, 1, true)); }},
      {"the option turned off",
       [](TestedMainWindow& w) {
         w.state.idleCloseFlag = FALSE_TEXT;
         EXPECT_FALSE(ticks(w, 1, false));
       }},
      {"a lock and its login",
       [](TestedMainWindow& w) {
         w.login.typed = {"pw1234"};
         EXPECT_EQ(w.app.onLockRequest(LockTrigger::Session, std::nullopt), LockStep::Done);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    typeAndGoAway(w);
    c.meanwhile(w);

    EXPECT_EQ(w.app.onIdleClose(std::nullopt), LockStep::Done);
    EXPECT_TRUE(w.view.visible);
    EXPECT_FALSE(w.view.editor.empty());
  }
}

TEST(IdleClose, ThirtySecondsOutOfTheForegroundCloseWhileTheOptionIsOn) {
  TestedMainWindow w;
  w.storeRecord({"notes", "", std::string(TRUE_TEXT), "", "pw1234"});
  w.startAndLogIn("pw1234");
  EXPECT_FALSE(ticks(w, 29, false));
  EXPECT_TRUE(ticks(w, 1, false));
  // Refused (a failed save's question answered No): the count starts again.
  EXPECT_FALSE(ticks(w, 29, false));
  EXPECT_TRUE(ticks(w, 1, false));
}

TEST(IdleClose, TheForegroundStartsTheCountAgain) {
  TestedMainWindow w;
  w.storeRecord({"notes", "", std::string(TRUE_TEXT), "", "pw1234"});
  w.startAndLogIn("pw1234");
  EXPECT_FALSE(ticks(w, 20, false));
  EXPECT_FALSE(ticks(w, 1, true));  // back in the foreground: from zero
  EXPECT_FALSE(ticks(w, 29, false));
  EXPECT_TRUE(ticks(w, 1, false));
}

TEST(IdleClose, NothingClosesWithTheOptionOffOrWhileLocked) {
  const std::string flags[] = {std::string(FALSE_TEXT), ""};
  for (const std::string& flag : flags) {
    TestedMainWindow w;
    w.storeRecord({"notes", "", flag, "", "pw1234"});
    w.startAndLogIn("pw1234");
    EXPECT_FALSE(ticks(w, 120, false));
  }
  TestedMainWindow locked;
  locked.storeRecord({"notes", "", std::string(TRUE_TEXT), "", "pw1234"});
  locked.app.onCreate();
  EXPECT_FALSE(ticks(locked, 120, false));
  EXPECT_EQ(locked.app.onIdleClose(std::nullopt), LockStep::Done);
  EXPECT_TRUE(locked.view.visible);
}

// Nobody is there: a box or window of ours left open is ended first (the
// window does that, then asks again), then the close saves and the window goes.
TEST(IdleClose, EndsWhatIsOpenFirstThenSavesAndTheWindowGoes) {
  TestedMainWindow w;
  typeAndGoAway(w);
  for (const ModalKind open : {ModalKind::Box, ModalKind::Window, ModalKind::Tracking}) {
    EXPECT_EQ(w.app.onIdleClose(open), LockStep::CloseModal);
  }
  EXPECT_EQ(w.storedRecord()[0], "notes");
  EXPECT_TRUE(w.view.visible);

  EXPECT_EQ(w.app.onIdleClose(std::nullopt), LockStep::EndProgram);

  EXPECT_EQ(w.storedRecord()[0], TYPED);
  EXPECT_FALSE(w.view.visible);
  EXPECT_EQ(w.dialogs.savedNotices, 1);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.view.editor, "");
}

// A question would wait for ever with the notes on screen: the notebook
// locks instead, holding them, and the login puts them back.
TEST(IdleClose, NotesThatCannotBeSavedAreLockedAwayInsteadOfAskedAbout) {
  for (const auto& c : testing::NOTES_AT_RISK) {
    SCOPED_TRACE(c.why);
    TestedMainWindow w;
    typeAndGoAway(w);
    c.spoil(w);
    std::string editorSeen = "unseen";
    bool coverSeen = false;
    w.login.typed = {std::string("wrong"), std::string("pw1234")};
    w.login.afterWrongPassword = [&] {
      editorSeen = w.view.editor;
      coverSeen = w.view.coverVisible;
    };

    EXPECT_EQ(w.app.onIdleClose(std::nullopt), LockStep::Done);

    EXPECT_EQ(editorSeen, "");
    EXPECT_TRUE(coverSeen);
    EXPECT_EQ(w.storedRecord()[0], "notes");
    EXPECT_EQ(w.view.editor, TYPED);
    EXPECT_TRUE(w.view.visible);
    EXPECT_FALSE(w.view.coverVisible);
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::LOCK_NOTES_NOT_SAVED),
                                                  std::string(texts::NOTICE_CAPTION), BoxKind::Information}}));
  }
}

}  // namespace
}  // namespace chengyu
