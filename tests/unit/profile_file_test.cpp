// Our profile (INI) reader and writer: the lookups and edits the category
// registry relies on, the handling of files Windows wrote, and writes that
// must leave config.ini alone when they cannot be done safely.
#include "profile_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace chengyu {
namespace {

using testing::MemoryFileSystem;

// Every in-memory test file lives at this one path, so a write test can compare the whole file map
// against it and any extra entry, such as a temporary file left beside it, shows up as a failure.
const std::string CONFIG = "C:\\run\\inc\\config.ini";

// One file text and one lookup in it; the cases expect an empty string for a missing section and
// for a missing key alike.
struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::string value;
};

// Shared by two tests, so the one-pass section reader is checked on exactly the inputs the
// key-by-key lookup is checked on; the function-local static builds the list once.
const std::vector<ReadCase>& readCases() {
  static const std::vector<ReadCase> cases = {
      {"plain", "[type]\r\na=1\r\nb=2\r\n", "type", "b", "2"},
      {"names match ignoring ASCII case", "[TyPe]\r\nAbC=x\r\n", "type", "aBc", "x"},
      {"blanks around key and value in the file", "[type]\r\n  a \t= v w  \r\n", "type", "a", "v w"},
      {"leading bytes up to 0x20 of section and key", "[type]\r\na=1\r\n", " \t\x01type", "\r\n a", "1"},
      {"value holding =", "[type]\r\na=b=c\r\n", "type", "a", "b=c"},
      {"first of a repeated key", "[type]\r\na=1\r\na=2\r\n", "type", "a", "1"},
      {"only the named section", "[other]\r\na=1\r\n[type]\r\nb=2\r\n", "type", "a", ""},
      {"section found after another", "[other]\r\na=1\r\n[type]\r\na=2\r\n", "type", "a", "2"},
      {"missing section", "[other]\r\na=1\r\n", "type", "a", ""},
      {"missing key", "[type]\r\na=1\r\n", "type", "b", ""},
      {"last line without line break", "[type]\r\na=1", "type", "a", "1"},
      {"lines ended by LF alone", "[type]\na=1\nb=2\n", "type", "b", "2"},
      {"key empty after trimming", "[type]\r\n=x\r\n", "type", " \t", ""},
      {"section empty after trimming", "[ ]\r\na=1\r\n", " ", "a", ""},
      // 分类=默认分类
      {"GBK key and value", "[type]\r\n\xB7\xD6\xC0\xE0=\xC4\xAC\xC8\xCF\xB7\xD6\xC0\xE0\r\n", "type",
       "\xB7\xD6\xC0\xE0", "\xC4\xAC\xC8\xCF\xB7\xD6\xC0\xE0"},
      // 癆 and 癮 differ only in a second byte that is "A" or "a"; they are two
      // characters, not one in two letter cases.
      {"GBK second bytes are not letters", "[type]\r\n\xB0\x41=1\r\n", "type", "\xB0\x61", ""},
      // 乚 ends in 0x5D, the byte of "]": the section name runs on past it.
      {"GBK second byte ] inside a section name", "[\x81\x5D\x81\x5D]\r\na=1\r\n", "\x81\x5D\x81\x5D", "a", "1"},
  };
  return cases;
}

TEST(ProfileRead, FindsTheValueOfAKeyInItsSection) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.what);
    // Each case runs under its own trace, so a failure is named by its `what` text rather than by
    // its position in the list.
    EXPECT_EQ(profileValue(c.file, c.section, c.key), c.value);
  }
}

// The values of a section read in one pass are the ones read key by key.
TEST(ProfileRead, ASectionReadOnceGivesEveryValueAsReadAlone) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.what);
    const ProfileSectionValues values(c.file, c.section);
    // Besides the case's own key, each case tries a lower-case key, an upper-case one that must
    // fold, a blank-padded one and a two-byte key whose second byte is a letter byte. Comparing
    // against profileValue makes the two readers agree on trimming and case folding, not just on
    // the case's expected value.
    for (const std::string& key :
         {c.key, std::string("a"), std::string("B"), std::string(" b "), std::string("\xB0\x41")}) {
      EXPECT_EQ(values.valueOf(key), profileValue(c.file, c.section, key)) << "key " << key;
    }
  }
  // The cap holds in the one-pass reader too: "fits" plus "wx" is 10241 bytes, and only the first
  // 10239 come back.
  const std::string fits(10239, 'v');
  EXPECT_EQ(ProfileSectionValues("[type]\r\na=" + fits + "wx\r\n", "type").valueOf("a"), fits);
}

