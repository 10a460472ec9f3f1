// A category name a box shows: whole up to 40 characters, else cut there
// with "…", never through a two-byte character.
#include "box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace chengyu {
namespace {

const std::string ELLIPSIS = "\xA1\xAD";  // …
const std::string WORK = "\xB9\xA4";      // 工

std::string times(std::size_t n, const std::string& piece) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

TEST(NameInBox, CutsAfterFortyCharactersWithAnEllipsis) {
  const struct {
    const char* what;
    std::string name, shown;
  } cases[] = {
      {"empty", "", ""},
      {"short", "a" + WORK, "a" + WORK},
      {"40 one-byte", times(40, "a"), times(40, "a")},
      {"40 two-byte", times(40, WORK), times(40, WORK)},
      {"41 one-byte", times(41, "a"), times(40, "a") + ELLIPSIS},
      {"41 two-byte", times(41, WORK), times(40, WORK) + ELLIPSIS},
      // The 40th character is a two-byte one: it stays whole.
      {"two-byte at the edge", "a" + times(45, WORK), "a" + times(39, WORK) + ELLIPSIS},
      {"a path's length", times(250, WORK), times(40, WORK) + ELLIPSIS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nameInBox(c.name), c.shown);
  }
}

}  // namespace
}  // namespace chengyu
