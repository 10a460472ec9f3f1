// Start-up, login and lock of a notebook whose files are sealed: the typed
// password unwraps the key (a wrong one refused as always), a bound notebook
// opens on its own computer only, a lost dat.dll over sealed files is stood
// in for by its newest copy and never by the start-hour password, and the
// lock lets go of the keys unless held notes still need them.
#include <gtest/gtest.h>

#include "main_form.h"
#include "main_window_harness.h"
#include "notebook_access.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

const std::string PASSWORD = "correct horse 12";
const std::string DEFAULT_NOTES = "QQ: 12345";
const std::string WORK_NOTES = "mail: a@b.c";
const std::string SNAPSHOT = BAK + "\\Save_20240305_070809";
constexpr KdfCost TEST_COST{64, 1, 1};

// A notebook an earlier run sealed with `flags` (on the computer `computer`):
// dat.dll and the category 工作.
void plantSealedNotebook(TestedMainWindow& w, std::uint8_t flags, std::string_view computer = "this-computer") {
  FakeMachineBinding other(computer);
  NotebookSeal seal(KEY);
  seal.attach(w.random, other);
  KeyRing ring;
  ASSERT_EQ(makeKeyRing(flags, PASSWORD, {}, other, w.random, ring, TEST_COST), RingMade::Made);
  seal.protect(std::move(ring));
  ASSERT_EQ(writeStoreRecord(w.files, DATA, {DEFAULT_NOTES, "", "", "", PASSWORD}, seal), RecordWrite::Written);
  w.registerCategories({WORK});
  ASSERT_TRUE(writeCategoryFile(w.files, INC, WORK, WORK_NOTES, seal));
}

Box notice(std::string_view text) {
  return {std::string(text), std::string(texts::NOTICE_CAPTION), BoxKind::Information};
}

// The record in dat.dll as the password opens it.
Members recordUnderPassword(TestedMainWindow& w) {
  Unlocked unlocked = unlockKeyRing(w.files.files.at(DATA), PASSWORD, w.machine);
  EXPECT_EQ(unlocked.status, SealedStatus::Opened);
  NotebookSeal seal;
  seal.protect(std::move(unlocked.ring));
  return readStoreRecord(w.files, DATA, seal);
}

TEST(SealedLogin, TheTypedPasswordMustUnwrapTheKeyThenTheNotesOpenAndSaveSealed) {
  TestedMainWindow w;
  plantSealedNotebook(w, PROTECT_PASSWORD);
  w.app.onCreate();
  EXPECT_EQ(w.state.access, NotebookAccess::Password);
  EXPECT_TRUE(w.state.password.empty());  // no start-hour password either
  w.login.typed = {std::string(), std::string("7"), std::string("wrong password"), PASSWORD};

  ASSERT_TRUE(w.app.onFirstActivate());

  EXPECT_TRUE(w.dialogs.boxes.empty());  // wrong ones (an empty one too) refused silently, as always
  ASSERT_EQ(w.login.attempts.size(), 4u);
  EXPECT_EQ(w.login.attempts[2].busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.login.attempts[3].closeLaterCalls, 1);
  EXPECT_EQ(w.view.editor, DEFAULT_NOTES);
  EXPECT_EQ(w.state.password, PASSWORD);
  ASSERT_TRUE(w.view.userSelects(2));
  EXPECT_EQ(w.view.editor, WORK_NOTES);
  // Saved sealed under the same key; the file replaced is kept as Save_.
  const std::string before = w.files.files.at(DATA);
  ASSERT_TRUE(w.view.userSelects(1));
  w.view.editor += " more";
  w.app.onCommand(main_form::KEY_SAVE);
  EXPECT_EQ(w.files.files.at(SNAPSHOT + "_02"), before);  // the first copy: leaving the item saved it
  EXPECT_EQ(recordUnderPassword(w), (Members{DEFAULT_NOTES + " more", "", "", "", PASSWORD}));
  EXPECT_EQ(w.files.files.at(DATA).find(DEFAULT_NOTES), std::string::npos);
}

