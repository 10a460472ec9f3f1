// Locking while the notebook runs: Ctrl+L and Windows locking the session
// save the notes shown, empty and cover the window and open the login; the
// right password brings back the same item. Notes the save could not keep
// are held in memory, out of the window, until the next login.
#include "lock.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "categories.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "read_category_file.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

const std::string DEFAULT_NOTES = "QQ: 12345";
const std::string WORK_NOTES = "mail: a@b.c\r\n\xC3\xDC\xC2\xEB: xyz";  // 密码 (password)
constexpr int WORK_ITEM = 2;

// Logged in with the password "s3cret", the category 工作 shown, and a line
// typed into its notes.
void workInCategory(TestedMainWindow& w) {
  w.storeRecord({DEFAULT_NOTES, "", "\xD5\xE6", "", "s3cret"});  // idle close on (真)
  w.registerCategories({WORK});
  ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, WORK_NOTES, KEY));
  w.startAndLogIn("s3cret");
  ASSERT_TRUE(w.view.userSelects(WORK_ITEM));
  w.view.editor += "\r\nnew line";
}

std::string workFileNotes(TestedMainWindow& w) { return readCategoryFile(w.files, INC, WORK, KEY); }

// The window as the login finds it, seen from inside the login.
struct LockedView {
  std::string caption;
  std::string editor;
  bool editorEnabled = true;
  bool coverVisible = false;
  std::array<int, 4> coverPlace{};
  bool idleCloses = true;
};

// The next login: a wrong password first, so that the window can be looked
// at while the login is open, then `password` (none: the user cancels).
void scriptRelogin(TestedMainWindow& w, std::optional<std::string> password, LockedView& seen) {
  w.login.typed = {std::string("wrong")};
  if (password) w.login.typed.push_back(password);
  w.login.afterWrongPassword = [&w, &seen] {
    seen = {w.view.caption,      w.view.editor,     w.view.editorEnabled,
            w.view.coverVisible, w.view.coverPlace, w.app.onIdleTick(false, 60000)};
  };
}

Box notice(std::string_view text) {
  return {std::string(text), std::string(texts::NOTICE_CAPTION), BoxKind::Information};
}
Box question(std::string_view text) {
  return {std::string(text), std::string(texts::QUESTION_CAPTION), BoxKind::Question};
}

TEST(Lock, SavesEmptiesAndCoversThenTheRightPasswordBringsBackTheSameItem) {
  for (const LockTrigger trigger : {LockTrigger::Key, LockTrigger::Session}) {
    SCOPED_TRACE(trigger == LockTrigger::Session ? "session lock" : "Ctrl+L");
    TestedMainWindow w;
    workInCategory(w);
    const std::string notes = w.view.editor;
    const auto tree = w.view.treeTexts();
    w.view.sizes.client = {1000, 700};
    LockedView seen;
    scriptRelogin(w, "s3cret", seen);

    const LockStep step = w.app.onLockRequest(trigger, std::nullopt);

    EXPECT_EQ(step, LockStep::Done);
    EXPECT_EQ(workFileNotes(w), notes);
    EXPECT_EQ(seen.caption, texts::CAPTION_LOCKED);
    EXPECT_EQ(seen.editor, "");
    EXPECT_FALSE(seen.editorEnabled);
    EXPECT_TRUE(seen.coverVisible);
    EXPECT_EQ(seen.coverPlace, (std::array<int, 4>{0, 0, 1000, 700}));
    EXPECT_FALSE(seen.idleCloses);
    EXPECT_EQ(w.login.runs, 2);
    // Back to work on the same item, the tree as it was.
    EXPECT_EQ(w.view.currentItem, WORK_ITEM);
    EXPECT_EQ(w.view.treeTexts(), tree);
    EXPECT_EQ(w.view.editor, notes);
    EXPECT_EQ(w.state.currentCategory, WORK);
    EXPECT_TRUE(w.view.editorEnabled);
    EXPECT_FALSE(w.view.coverVisible);
    EXPECT_EQ(w.view.caption, texts::CAPTION_DEFAULT);
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_EQ(w.dialogs.savedNotices, 0);
    // Working again: the idle close counts, and leaving the item saves it.
    EXPECT_TRUE(w.app.onIdleTick(false, 60000));
    w.view.editor += "\r\nafter";
    ASSERT_TRUE(w.view.userSelects(1));
    EXPECT_EQ(workFileNotes(w), notes + "\r\nafter");
  }
}

TEST(Lock, TheDefaultNotesAreSavedWithASnapshotAndComeBack) {
  TestedMainWindow w;
  w.storeRecord({DEFAULT_NOTES, "", "", "T", "s3cret"});
  w.startAndLogIn("s3cret");
  ASSERT_TRUE(w.view.userSelects(1));
  w.view.editor += " more";
  const std::string before = w.files.files.at(DATA);
  w.login.typed = {std::string("s3cret")};

  EXPECT_EQ(w.app.onLockRequest(LockTrigger::Key, std::nullopt), LockStep::Done);

  EXPECT_EQ(w.storedRecord(), (Members{DEFAULT_NOTES + " more", "", "", "T", "s3cret"}));
  EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070809"), before);
  EXPECT_EQ(w.view.currentItem, 1);
  EXPECT_EQ(w.view.editor, DEFAULT_NOTES + " more");
  EXPECT_EQ(w.view.caption, "T");
}