// Exactly at the cap the value comes back whole; two bytes over, the extra "wx" is dropped and the
// read still succeeds.
TEST(ProfileRead, KeepsAtMost10239BytesOfAValue) {
  const std::string fits(10239, 'v');
  EXPECT_EQ(profileValue("[type]\r\na=" + fits + "\r\n", "type", "a"), fits);
  EXPECT_EQ(profileValue("[type]\r\na=" + fits + "wx\r\n", "type", "a"), fits);
}

TEST(ProfileRead, ReadsTheFileAtTheTrimmedPath) {
  MemoryFileSystem fs;
  fs.files[CONFIG] = "[type]\r\na=1\r\n";
  // Leading blanks and tabs of the path are trimmed before the file system is asked. A missing
  // file and an unreadable one both read as empty, the same as a missing key.
  EXPECT_EQ(readProfileString(fs, " \t" + CONFIG, "type", "a"), "1");
  EXPECT_EQ(readProfileString(fs, CONFIG + ".missing", "type", "a"), "");
  fs.unreadable.insert(CONFIG);
  EXPECT_EQ(readProfileString(fs, CONFIG, "type", "a"), "");
}

TEST(ProfileRead, LeavesTheFileUntouchedWhenPathSectionOrKeyIsBlank) {
  MemoryFileSystem fs;
  fs.files[CONFIG] = "[type]\r\na=1\r\n";
  // readBusyTimes acts as a tripwire here: if it is still 1 after the three calls, the blank
  // arguments were refused before any read was tried. "\x01" counts as blank because bytes up to
  // 0x20 are trimmed.
  fs.readBusyTimes = 1;  // would be used up by any read
  EXPECT_EQ(readProfileString(fs, " \t", "type", "a"), "");
  EXPECT_EQ(readProfileString(fs, CONFIG, "\x01", "a"), "");
  EXPECT_EQ(readProfileString(fs, CONFIG, "type", ""), "");
  EXPECT_EQ(fs.readBusyTimes, 1);
}

// before and after are whole file texts, so each case checks every byte the write touches, not
// just the value read back.
struct WriteCase {
  const char* what;
  std::string before;
  std::string key;
  std::optional<std::string> value;  // nullopt removes the key
  std::string after;
};