TEST(SealedLogin, ABoundNotebookOpensWithItsPasswordOnItsOwnComputerOnly) {
  TestedMainWindow w;
  plantSealedNotebook(w, PROTECT_MACHINE);
  w.app.onCreate();
  EXPECT_EQ(w.state.access, NotebookAccess::Bound);
  w.login.typed = {std::string("7"), PASSWORD};
  ASSERT_TRUE(w.app.onFirstActivate());
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_TRUE(w.login.attempts[0].busy.empty());  // nothing is derived
  EXPECT_EQ(w.view.editor, DEFAULT_NOTES);

  for (const std::uint8_t flags : {PROTECT_MACHINE, std::uint8_t(PROTECT_MACHINE | PROTECT_PASSWORD)}) {
    SCOPED_TRACE(int(flags));
    TestedMainWindow elsewhere;
    plantSealedNotebook(elsewhere, flags, "other-computer");
    // A crash's leftover stays too: bound alone, the refusal is known at start.
    // (With a password as well it is known only at the first Enter.)
    if (flags == PROTECT_MACHINE) elsewhere.files.files[DATA + ".~tmp"] = "a write cut short";
    const auto files = elsewhere.files.files;
    elsewhere.app.onCreate();
    elsewhere.login.typed = {PASSWORD};
    EXPECT_FALSE(elsewhere.app.onFirstActivate());
    EXPECT_EQ(elsewhere.dialogs.boxes, (std::vector<Box>{notice(texts::BOUND_ELSEWHERE)}));
    EXPECT_EQ(elsewhere.files.files, files);
  }
}

TEST(SealedLogin, ALostDataFileOverSealedFilesIsStoodInForByItsNewestCopyOnly) {
  TestedMainWindow w;
  plantSealedNotebook(w, PROTECT_PASSWORD);
  const std::string record = w.files.files.at(DATA);
  w.files.files[BAK + "\\Save_20240101_000000"] = record;
  w.files.files[BAK + "\\Save_20230101_000000"] = record;
  for (const std::string& damaged : {std::string("lost"), std::string(), record.substr(0, 40)}) {
    SCOPED_TRACE(damaged.size());
    TestedMainWindow again;
    again.files.files = w.files.files;
    if (damaged == "lost") {
      again.files.files.erase(DATA);
    } else {
      again.files.files[DATA] = damaged;
    }
    again.app.onCreate();
    EXPECT_EQ(again.state.access, NotebookAccess::DataFileLost);
    EXPECT_EQ(again.state.recoveryCopy, BAK + "\\Save_20240101_000000");
    EXPECT_TRUE(again.state.password.empty());
    again.dialogs.answers = {Answer::Yes};
    again.login.typed = {std::string("7"), PASSWORD};
    ASSERT_TRUE(again.app.onFirstActivate());
    EXPECT_EQ(again.dialogs.boxes.size(), 1u);
    EXPECT_EQ(again.view.editor, DEFAULT_NOTES);
    // dat.dll is back, and what stood in its place is kept.
    EXPECT_EQ(recordUnderPassword(again).front(), DEFAULT_NOTES);
    if (damaged != "lost") EXPECT_EQ(again.files.files.count(BAK + "\\Damaged_20240305_070809"), 1u);
  }
  // With no copy, or the copy declined, nothing opens and nothing changes.
  for (const bool copies : {false, true}) {
    TestedMainWindow none;
    none.files.files = w.files.files;
    none.files.files.erase(DATA);
    if (!copies) {
      none.files.files.erase(BAK + "\\Save_20240101_000000");
      none.files.files.erase(BAK + "\\Save_20230101_000000");
    }
    const auto files = none.files.files;
    none.dialogs.answers = {Answer::No};
    none.app.onCreate();
    none.login.typed = {std::string("7")};
    EXPECT_FALSE(none.app.onFirstActivate());
    EXPECT_EQ(none.login.runs, 0);
    if (!copies) EXPECT_EQ(none.dialogs.boxes, (std::vector<Box>{notice(texts::DATA_FILE_LOST_NO_COPY)}));
    EXPECT_EQ(none.files.files, files);
  }
}

// Files in inc under two keys: the copy offered is the newest that holds
// both, not a newer one that opens only some of them.
TEST(SealedLogin, TheCopyOfferedHoldsEveryKeyTheFilesNameWhenOneDoes) {
  TestedMainWindow w;
  KeyRing a, b, both;
  for (KeyRing* ring : {&a, &b}) {
    ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD, PASSWORD, {}, w.machine, w.random, *ring, TEST_COST), RingMade::Made);
  }
  const DataKey carried[] = {a.current(), b.current()};
  ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD, PASSWORD, carried, w.machine, w.random, both, TEST_COST), RingMade::Made);
  w.registerCategories({WORK, "other"});
  w.files.files[INC + "\\" + WORK + ".dll"] = sealFile(SealedKind::CategoryNotes, WORK_NOTES, a, w.random);
  w.files.files[INC + "\\other.dll"] = sealFile(SealedKind::CategoryNotes, "other notes", b, w.random);
  const std::string record = joinStoreRecord({DEFAULT_NOTES, "", "", "", PASSWORD});
  w.files.files[BAK + "\\Save_20240101_000000"] = sealFile(SealedKind::Record, record, a, w.random);
  w.files.files[BAK + "\\Save_20230101_000000"] = sealFile(SealedKind::Record, record, both, w.random);

  w.app.onCreate();
  EXPECT_EQ(w.state.access, NotebookAccess::DataFileLost);
  EXPECT_EQ(w.state.recoveryCopy, BAK + "\\Save_20230101_000000");
}

