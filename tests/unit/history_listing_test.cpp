// Reading earlier versions back: which names count as copies, their order
// newest first, what each can give back, and a main record giving only its
// notes.
#include "history_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher.h"
#include "memory_file_system.h"
#include "store_record.h"

namespace chengyu {
namespace {

using testing::MemoryFileSystem;

// Relative backup folder; listHistory scans it for the main record's copies.
const std::string BAK = "run\\bak";
constexpr std::string_view KEY = "q:\\";
// 17 characters though 20 bytes: 9 for the QQ line, 1 for the CR LF, and 7 for the last line,
// whose first two characters take two bytes each.
const std::string NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)

// Seals a five-member main record whose first member is the notes and last the password; the
// middle members are fixed, so only notes and password differ between copies.
std::string sealedRecord(const std::string& notes, const std::string& password = "pw1234") {
  return seal(joinStoreRecord({notes, "\xD5\xE6", "\xBC\xD9", "title", password}), KEY);
}

std::string inBak(std::string_view name) { return BAK + "\\" + std::string(name); }

std::vector<std::string> namesOf(const std::vector<HistoryEntry>& entries) {
  std::vector<std::string> names;
  for (const HistoryEntry& entry : entries) names.push_back(entry.fileName);
  return names;
}

TEST(ListHistory, NewestFirstWithTheCopiesOfOneSecondByTheirSuffix) {
  MemoryFileSystem files;
  const std::string record = sealedRecord(NOTES);
  // Seven valid names in shuffled order, Save_ and Damaged_ alike, all holding one good record, so
  // only the names decide order and inclusion.
  for (const char* name :
       {"Save_20240305_070809_02", "Save_20240305_070810", "Save_20240305_070809", "Save_20240305_070809_10",
        "Save_20231231_235959", "Save_20240305_070809_03", "Damaged_20240305_070811"}) {
    files.files[inBak(name)] = record;
  }
  // Not ours: passed over, whatever they hold.
  for (const char* name : {"Save_.~tmp", "notes.txt", "Save_20240305_070809_01", "Damaged_2024"}) {
    // Left out: a temporary name, a name of another form, a _01 suffix, which is not an accepted
    // form, and a stamp holding only a year.
    files.files[inBak(name)] = record;
  }
  // Only files directly inside the scanned folder are listed, so this copy one folder down is
  // absent from the result.
  files.files[inBak("\xB7\xD6\xC0\xE0\\x\\Save_20250101_000000")] = record;  // a category's, one folder down

  const std::vector<HistoryEntry> entries = listHistory(files, BAK, HistoryKind::MainRecord, KEY);
  // Sorted by stamp, newest first, whatever the prefix; within 07:08:09 a higher suffix is newer
  // and the bare stamp is oldest, so _10 comes before _03 and _02.
  EXPECT_EQ(namesOf(entries),
            (std::vector<std::string>{"Damaged_20240305_070811", "Save_20240305_070810", "Save_20240305_070809_10",
                                      "Save_20240305_070809_03", "Save_20240305_070809_02", "Save_20240305_070809",
                                      "Save_20231231_235959"}));
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[0].timeText, "2024-03-05 07:08:11");
  // The suffix is not part of the time text: the _03 copy reads as the plain second 07:08:09.
  EXPECT_EQ(entries[3].timeText, "2024-03-05 07:08:09");
  EXPECT_EQ(entries[6].timeText, "2023-12-31 23:59:59");
}

// The length is the notes' length in characters: a two-byte character and a
// line break (CR LF) count one each. NOTES: "QQ: 12345", CR LF, "密码: abc".
TEST(ListHistory, TellsTheNotesLengthAndWhetherEachMainRecordCopyCanBeRead) {
  MemoryFileSystem files;
  const std::string record = sealedRecord(NOTES);
  files.files[inBak("Save_20240305_070801")] = record;
  files.files[inBak("Save_20240305_070802")] = "not sealed at all";  // a length that is no multiple of 8
  // Unseals, but holds no member separator, so it cannot be split into a record and counts as
  // unreadable.
  files.files[inBak("Save_20240305_070803")] = seal("notes without any separator", KEY);
  // A valid record sealed with another key does not open with KEY.
  files.files[inBak("Save_20240305_070804")] = seal(joinStoreRecord({NOTES, "", "", "", "pw1234"}), "other key");
  files.files[inBak("Damaged_20240305_070805")] = record;  // kept as damaged: never read back
  files.files[inBak("Save_20240305_070806")] = record;
  // The read itself fails here, although the stored bytes are a good record.
  files.unreadable.insert(inBak("Save_20240305_070806"));

  const std::vector<HistoryEntry> entries = listHistory(files, BAK, HistoryKind::MainRecord, KEY);
  ASSERT_EQ(entries.size(), 6u);
  const struct {
    const char* name;
    std::uint64_t characters;
    bool readable;
  } expected[] = {
      {"Save_20240305_070806", 0, false},
      {"Damaged_20240305_070805", 0, false},
      {"Save_20240305_070804", 0, false},
      {"Save_20240305_070803", 0, false},
      {"Save_20240305_070802", 0, false},
      {"Save_20240305_070801", 9 + 1 + 7, true},
  };
  // Every entry stays in its newest-first place whether readable or not, and each unreadable one
  // reports zero characters.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].fileName, expected[i].name);
    EXPECT_EQ(entries[i].characters, expected[i].characters);
    EXPECT_EQ(entries[i].readable, expected[i].readable);
  }
}

