// Snapshots of dat.dll in the backup folder: named by the second, never
// overwritten, damaged files kept apart; their names read back into parts.
#include "snapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cipher.h"
#include "fixed_clock.h"
#include "memory_file_system.h"
#include "store_record.h"

namespace chengyu {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;

// DATA and BAK are the paths every snapshot call here uses; KEY is what sealedRecord seals with
// and what takeSnapshot is given to recognise a sound record.
const std::string DATA = "run\\inc\\dat.dll";
const std::string BAK = "run\\bak";
constexpr std::string_view KEY = "q:\\";
// This is the stamp of FixedClock's default time, as the snapshot names below show.
constexpr std::string_view STAMP = "20240305_070809";

// dat.dll as the program writes it, holding `notes`.
std::string sealedRecord(const std::string& notes) {
  StoreRecord record;
  record.content = notes;
  record.password = "pw1234";
  // Sealed with the same KEY, this is a record that takeSnapshot recognises and saves under the
  // Save_ prefix.
  return seal(joinStoreRecord(record), KEY);
}

std::string inBak(std::string_view name) { return BAK + "\\" + std::string(name); }

TEST(FormatTimeStamp, PadsEveryPartButTheYearToTwoDigits) {
  FixedClock clock;
  // Every part but the year is padded to two digits; for example, 2025-01-01 00:00:00 gives
  // 20250101_000000.
  const std::pair<LocalTime, const char*> cases[] = {
      {{2024, 3, 5, 7, 8, 9}, "20240305_070809"},
      {{2026, 12, 31, 23, 59, 58}, "20261231_235958"},
      {{2025, 1, 1, 0, 0, 0}, "20250101_000000"},
  };
  for (const auto& [time, stamp] : cases) {
    clock.time = time;
    EXPECT_EQ(FormatTimeStamp(clock), stamp);
  }
}

TEST(BackupName, TheCopiesOfOneSecondSortBetweenItAndTheNext) {
  // The first copy of a second has no suffix and later copies get a two-digit suffix; comparing
  // 070809_99 with 070810, '0' sorts before '1', so all copies of one second come before the next
  // second.
  std::vector<std::string> names{backupName("Save_", "20240305_070810", 1), backupName("Save_", STAMP, 99),
                                 backupName("Save_", STAMP, 2), backupName("Save_", STAMP, 1),
                                 backupName("Save_", STAMP, 10)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Save_20240305_070809", "Save_20240305_070809_02", "Save_20240305_070809_10",
                                      "Save_20240305_070809_99", "Save_20240305_070810"}));
}

TEST(ParseBackupName, ReadsThePartsOfTheNamesTheProgramMakes) {
  const struct {
    const char* name;
    bool damaged;
    const char* stamp;
    int copy;
  } cases[] = {
      {"Save_20240305_070809", false, "20240305_070809", 1},
      {"Save_20240305_070809_02", false, "20240305_070809", 2},
      {"Save_20240305_070809_99", false, "20240305_070809", 99},
      {"Damaged_20261231_235959_10", true, "20261231_235959", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackupNameParts parts;
    ASSERT_TRUE(parseBackupName(c.name, parts));
    EXPECT_EQ(parts.damaged, c.damaged);
    EXPECT_EQ(parts.stamp, c.stamp);
    EXPECT_EQ(parts.copy, c.copy);
  }
}

TEST(ParseBackupName, ReadsBackEveryNameTheWriterGives) {
  for (const std::string_view prefix : {SNAPSHOT_PREFIX, DAMAGED_PREFIX}) {
    for (const int n : {1, 2, 10, MOST_COPIES_A_SECOND}) {
      const std::string name = backupName(prefix, STAMP, n);
      BackupNameParts parts;
      ASSERT_TRUE(parseBackupName(name, parts)) << name;
      EXPECT_EQ(parts.damaged, prefix == DAMAGED_PREFIX) << name;
      EXPECT_EQ(parts.stamp, STAMP) << name;
      EXPECT_EQ(parts.copy, n) << name;
    }
  }
}

TEST(ParseBackupName, PassesOverEveryOtherName) {
  const char* const names[] = {
      "Save_20240305_070809_01",  // the first copy of a second has no suffix
      "Save_20240305_070809_100",
      "Save_20240305_070809_2",
      "Save_20241305_070809",  // month 13
      "Save_20240300_070809",  // day 0
      "Save_20240305_240809",  // hour 24
      "Save_20240305_076009",  // minute 60
      "Save_2024030_5070809",
      "Save_20240305-070809",
      "Save_2024+305_070809",
      "Save_20240305_070809.bak",
      "Save_.~tmp",  // a temporary file left by a crash
      "save_20240305_070809",
      "Saved_20240305_070809",
      "20240305_070809",
      "",
  };
  for (const char* name : names) {
    BackupNameParts parts;
    EXPECT_FALSE(parseBackupName(name, parts)) << name;
  }
}

TEST(StampAsTime, ReadsAsADateAndATime) {
  EXPECT_EQ(stampAsTime("20240305_070809"), "2024-03-05 07:08:09");
  EXPECT_EQ(stampAsTime("20261231_235958"), "2026-12-31 23:59:58");
}

TEST(TakeSnapshot, KeepsEveryVersionOfASecondUnderNamesOfItsOwn) {
  MemoryFileSystem files;
  FixedClock clock;
  // With no dat.dll the result is NoFile and nothing is written.
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::NoFile);
  EXPECT_TRUE(files.files.empty());

  const std::string versions[] = {sealedRecord("first"), sealedRecord("second"), sealedRecord("third")};
  // Three snapshots in the same second take the bare name, then _02, then _03.
  for (const std::string& version : versions) {
    files.files[DATA] = version;
    EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::Taken);
  }
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809")), versions[0]);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809_02")), versions[1]);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809_03")), versions[2]);

  // A new second starts its numbering again with the bare name.
  clock.time.second = 10;
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::Taken);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070810")), versions[2]);
  EXPECT_EQ(files.files.size(), 5u);  // dat.dll and four copies; no temporary left
}

