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

// 工作 is B9A4 D7F7: two characters of two bytes each.
TEST(Characters, ATwoByteCharacterIsOneAndIsNeverCutInHalf) {
  const struct {
    std::string text;
    std::size_t count;   // characterCount
    std::size_t first2;  // bytes of firstCharacters(text, 2)
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 2},
      {"\xB9\xA4\xD7\xF7", 2, 4},
      {"a\xB9\xA4z", 3, 3},
      {"\xB9\xA4\x61\xD7\xF7", 3, 3},  // 工a作
      {"\xB9\x61\r\n", 3, 3},          // 0xB9 and "a" form one character, as Windows reads them
      {"\x80\xB9\xA4z", 3, 3},         // 0x80 is a character of its own (the euro sign)
      {"ab\xB9", 3, 2},                // a lead byte alone at the end counts one
      {"a\xB9", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(characterCount(c.text), c.count);
    EXPECT_EQ(firstCharacters(c.text, 2), c.text.substr(0, c.first2));
  }
  EXPECT_EQ(firstCharacters("\xB9\xA4\xD7\xF7", 0), "");
  EXPECT_EQ(firstCharacters("\xB9\xA4\xD7\xF7", 9), "\xB9\xA4\xD7\xF7");
}

}  // namespace
}  // namespace chengyu
