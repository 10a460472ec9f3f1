// The idle close: 30 seconds with none of the program's windows in the
// foreground close the main window, while the option is on and the program
// unlocked; boxes and modal windows pause the count.
#include <gtest/gtest.h>

#include "main_window_harness.h"
#include "store_record.h"

namespace chengyu {
namespace {

using testing::TestedMainWindow;

// Ticks of one second; true when the last tick asked the window to close.
bool ticks(TestedMainWindow& w, int count, bool inForeground, bool modalOpen = false) {
  bool close = false;
  for (int i = 0; i < count; ++i) close = w.app.onIdleTick(inForeground, modalOpen, 1000);
  return close;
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

TEST(IdleClose, ForegroundResetsAndModalWindowsPause) {
  TestedMainWindow w;
  w.storeRecord({"notes", "", std::string(TRUE_TEXT), "", "pw1234"});
  w.startAndLogIn("pw1234");
  EXPECT_FALSE(ticks(w, 20, false));
  EXPECT_FALSE(ticks(w, 1, true));  // back in the foreground: from zero
  EXPECT_FALSE(ticks(w, 29, false));
  EXPECT_FALSE(ticks(w, 60, false, true));  // a box open: paused, never closes from inside it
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
}

}  // namespace
}  // namespace chengyu
