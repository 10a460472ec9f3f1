// Copy and cut from the editor through the clipboard that forgets: what goes
// on the clipboard, the 30-second count (by the clock, whenever the ticks
// come) and its sequence-number rule, cut as one undoable edit, and the
// clipboard emptied at exit and lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "categories.h"
#include "clipboard_watch.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "texts.h"

namespace chengyu::testing {
namespace {

using main_form::KEY_COPY;
using main_form::KEY_CUT;

// Positions: "user: " 0-5, "ann" 6-8, CR LF 9, "pw: " 10-13, 工作 14-15, "42" 16-17.
const std::string NOTES = "user: ann\r\npw: " + WORK + "42";
constexpr TextRange ANN_TO_WORK{6, 16};
const std::u16string ANN_TO_WORK_TEXT = u"ann\r\npw: 工作";
constexpr TextRange PASSWORD{14, 18};
const std::u16string PASSWORD_TEXT = u"工作42";

struct CopyingWindow : TestedMainWindow {
  CopyingWindow() {
    startAndLogIn();
    view.editor = NOTES;
  }
  void copy(TextRange range, int key = KEY_COPY) {
    view.selection = range;
    app.onCommand(key);
  }
  // `count` ticks, each a second after the last, as an idle window gets them.
  void seconds(int count) {
    for (int i = 0; i < count; ++i) {
      clock.ms += ClipboardWatch::TICK_MS;
      app.onClipboardTick();
    }
  }
  bool counting() const { return view.statusBar == texts::CLIPBOARD_COPIED && view.clipboardTickMs.has_value(); }
  bool countEnded() const { return view.statusBar.empty() && !view.clipboardTickMs; }
};

TEST(Clipboard, CopyPutsTheSelectionMarkedPrivateAndEmptiesItThirtySecondsLater) {
  CopyingWindow w;
  w.copy(ANN_TO_WORK);
  EXPECT_EQ(w.clipboard.text, ANN_TO_WORK_TEXT);
  EXPECT_TRUE(w.clipboard.privateMarks);
  EXPECT_EQ(w.view.clipboardTickMs, ClipboardWatch::TICK_MS);
  EXPECT_EQ(w.view.editor, NOTES);
  EXPECT_EQ(w.view.undoSteps, 0);

  w.seconds(29);
  EXPECT_EQ(w.clipboard.text, ANN_TO_WORK_TEXT);
  EXPECT_TRUE(w.counting());
  w.seconds(1);
  EXPECT_EQ(w.clipboard.text, std::nullopt);
  EXPECT_TRUE(w.countEnded());
}

// Ticks every `step` ms after the copy, from `from` to `to`.
std::vector<int> ticksEvery(int step, int from, int to) {
  std::vector<int> at;
  for (int t = from; t <= to; t += step) at.push_back(t);
  return at;
}
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A busy window (a large save, a long box) gets its ticks late, and those
// due meanwhile as one: the 30 s run from the copy by the clock all the same,
// and a second copy starts them again.
TEST(Clipboard, TheCountRunsThirtySecondsByTheClockWhenTheTicksComeLateOrEarly) {
  const struct {
    const char* what;
    std::vector<int> ticksAt;  // ms after the first copy
    std::optional<int> copyAgainAt;
    int emptiedAt;  // the tick that empties the clipboard
  } CASES[] = {
      {"a tick every second", ticksEvery(1000, 1000, 40000), {}, 30000},
      {"busy for 12 s after the first tick", joined({1000}, ticksEvery(1000, 13000, 40000)), {}, 30000},
      {"busy from 2 s to 45 s", {1000, 2000, 45000, 46000}, {}, 45000},
      {"a tick a millisecond early", {29999, 30000}, {}, 30000},
      {"a tick every 250 ms", ticksEvery(250, 250, 40000), {}, 30000},
      {"a copy again at 20 s", ticksEvery(1000, 1000, 60000), 20000, 50000},
      {"a copy again at 20 s, then busy", joined({1000, 25000}, ticksEvery(1000, 49000, 60000)), 20000, 50000},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    CopyingWindow w;
    const std::uint64_t copiedAt = w.clock.ms;
    w.copy(PASSWORD);
    bool copiedAgain = false;
    std::optional<int> emptiedAt;
    for (const int t : c.ticksAt) {
      if (c.copyAgainAt && !copiedAgain && t >= *c.copyAgainAt) {
        w.clock.ms = copiedAt + static_cast<std::uint64_t>(*c.copyAgainAt);
        w.copy(ANN_TO_WORK);
        copiedAgain = true;
      }
      w.clock.ms = copiedAt + static_cast<std::uint64_t>(t);
      w.app.onClipboardTick();
      if (!emptiedAt && !w.clipboard.text) emptiedAt = t;
    }
    EXPECT_EQ(emptiedAt, c.emptiedAt);
    EXPECT_TRUE(w.countEnded());
  }
}

TEST(Clipboard, AnotherProgramsCopyEndsTheCountAndIsNeverTouched) {
  // Seen at the next tick, or first at the lock or exit.
  for (const bool atExit : {false, true}) {
    SCOPED_TRACE(atExit ? "then the exit" : "then the ticks");
    CopyingWindow w;
    w.copy(PASSWORD);
    w.seconds(10);
    w.clipboard.copiedElsewhere(u"theirs");
    if (atExit) {
      EXPECT_TRUE(w.app.onClose());
    } else {
      w.seconds(1);
      EXPECT_TRUE(w.countEnded());
      w.seconds(60);
    }
    EXPECT_EQ(w.clipboard.text, u"theirs");
    EXPECT_TRUE(w.countEnded());
  }
}

TEST(Clipboard, ASecondCopyStartsTheCountAfresh) {
  CopyingWindow w;
  w.copy(ANN_TO_WORK);
  w.seconds(20);
  w.copy(PASSWORD);
  EXPECT_EQ(w.view.clipboardTickStarts, 2);
  w.seconds(29);
  EXPECT_EQ(w.clipboard.text, PASSWORD_TEXT);
  EXPECT_TRUE(w.counting());
  w.seconds(1);
  EXPECT_EQ(w.clipboard.text, std::nullopt);
  EXPECT_TRUE(w.countEnded());
}

TEST(Clipboard, CutMovesTheSelectionAsOneUndoableEditButNeverOutOfReadOnlyNotes) {
  const struct {
    const char* what;
    int key;
    bool readOnly;
    std::optional<std::u16string> clipboard;
    std::string editor;
    int undoSteps;
  } CASES[] = {
      {"cut", KEY_CUT, false, PASSWORD_TEXT, "user: ann\r\npw: ", 1},
      {"cut in read-only notes", KEY_CUT, true, std::nullopt, NOTES, 0},
      {"copy in read-only notes", KEY_COPY, true, PASSWORD_TEXT, NOTES, 0},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    // 工作's file cannot be unsealed: its notes show read-only.
    w.registerCategories({WORK});
    w.files.files[categoryFilePath(INC, WORK)] = std::string(16, 'x');
    w.startAndLogIn();
    ASSERT_TRUE(w.view.userSelects(c.readOnly ? 2 : 1));
    ASSERT_EQ(w.view.editorReadOnly, c.readOnly);
    w.view.editor = NOTES;
    w.view.selection = PASSWORD;
    w.app.onCommand(c.key);
    EXPECT_EQ(w.clipboard.text, c.clipboard);
    EXPECT_EQ(w.view.editor, c.editor);
    EXPECT_EQ(w.view.undoSteps, c.undoSteps);
    EXPECT_EQ(w.view.statusBar, c.clipboard ? texts::CLIPBOARD_COPIED : "");
  }
}

TEST(Clipboard, ACopyTheClipboardRefusedIsToldAndACutThenKeepsTheText) {
  for (const int key : {KEY_COPY, KEY_CUT}) {
    SCOPED_TRACE(key);
    CopyingWindow w;
    w.clipboard.copiedElsewhere(u"theirs");
    w.clipboard.busy = true;
    w.copy(PASSWORD, key);
    EXPECT_EQ(w.dialogs.boxes, (std::vector<Box>{{std::string(texts::CLIPBOARD_BUSY),
                                                  std::string(texts::NOTICE_CAPTION), BoxKind::Information}}));
    EXPECT_EQ(w.view.editor, NOTES);
    EXPECT_EQ(w.view.undoSteps, 0);
    EXPECT_EQ(w.clipboard.text, u"theirs");
    EXPECT_TRUE(w.countEnded());
  }
}

TEST(Clipboard, AClipboardHeldOpenAtTheEndOfTheCountIsTriedAgainAtTheNextTick) {
  CopyingWindow w;
  w.copy(PASSWORD);
  w.seconds(29);
  w.clipboard.busy = true;
  w.seconds(1);
  EXPECT_EQ(w.clipboard.text, PASSWORD_TEXT);
  EXPECT_TRUE(w.counting());
  w.clipboard.busy = false;
  w.seconds(1);
  EXPECT_EQ(w.clipboard.text, std::nullopt);
  EXPECT_TRUE(w.countEnded());
}

TEST(Clipboard, AnEmptySelectionCopiesNothing) {
  for (const int key : {KEY_COPY, KEY_CUT}) {
    SCOPED_TRACE(key);
    CopyingWindow w;
    w.clipboard.copiedElsewhere(u"theirs");
    w.copy({4, 4}, key);
    EXPECT_EQ(w.clipboard.text, u"theirs");
    EXPECT_EQ(w.view.editor, NOTES);
    EXPECT_TRUE(w.countEnded());
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

// A lock empties the clipboard before its login shows.
void lockAndExpectEmptiedBehindTheLogin(CopyingWindow& w, LockTrigger trigger) {
  bool emptiedAtLogin = false;
  w.login.onOpen = [&w, &emptiedAtLogin] { emptiedAtLogin = !w.clipboard.text.has_value(); };
  w.app.onLockRequest(trigger, std::nullopt);
  EXPECT_TRUE(emptiedAtLogin);
}

// Our copy still on the clipboard is emptied whenever the notes leave the
// screen: the close, the end of the Windows session, the lock.
TEST(Clipboard, TheCopyIsEmptiedAtExitAndLockWhileTheCountRuns) {
  const struct {
    const char* what;
    void (*leave)(CopyingWindow&);
  } ROADS[] = {
      {"close", [](CopyingWindow& w) { EXPECT_TRUE(w.app.onClose()); }},
      {"end of session",
       [](CopyingWindow& w) {
         EXPECT_TRUE(w.app.onQueryEndSession());
         w.app.onEndSession(true);
       }},
      {"Ctrl+L", [](CopyingWindow& w) { lockAndExpectEmptiedBehindTheLogin(w, LockTrigger::Key); }},
      {"session lock", [](CopyingWindow& w) { lockAndExpectEmptiedBehindTheLogin(w, LockTrigger::Session); }},
  };
  for (const auto& road : ROADS) {
    SCOPED_TRACE(road.what);
    CopyingWindow w;
    w.copy(PASSWORD);
    w.seconds(3);
    road.leave(w);
    EXPECT_EQ(w.clipboard.text, std::nullopt);
    EXPECT_TRUE(w.countEnded());
  }
}

TEST(Clipboard, ALockFindingTheClipboardBusyEmptiesItAtTheNextTick) {
  CopyingWindow w;
  w.copy(PASSWORD);
  w.clipboard.busy = true;
  w.app.onLockRequest(LockTrigger::Session, std::nullopt);
  EXPECT_EQ(w.clipboard.text, PASSWORD_TEXT);
  EXPECT_TRUE(w.view.clipboardTickMs.has_value());
  w.clipboard.busy = false;
  w.seconds(1);
  EXPECT_EQ(w.clipboard.text, std::nullopt);
  EXPECT_FALSE(w.view.clipboardTickMs.has_value());
}

TEST(Clipboard, AFailedCloseThatKeepsTheWindowKeepsTheCount) {
  CopyingWindow w;
  w.copy(PASSWORD);
  w.files.replaceFails = true;
  w.dialogs.answers = {Answer::No};  // not quitting after the failed save
  EXPECT_FALSE(w.app.onClose());
  EXPECT_EQ(w.clipboard.text, PASSWORD_TEXT);
  EXPECT_TRUE(w.counting());
}

// Notes shown in the history window's preview are the notes too: its copy
// takes the same road, marked private and forgotten after 30 s.
TEST(Clipboard, TheHistoryPreviewCopiesThroughTheClipboardThatForgets) {
  CopyingWindow w;
  w.clipboard.copiedElsewhere(u"theirs");
  w.dialogs.historyUser.push_back([](HistorySession& session) {
    session.window.previewSelected = PASSWORD_TEXT;
    session.events.onCopy(session.window);
  });
  w.app.onCommand(main_form::KEY_HISTORY);
  EXPECT_EQ(w.clipboard.text, PASSWORD_TEXT);
  EXPECT_TRUE(w.clipboard.privateMarks);
  EXPECT_TRUE(w.counting());
  w.seconds(30);
  EXPECT_EQ(w.clipboard.text, std::nullopt);

  // Nothing selected in the preview: the clipboard keeps what it holds.
  w.clipboard.copiedElsewhere(u"theirs");
  w.dialogs.historyUser.push_back([](HistorySession& session) { session.events.onCopy(session.window); });
  w.app.onCommand(main_form::KEY_HISTORY);
  EXPECT_EQ(w.clipboard.text, u"theirs");
}

}  // namespace
}  // namespace chengyu::testing