TEST(TakeSnapshot, AFileHoldingNoRecordIsKeptAsDamagedAndNeverOverwritten) {
  MemoryFileSystem files;
  FixedClock clock;
  const std::string record = sealedRecord("notes");
  // A record one byte short, 16 bytes of 'x' and an empty file all fail to read as a record, so
  // each is kept under Damaged_; even the empty file is copied rather than reported as missing.
  const std::string damaged[] = {record.substr(0, record.size() - 1), std::string(16, 'x'), ""};
  for (const std::string& bytes : damaged) {
    files.files[DATA] = bytes;
    EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::Taken);
  }
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809")), damaged[0]);
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809_02")), damaged[1]);
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809_03")), damaged[2]);
  // The damaged and the sound copies count their seconds apart.
  files.files[DATA] = record;
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::Taken);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809")), record);
}

TEST(TakeSnapshot, SaysWhetherTheFileMayStillBeReplaced) {
  const std::string record = sealedRecord("notes");
  const std::string damaged = record.substr(1);
  struct Case {
    const char* what;
    std::string data;
    bool everyNameTaken = false;
    bool copyFails = false;
    bool unreadable = false;
    // Only a sound record whose copy could not be written gives Skipped; a full second, a damaged
    // file that cannot be copied and an unreadable file all give Refused, and every case leaves
    // the files unchanged.
    SnapshotStatus expected;
  } cases[] = {
      {"every name of the second taken", record, true, false, false, SnapshotStatus::Refused},
      {"every name taken, a damaged file", damaged, true, false, false, SnapshotStatus::Refused},
      {"no copy of a record could be written", record, false, true, false, SnapshotStatus::Skipped},
      {"no copy of a damaged file could be written", damaged, false, true, false, SnapshotStatus::Refused},
      {"the file cannot be read", record, false, false, true, SnapshotStatus::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    FixedClock clock;
    files.files[DATA] = c.data;
    const std::string prefix = c.data == record ? "Save_" : "Damaged_";
    // Every numbered name of this second under the case's prefix is taken up.
    for (int n = 1; c.everyNameTaken && n <= 99; ++n) files.files[inBak(backupName(prefix, STAMP, n))] = "older";
    if (c.copyFails) {
      // Creating the temporary copy fails, so no snapshot can be written.
      files.failOn = "~tmp";
      files.failCreate = true;
    }
    if (c.unreadable) files.unreadable.insert(DATA);
    const auto before = files.files;
    EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), c.expected);
    EXPECT_EQ(files.files, before);
  }
}

TEST(MoveIntoBackup, MovesTheFileUnderTheFirstFreeNameOfTheSecond) {
  MemoryFileSystem files;
  FixedClock clock;
  const std::string file = "run\\inc\\a.dll";
  files.files[inBak("Damaged_20240305_070809")] = "older";
  files.files[file] = "damaged bytes";
  // The bare name is already taken, so the file is moved under _02.
  EXPECT_EQ(moveIntoBackup(files, clock, file, BAK, DAMAGED_PREFIX), MoveStatus::Moved);
  EXPECT_EQ(files.files.count(file), 0u);
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809")), "older");
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809_02")), "damaged bytes");
  EXPECT_EQ(moveIntoBackup(files, clock, file, BAK, DAMAGED_PREFIX), MoveStatus::SourceMissing);

  // Held by another program longer than the retries: it stays where it was.
  files.files[file] = "held";
  // The file stays busy longer than the retries last, so the move reports Failed and the file is
  // left in place.
  files.moveBusyTimes = 1000;
  EXPECT_EQ(moveIntoBackup(files, clock, file, BAK, DAMAGED_PREFIX), MoveStatus::Failed);
  EXPECT_EQ(files.files.at(file), "held");
}

}  // namespace
}  // namespace chengyu
