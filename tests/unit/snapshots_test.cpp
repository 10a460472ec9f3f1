// Snapshots of dat.dll in the backup folder: named by the second, never
// overwritten, damaged files kept apart.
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

const std::string DATA = "run\\inc\\dat.dll";
const std::string BAK = "run\\bak";
constexpr std::string_view KEY = "q:\\";
constexpr std::string_view STAMP = "20240305_070809";

// dat.dll as the program writes it, holding `notes`.
std::string sealedRecord(const std::string& notes) {
  StoreRecord record;
  record.content = notes;
  record.password = "pw1234";
  return seal(joinStoreRecord(record), KEY);
}

std::string inBak(std::string_view name) { return BAK + "\\" + std::string(name); }

TEST(FormatTimeStamp, PadsEveryPartButTheYearToTwoDigits) {
  FixedClock clock;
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
  std::vector<std::string> names{backupName("Save_", "20240305_070810", 1), backupName("Save_", STAMP, 99),
                                 backupName("Save_", STAMP, 2), backupName("Save_", STAMP, 1),
                                 backupName("Save_", STAMP, 10)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Save_20240305_070809", "Save_20240305_070809_02", "Save_20240305_070809_10",
                                      "Save_20240305_070809_99", "Save_20240305_070810"}));
}

TEST(TakeSnapshot, KeepsEveryVersionOfASecondUnderNamesOfItsOwn) {
  MemoryFileSystem files;
  FixedClock clock;
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::NoFile);
  EXPECT_TRUE(files.files.empty());

  const std::string versions[] = {sealedRecord("first"), sealedRecord("second"), sealedRecord("third")};
  for (const std::string& version : versions) {
    files.files[DATA] = version;
    EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::Taken);
  }
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809")), versions[0]);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809_02")), versions[1]);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070809_03")), versions[2]);

  clock.time.second = 10;
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, KEY), SnapshotStatus::Taken);
  EXPECT_EQ(files.files.at(inBak("Save_20240305_070810")), versions[2]);
  EXPECT_EQ(files.files.size(), 5u);  // dat.dll and four copies; no temporary left
}

TEST(TakeSnapshot, AFileHoldingNoRecordIsKeptAsDamagedAndNeverOverwritten) {
  MemoryFileSystem files;
  FixedClock clock;
  const std::string record = sealedRecord("notes");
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
    for (int n = 1; c.everyNameTaken && n <= 99; ++n) files.files[inBak(backupName(prefix, STAMP, n))] = "older";
    if (c.copyFails) {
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
  EXPECT_EQ(moveIntoBackup(files, clock, file, BAK, DAMAGED_PREFIX), MoveStatus::Moved);
  EXPECT_EQ(files.files.count(file), 0u);
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809")), "older");
  EXPECT_EQ(files.files.at(inBak("Damaged_20240305_070809_02")), "damaged bytes");
  EXPECT_EQ(moveIntoBackup(files, clock, file, BAK, DAMAGED_PREFIX), MoveStatus::SourceMissing);

  // Held by another program longer than the retries: it stays where it was.
  files.files[file] = "held";
  files.moveBusyTimes = 1000;
  EXPECT_EQ(moveIntoBackup(files, clock, file, BAK, DAMAGED_PREFIX), MoveStatus::Failed);
  EXPECT_EQ(files.files.at(file), "held");
}

}  // namespace
}  // namespace chengyu