// Cancel ends the program; until the window is gone, nothing the window
// still receives may save its emptied editor over the notes.
TEST(Lock, CancelAtTheLoginEndsTheProgramWithNothingMoreToSave) {
  for (const LockTrigger trigger : {LockTrigger::Key, LockTrigger::Session}) {
    SCOPED_TRACE(trigger == LockTrigger::Session ? "session lock" : "Ctrl+L");
    TestedMainWindow w;
    workInCategory(w);
    const std::string notes = w.view.editor;
    LockedView seen;
    scriptRelogin(w, std::nullopt, seen);

    EXPECT_EQ(w.app.onLockRequest(trigger, std::nullopt), LockStep::EndProgram);

    EXPECT_EQ(workFileNotes(w), notes);
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_EQ(w.view.editor, "");
    EXPECT_TRUE(w.view.coverVisible);
    for (const int command :
         std::initializer_list<int>{main_form::KEY_SAVE, main_form::TOOL_SAVE, main_form::KEY_GENERATE}) {
      w.app.onCommand(command);
    }
    EXPECT_EQ(workFileNotes(w), notes);
    EXPECT_EQ(w.dialogs.savedNotices, 0);
  }
}

TEST(Lock, RequestsEndWhatIsOpenFirstExceptCtrlLInABoxAndFindNothingToLockWhileLocked) {
  const struct {
    LockTrigger trigger;
    ModalKind open;
    LockStep step;
  } cases[] = {
      {LockTrigger::Session, ModalKind::Box, LockStep::CloseModal},
      {LockTrigger::Session, ModalKind::Window, LockStep::CloseModal},
      {LockTrigger::Session, ModalKind::Tracking, LockStep::CloseModal},
      {LockTrigger::Key, ModalKind::Box, LockStep::Done},  // the box's keys: Ctrl+L does nothing
      {LockTrigger::Key, ModalKind::Window, LockStep::CloseModal},
      {LockTrigger::Key, ModalKind::Tracking, LockStep::CloseModal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "trigger " << static_cast<int>(c.trigger) << ", open "
                                      << static_cast<int>(c.open));
    TestedMainWindow w;
    workInCategory(w);
    const std::string notes = w.view.editor;

    EXPECT_EQ(w.app.onLockRequest(c.trigger, c.open), c.step);

    // Nothing happened yet: no save, no cover, no login.
    EXPECT_EQ(workFileNotes(w), WORK_NOTES);
    EXPECT_EQ(w.view.editor, notes);
    EXPECT_FALSE(w.view.coverVisible);
    EXPECT_EQ(w.login.runs, 1);
  }
  // While the login of a lock is open, another lock finds nothing to do.
  TestedMainWindow w;
  workInCategory(w);
  std::optional<LockStep> nested;
  w.login.typed = {std::string("wrong"), std::string("s3cret")};
  w.login.afterWrongPassword = [&w, &nested] { nested = w.app.onLockRequest(LockTrigger::Session, std::nullopt); };
  EXPECT_EQ(w.app.onLockRequest(LockTrigger::Session, std::nullopt), LockStep::Done);
  EXPECT_EQ(nested, LockStep::Done);
  EXPECT_EQ(w.login.runs, 2);
}

// Whoever locks is walking away, however the lock came: notes the save
// could not keep leave the window (none of it stays in the covered editor,
// where other programs could read it) and come back at the login, with a box.
TEST(Lock, NotesTheSaveCouldNotKeepAreHeldOutOfTheWindowAndPutBack) {
  for (const LockTrigger trigger : {LockTrigger::Key, LockTrigger::Session}) {
    for (const auto& c : testing::NOTES_AT_RISK) {
      SCOPED_TRACE(::testing::Message() << (trigger == LockTrigger::Session ? "session lock, " : "Ctrl+L, ") << c.why);
      TestedMainWindow w;
      workInCategory(w);
      const std::string notes = w.view.editor;
      c.spoil(w);
      const bool unholdable = w.view.unholdable;
      LockedView seen;
      bool unholdableSeen = true;
      scriptRelogin(w, "s3cret", seen);
      w.login.onOpen = [&w, &unholdableSeen] { unholdableSeen = w.view.unholdable; };

      EXPECT_EQ(w.app.onLockRequest(trigger, std::nullopt), LockStep::Done);

      EXPECT_EQ(seen.editor, "");
      EXPECT_FALSE(unholdableSeen);
      EXPECT_FALSE(seen.editorEnabled);
      EXPECT_TRUE(seen.coverVisible);
      EXPECT_EQ(seen.caption, texts::CAPTION_LOCKED);
      EXPECT_EQ(workFileNotes(w), WORK_NOTES);
      EXPECT_EQ(w.view.currentItem, WORK_ITEM);
      EXPECT_EQ(w.view.editor, notes);
      EXPECT_EQ(w.view.unholdable, unholdable);
      EXPECT_TRUE(w.view.editorEnabled);
      EXPECT_EQ(w.state.currentCategory, WORK);
      EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{notice(texts::LOCK_NOTES_NOT_SAVED)}));
      // Given back, they are saved as usual once the disk (or the text) allows.
      w.files.replaceFails = false;
      w.view.unholdable = false;
      w.app.onCommand(main_form::KEY_SAVE);
      EXPECT_EQ(workFileNotes(w), notes);
    }
  }
}

