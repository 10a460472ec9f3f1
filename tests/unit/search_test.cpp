// Searching the notes: each press selects the next occurrence after the
// current match, in the editor's own positions, and a press that finds
// nothing more keeps the selection and makes the next one start over.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "main_form.h"
#include "main_window_harness.h"

namespace chengyu {
namespace {

using testing::Focus;
using testing::TestedMainWindow;
using Selection = std::pair<int, int>;  // [start, end) in editor positions

constexpr Selection MISS{-1, -1};  // the press finds nothing further

struct Journey {
  const char* why;
  std::string notes;
  std::string searchText;
  std::vector<Selection> presses;  // what each press selects, in order
};

TEST(SearchNotes, EachPressSelectsTheNextOccurrenceAndStartsOverAfterTheLast) {
  const Journey journeys[] = {
      {"three occurrences, the first at position 0", "abc abc abc", "abc", {{0, 3}, {4, 7}, {8, 11}, MISS, {0, 3}}},
      // QQ密码：1 微信密码：2, search 密码 (password): one position per character.
      {"Chinese search text",
       "QQ\xC3\xDC\xC2\xEB\xA3\xBA"
       "1 \xCE\xA2\xD0\xC5\xC3\xDC\xC2\xEB\xA3\xBA"
       "2",
       "\xC3\xDC\xC2\xEB",
       {{2, 4}, {9, 11}, MISS, {2, 4}}},
      {"a match on the third line, each CR LF one position", "one\r\ntwo\r\nkey=7", "key", {{8, 11}, MISS, {8, 11}}},
      {"letter case must match", "ABC abc", "abc", {{4, 7}, MISS, {4, 7}}},
      {"capitals never find small letters", "abc", "ABC", {MISS, MISS}},
      // 丂 is 81 41: its second byte is the letter A, which is not a match.
      {"no match inside a double-byte character",
       "\x81\x41"
       "A",
       "A",
       {{1, 2}, MISS}},
      {"an empty search box finds nothing", "abc", "", {MISS}},
  };
  for (const Journey& journey : journeys) {
    SCOPED_TRACE(journey.why);
    TestedMainWindow w;
    w.startAndLogIn();
    w.view.editor = journey.notes;
    w.view.searchText = journey.searchText;
    for (std::size_t press = 0; press < journey.presses.size(); ++press) {
      SCOPED_TRACE("press " + std::to_string(press + 1));
      const Selection before = w.view.selected();
      w.view.focus = Focus::SearchBox;
      // 按钮1 and F3 take turns: both run the same search.
      w.app.onCommand(press % 2 == 0 ? int{main_form::SEARCH} : int{main_form::KEY_FIND_NEXT});

      const Selection expected = journey.presses[press];
      if (expected == MISS) {
        EXPECT_EQ(w.view.selected(), before);
        EXPECT_EQ(w.state.lastFoundPos, -1);
      } else {
        EXPECT_EQ(w.view.selected(), expected);
        EXPECT_EQ(w.state.lastFoundPos, expected.first);
      }
      EXPECT_EQ(w.view.focus, Focus::Editor);  // so that the selection shows
    }
  }
}

TEST(SearchNotes, CtrlFPutsTheFocusInTheSearchBox) {
  TestedMainWindow w;
  w.startAndLogIn();
  w.view.focus = Focus::Editor;
  w.app.onCommand(main_form::KEY_FIND);
  EXPECT_EQ(w.view.focus, Focus::SearchBox);
}

}  // namespace
}  // namespace chengyu