TEST(ListHistory, ACategoryCopyIsReadableWhenItUnsealsOrIsEmpty) {
  MemoryFileSystem files;
  const std::string folder = inBak("\xB7\xD6\xC0\xE0\\work");
  files.files[folder + "\\Save_20240305_070801"] = seal(NOTES, KEY);
  files.files[folder + "\\Save_20240305_070802"] = "";  // empty notes are an empty file
  // Line breaks as the files may hold them: CR LF one each, a CR or LF
  // alone one each too, and a CR LF inside nothing else.
  files.files[folder + "\\Save_20240305_070804"] = seal("\r\n\r\na\rb\nc\xB9\xA4\r\n", KEY);
  // Eight bytes, so a multiple of 8, yet still not readable; it is the only unreadable copy of
  // this folder.
  files.files[folder + "\\Save_20240305_070803"] = "12345678";
  // Entries come back newest first, _04, _03, _02, _01, which fixes the indices checked below.
  const std::vector<HistoryEntry> entries = listHistory(files, folder, HistoryKind::CategoryFile, KEY);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0].readable);
  // The _04 copy traced: two CR LF pairs give 2, then a, CR, b, LF and c give 5, the two-byte
  // character 1 and the closing CR LF 1, for 9.
  EXPECT_EQ(entries[0].characters, 2u + 5u + 1u + 1u);
  EXPECT_FALSE(entries[1].readable);
  EXPECT_TRUE(entries[2].readable);
  // An empty category file needs no unsealing: it is readable with zero characters.
  EXPECT_EQ(entries[2].characters, 0u);
  EXPECT_TRUE(entries[3].readable);
  EXPECT_EQ(entries[3].characters, 9u + 1u + 7u);
  // A folder that does not exist lists as empty instead of failing.
  EXPECT_EQ(listHistory(files, inBak("none"), HistoryKind::CategoryFile, KEY).size(), 0u);
}

TEST(ReadHistoryNotes, AMainRecordGivesItsNotesAloneNeverThePassword) {
  MemoryFileSystem files;
  files.files[inBak("Save_20240305_070809")] = sealedRecord(NOTES, "old password");
  // Reads one copy again by its name; for the main-record kind only the record's notes member
  // comes back.
  const VersionNotes version = readHistoryNotes(files, BAK, "Save_20240305_070809", HistoryKind::MainRecord, KEY);
  EXPECT_TRUE(version.readable);
  EXPECT_EQ(version.notes, NOTES);
  EXPECT_EQ(version.notes.find("old password"), std::string::npos);
}

TEST(ReadHistoryNotes, GivesNothingForWhatCannotBeRestored) {
  MemoryFileSystem files;
  const std::string record = sealedRecord(NOTES);
  files.files[inBak("Damaged_20240305_070809")] = record;
  files.files[inBak("notes.txt")] = record;
  files.files[inBak("Save_20240305_070810")] = "garbage!";
  files.files[inBak("Save_20240305_070811")] = record;
  files.unreadable.insert(inBak("Save_20240305_070811"));
  // A Damaged_ copy, a name of no accepted form, bytes that do not unseal, a file that cannot be
  // read and a name with no file each give unreadable, empty notes.
  for (const char* name : {"Damaged_20240305_070809", "notes.txt", "Save_20240305_070810", "Save_20240305_070811",
                           "Save_20240305_070812"}) {
    SCOPED_TRACE(name);
    const VersionNotes version = readHistoryNotes(files, BAK, name, HistoryKind::MainRecord, KEY);
    EXPECT_FALSE(version.readable);
    EXPECT_TRUE(version.notes.empty());
  }
}

TEST(ReadHistoryNotes, ACategoryCopyGivesItsNotes) {
  MemoryFileSystem files;
  files.files[inBak("Save_20240305_070809")] = seal(NOTES, KEY);
  // An empty category file restores as empty notes and still counts as readable.
  files.files[inBak("Save_20240305_070810")] = "";
  const VersionNotes full = readHistoryNotes(files, BAK, "Save_20240305_070809", HistoryKind::CategoryFile, KEY);
  EXPECT_TRUE(full.readable);
  EXPECT_EQ(full.notes, NOTES);
  const VersionNotes empty = readHistoryNotes(files, BAK, "Save_20240305_070810", HistoryKind::CategoryFile, KEY);
  EXPECT_TRUE(empty.readable);
  EXPECT_EQ(empty.notes, "");
}

}  // namespace
}  // namespace chengyu