// The password is right but dat.dll's body is damaged: the copy is offered
// at that Enter and at every later one, a No in between.
TEST(SealedLogin, ACopyDeclinedAtTheLoginIsOfferedAgainAtTheNextEnter) {
  TestedMainWindow w;
  plantSealedNotebook(w, PROTECT_PASSWORD);
  w.files.files[BAK + "\\Save_20240101_000000"] = w.files.files.at(DATA);
  w.files.files[DATA].back() ^= 1;
  w.app.onCreate();
  ASSERT_EQ(w.state.access, NotebookAccess::Password);
  w.dialogs.answers = {Answer::No, Answer::Yes};
  w.login.typed = {PASSWORD, PASSWORD};

  ASSERT_TRUE(w.app.onFirstActivate());
  EXPECT_EQ(w.login.attempts.size(), 2u);
  ASSERT_EQ(w.dialogs.boxes.size(), 2u);
  EXPECT_EQ(w.dialogs.boxes[0], w.dialogs.boxes[1]);
  EXPECT_EQ(w.view.editor, DEFAULT_NOTES);
  EXPECT_EQ(recordUnderPassword(w).front(), DEFAULT_NOTES);
  EXPECT_TRUE(w.state.recoveryCopy.empty());
}

TEST(SealedLogin, ANewerVersionIsToldAndNothingIsWritten) {
  TestedMainWindow w;
  plantSealedNotebook(w, PROTECT_PASSWORD);
  w.files.files[DATA][8] = 2;  // the version
  const auto files = w.files.files;
  w.app.onCreate();
  EXPECT_FALSE(w.app.onFirstActivate());
  EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{notice(texts::DATA_FILE_NEWER)}));
  EXPECT_EQ(w.files.files, files);
}

TEST(SealedLogin, TheLockLetsGoOfTheKeysUnlessHeldNotesStillNeedThem) {
  for (const std::uint8_t flags : {PROTECT_PASSWORD, PROTECT_MACHINE}) {
    for (const bool held : {false, true}) {
      SCOPED_TRACE(::testing::Message() << int(flags) << (held ? " notes held" : ""));
      TestedMainWindow w;
      plantSealedNotebook(w, flags);
      w.app.onCreate();
      w.login.typed = {PASSWORD};
      ASSERT_TRUE(w.app.onFirstActivate());
      ASSERT_TRUE(w.view.userSelects(2));
      w.view.editor += " typed";
      if (held) NOTES_AT_RISK[0].spoil(w);
      struct Seen {
        bool keys, password, notes;
      } seen{};
      w.login.typed = {std::string("wrong"), PASSWORD};
      w.login.afterWrongPassword = [&] {
        seen = {w.state.seal.holdsKeys(), !w.state.password.empty(), !w.state.defaultContent.empty()};
      };

      EXPECT_EQ(w.app.onLockRequest(LockTrigger::Key, std::nullopt), LockStep::Done);

      EXPECT_EQ(seen.keys, held);
      EXPECT_EQ(seen.password, held);
      EXPECT_EQ(seen.notes, held);
      // Logged in again, the keys are back: a save is sealed as before.
      EXPECT_TRUE(w.state.seal.holdsKeys());
      w.files.replaceFails = false;
      w.app.onCommand(main_form::KEY_SAVE);
      NotebookSeal check;
      check.attach(w.random, w.machine);
      Unlocked unlocked = unlockKeyRing(w.files.files.at(DATA), PASSWORD, w.machine);
      ASSERT_EQ(unlocked.status, SealedStatus::Opened);
      check.protect(std::move(unlocked.ring));
      EXPECT_EQ(loadCategoryFile(w.files, INC, WORK, check).notes, WORK_NOTES + " typed");
    }
  }
}

}  // namespace
}  // namespace chengyu
