// Splitting texts at a separator, stepping over two-byte characters.
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace chengyu {
namespace {

using Members = std::vector<std::string>;

TEST(SplitText, FollowsTheMemberRules) {
  const std::string sep = "***{***}**";
  const struct {
    std::string text;
    Members members;
  } cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"a" + sep + "b", {"a", "b"}},
      {sep + "b", {"", "b"}},                   // leading separator: empty first member
      {"a" + sep + sep + "b", {"a", "", "b"}},  // adjacent separators: empty member between
      {"a" + sep, {"a"}},                       // no empty last member
      {sep + sep + sep + sep, {"", "", "", ""}},
      // 0xB0 and the first "*" form one character: no separator starts there.
      {"x\xB0" + sep + "y", {"x\xB0" + sep + "y"}},
      // A one-byte character before it leaves the separator at a boundary.
      {"x\xB0\xA1" + sep + "y", {"x\xB0\xA1", "y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitText(c.text, sep), c.members) << "text: " << c.text;
  }
  EXPECT_EQ(splitText("a\r\nb\r\n\r\nc", "\r\n"), (Members{"a", "b", "", "c"}));
}

TEST(BytesToText, EndsBeforeTheFirstZeroByte) {
  EXPECT_EQ(bytesToText(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(bytesToText(std::string("\0", 1)), "");
  EXPECT_EQ(bytesToText("abc"), "abc");
}

TEST(CutToText, CutsInPlaceBeforeTheFirstZeroByte) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("ab\0cd", 5), "ab"}, {std::string("\0x", 2), ""}, {"abc", "abc"}, {"", ""}};
  for (const auto& [bytes, text] : cases) {
    std::string cut = bytes;
    const char* const buffer = cut.data();
    cutToText(cut);
    EXPECT_EQ(cut, text);
    EXPECT_EQ(cut.data(), buffer) << "no new buffer";
  }
}

}  // namespace
}  // namespace chengyu