// The notes are back in the editor when the box about them shows: from then
// on the notebook is unlocked, and the end of a session saves them (or says
// no, with the reason) as it would any notes shown.
TEST(Lock, ALogOffWhileTheBoxAboutHeldNotesShowsSavesThemOrSaysNo) {
  TestedMainWindow w;
  workInCategory(w);
  const std::string notes = w.view.editor;
  w.files.failOn = ".dll";
  w.files.replaceFails = true;
  w.login.typed = {std::string("s3cret")};
  std::vector<bool> answers;
  std::vector<std::optional<std::string>> reasons;
  std::vector<std::string> shown;
  w.dialogs.whileShown = [&](const Box&) {
    answers.push_back(w.app.onQueryEndSession());
    reasons.push_back(w.view.shutdownBlockReason);
    shown.push_back(w.view.editor);
    EXPECT_TRUE(w.view.visible);
    w.app.onEndSession(false);  // the log-off was cancelled after all
    w.files.replaceFails = false;
    answers.push_back(w.app.onQueryEndSession());
    reasons.push_back(w.view.shutdownBlockReason);
  };

  EXPECT_EQ(w.app.onLockRequest(LockTrigger::Session, std::nullopt), LockStep::Done);

  EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{notice(texts::LOCK_NOTES_NOT_SAVED)}));
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(reasons, (std::vector<std::optional<std::string>>{std::string(texts::NOTES_NOT_SAVED), std::nullopt}));
  EXPECT_EQ(shown, (std::vector<std::string>{notes}));
  EXPECT_EQ(workFileNotes(w), notes);
  EXPECT_FALSE(w.view.visible);  // hidden for the end of the session
}

TEST(Lock, CancelWhileNotesAreHeldAsksFirstAndNoOpensTheLoginAgain) {
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "quit anyway" : "stay");
    TestedMainWindow w;
    workInCategory(w);
    const std::string notes = w.view.editor;
    w.files.failOn = ".dll";
    w.files.replaceFails = true;
    w.dialogs.answers = {answer};
    // The lock's first login is cancelled; another one is given the password.
    w.login.onOpen = [&w] {
      w.login.typed.clear();
      if (w.login.runs > 2) w.login.typed.push_back(std::string("s3cret"));
    };

    const LockStep step = w.app.onLockRequest(LockTrigger::Session, std::nullopt);

    std::vector<Box> told{question(texts::SAVE_FAILED_QUIT)};
    if (answer == Answer::No) {
      told.push_back(notice(texts::LOCK_NOTES_NOT_SAVED));
      EXPECT_EQ(step, LockStep::Done);
      EXPECT_EQ(w.login.runs, 3);
      EXPECT_EQ(w.view.editor, notes);
    } else {
      EXPECT_EQ(step, LockStep::EndProgram);
      EXPECT_EQ(w.login.runs, 2);
      EXPECT_EQ(w.view.editor, "");
    }
    EXPECT_EQ(w.dialogs.boxes, told);
    EXPECT_EQ(workFileNotes(w), WORK_NOTES);
  }
}

TEST(Lock, TheEndOfTheSessionSavesHeldNotesIntoTheirItemOrHoldsTheSessionUp) {
  TestedMainWindow w;
  workInCategory(w);
  const std::string notes = w.view.editor;
  w.files.failOn = ".dll";
  w.files.replaceFails = true;
  std::vector<bool> answers;
  std::vector<std::optional<std::string>> reasons;
  w.login.typed = {std::string("wrong"), std::string("s3cret")};
  w.login.afterWrongPassword = [&] {
    // Asked twice from inside the login: the disk still refuses, then takes them.
    answers.push_back(w.app.onQueryEndSession());
    reasons.push_back(w.view.shutdownBlockReason);
    EXPECT_EQ(w.view.editor, "");  // not left in the covered window
    w.files.replaceFails = false;
    answers.push_back(w.app.onQueryEndSession());
    reasons.push_back(w.view.shutdownBlockReason);
    w.app.onEndSession(false);  // the log-off was cancelled after all
  };

  EXPECT_EQ(w.app.onLockRequest(LockTrigger::Session, std::nullopt), LockStep::Done);

  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(reasons, (std::vector<std::optional<std::string>>{std::string(texts::NOTES_NOT_SAVED), std::nullopt}));
  EXPECT_EQ(workFileNotes(w), notes);
  // Saved already: the login shows them from the file, with nothing to tell.
  EXPECT_EQ(w.view.editor, notes);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_TRUE(w.view.visible);
}

}  // namespace
}  // namespace chengyu