TEST(ProfileWrite, EditsOnlyTheLinesOfTheKey) {
  const WriteCase cases[] = {
      {"replaces in place", "[type]\r\na=1\r\nb=2\r\nc=3\r\n", "b", "9", "[type]\r\na=1\r\nb=9\r\nc=3\r\n"},
      {"replaces only in the named section", "[other]\r\na=1\r\n[type]\r\na=2\r\n", "a", "9",
       "[other]\r\na=1\r\n[type]\r\na=9\r\n"},
      {"appends after the section's keys, before the next section", "[type]\r\na=1\r\n\r\n[other]\r\nx=1\r\n", "b", "2",
       "[type]\r\na=1\r\nb=2\r\n\r\n[other]\r\nx=1\r\n"},
      {"appends after an unterminated last line", "[type]\r\na=1", "b", "2", "[type]\r\na=1\r\nb=2\r\n"},
      {"creates the section at the end", "[other]\r\nx=1", "a", "1", "[other]\r\nx=1\r\n[type]\r\na=1\r\n"},
      {"trims leading blanks of the key", "[type]\r\na=1\r\n", " \tb", "2", "[type]\r\na=1\r\nb=2\r\n"},
      {"keeps the other lines as they were", "; note\r\n[type]\n a = 1 \nzz\n", "b", "2",
       "; note\r\n[type]\n a = 1 \nzz\nb=2\r\n"},
      // 癆 is registered; 癮 is another character and gets a line of its own.
      {"adds a GBK key that differs only in a second byte", "[type]\r\n\xB0\x41=1\r\n", "\xB0\x61", "2",
       "[type]\r\n\xB0\x41=1\r\n\xB0\x61=2\r\n"},
      {"removes a key", "[type]\r\na=1\r\nb=2\r\nc=3\r\n", "b", std::nullopt, "[type]\r\na=1\r\nc=3\r\n"},
      {"removes a key in any case", "[Type]\r\nA=1\r\nB=2", "b", std::nullopt, "[Type]\r\nA=1\r\n"},
      {"removes only the first of a repeated key", "[type]\r\na=1\r\na=2\r\n", "a", std::nullopt, "[type]\r\na=2\r\n"},
      {"removes only from the named section", "[other]\r\na=1\r\n[type]\r\na=2\r\n", "a", std::nullopt,
       "[other]\r\na=1\r\n[type]\r\n"},
      {"removing a missing key changes nothing", "[type]\r\na=1\r\n", "b", std::nullopt, "[type]\r\na=1\r\n"},
      // 癮 is not 癆.
      {"removes no other GBK key", "[type]\r\n\xB0\x41=1\r\n", "\xB0\x61", std::nullopt, "[type]\r\n\xB0\x41=1\r\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.files[CONFIG] = c.before;
    // The owned optional string becomes the optional string_view the writer takes; the view points
    // into the case array, which outlives the call.
    const std::optional<std::string_view> value = c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    EXPECT_TRUE(writeProfileString(fs, CONFIG, "type", c.key, value));
    EXPECT_EQ(fs.files.at(CONFIG), c.after);
    // A write that replaced the file through a temporary must not leave that temporary behind in
    // the map.
    EXPECT_EQ(fs.files.size(), 1u);  // no temporary file left beside it
  }
}

TEST(ProfileWrite, ReplacesAKeyWindowsWroteInAnotherLetterCase) {
  MemoryFileSystem fs;
  fs.files[CONFIG] = "[TYPE]\r\nAbc=1\r\nd=2\r\n";
  ASSERT_TRUE(writeProfileString(fs, CONFIG, "type", "aBC", "9"));
  std::string file = fs.files.at(CONFIG);
  // Only ASCII upper case is folded before comparing, so either spelling of the section and key
  // passes. One line per key, the new value and the untouched neighbour line are still required.
  std::transform(file.begin(), file.end(), file.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  EXPECT_EQ(file, "[type]\r\nabc=9\r\nd=2\r\n");  // which spelling stays is not the point
}

TEST(ProfileWrite, CreatesAMissingFileWithTheSection) {
  MemoryFileSystem fs;
  // Both the path and the section carry a leading blank that must be trimmed. The new file gets
  // CRLF endings and reads back through the same path.
  ASSERT_TRUE(writeProfileString(fs, " " + CONFIG, " type", "a", "1"));
  EXPECT_EQ(fs.files.at(CONFIG), "[type]\r\na=1\r\n");
  EXPECT_EQ(readProfileString(fs, CONFIG, "type", "a"), "1");
}

TEST(ProfileWrite, RemovingFromAMissingFileCreatesNothing) {
  MemoryFileSystem fs;
  // Removing from a file that does not exist counts as success and must not create the file.
  EXPECT_TRUE(writeProfileString(fs, CONFIG, "type", "a", std::nullopt));
  EXPECT_TRUE(fs.files.empty());
}

TEST(ProfileWrite, RefusesBlankNamesAndUnreadableFilesWithoutWriting) {
  const std::string before = "[type]\r\na=1\r\n";
  struct Case {
    const char* what;
    std::string path, section, key;
    bool unreadable;
  } cases[] = {
      {"blank path", " \t", "type", "a", false},
      {"blank section", CONFIG, "\x1F", "a", false},
      {"blank key", CONFIG, "type", " ", false},
      {"existing file that cannot be read", CONFIG, "type", "b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.files[CONFIG] = before;
    if (c.unreadable) fs.unreadable.insert(CONFIG);
    // Each case is tried both as a set and as a remove. Neither may add, change or drop anything:
    // the map must still hold config.ini alone, as it was.
    EXPECT_FALSE(writeProfileString(fs, c.path, c.section, c.key, "2"));
    EXPECT_FALSE(writeProfileString(fs, c.path, c.section, c.key, std::nullopt));
    EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{CONFIG, before}}));
  }
}

TEST(ProfileWrite, AFileBusyForTooLongIsNotWritten) {
  MemoryFileSystem fs;
  fs.files[CONFIG] = "[type]\r\na=1\r\n";
  // With the file reported busy for 1000 reads, the write must fail with config.ini unchanged. A
  // replaceCalls of zero shows it never reached the step that replaces the file.
  fs.readBusyTimes = 1000;
  EXPECT_FALSE(writeProfileString(fs, CONFIG, "type", "b", "2"));
  EXPECT_EQ(fs.files.at(CONFIG), "[type]\r\na=1\r\n");
  EXPECT_EQ(fs.replaceCalls, 0);
}

TEST(ProfileWrite, AValueWrittenLongerThanTheBufferReadsBackCut) {
  MemoryFileSystem fs;
  const std::string value(10300, 'v');
  // Writing is not capped: all 10300 bytes reach the file. Reading keeps only the first 10239, so
  // this round trip loses 61 bytes.
  ASSERT_TRUE(writeProfileString(fs, CONFIG, "type", "a", value));
  EXPECT_EQ(fs.files.at(CONFIG), "[type]\r\na=" + value + "\r\n");
  EXPECT_EQ(readProfileString(fs, CONFIG, "type", "a"), value.substr(0, 10239));
}

}  // namespace
}  // namespace chengyu
