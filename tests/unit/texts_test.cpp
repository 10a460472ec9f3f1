// The texts written from the table must be byte for byte the ones a person
// checked and kept in texts.golden: a mistyped character, a lost blank or
// line break, or an encoder that maps a character differently shows here.
// (Converting the table again could not fail: it would repeat the build.)
#include "text_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace chengyu {
namespace {

std::string hexOf(std::string_view bytes) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += DIGITS[c >> 4];
    hex += DIGITS[c & 0xF];
  }
  return hex;
}

// Every "name HEX" line of the golden file; # starts a remark.
std::map<std::string, std::string> goldenTexts() {
  std::map<std::string, std::string> golden;
  std::ifstream file(CHENGYU_TEXTS_GOLDEN);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hex;
    fields >> name >> hex;
    golden[name] = hex;
  }
  return golden;
}

TEST(FixedTexts, EveryTextIsTheCheckedBytes) {
  std::map<std::string, std::string> golden = goldenTexts();
  ASSERT_FALSE(golden.empty()) << "cannot read " << CHENGYU_TEXTS_GOLDEN;
  for (const CatalogText& text : TEXT_CATALOG) {
    const std::string name(text.name);
    const auto kept = golden.find(name);
    if (kept == golden.end()) {
      ADD_FAILURE() << name << " has no line in texts.golden; check its bytes, then add: " << name << ' '
                    << hexOf(text.bytes);
      continue;
    }
    EXPECT_EQ(hexOf(text.bytes), kept->second) << name;
    golden.erase(kept);
  }
  for (const auto& [name, hex] : golden) ADD_FAILURE() << name << " is in texts.golden but no longer in the table";
}

}  // namespace
}  // namespace chengyu
