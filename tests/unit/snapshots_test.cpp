// Snapshots of dat.dll in the backup folder.
#include "snapshots.h"

#include <gtest/gtest.h>

#include "fixed_clock.h"
#include "memory_file_system.h"

namespace chengyu {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;

const std::string DATA = "run\\inc\\dat.dll";
const std::string BAK = "run\\bak";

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

TEST(TakeSnapshot, CopiesTheFileAsItWasUnderTheStampOfTheSecond) {
  MemoryFileSystem files;
  FixedClock clock;
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK), CopyStatus::SourceMissing);
  EXPECT_TRUE(files.files.empty());

  files.files[DATA] = "first";
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK), CopyStatus::Copied);
  EXPECT_EQ(files.files.at("run\\bak\\Save_20240305_070809"), "first");

  // Within the same second the later copy replaces the earlier one.
  files.files[DATA] = "second";
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK), CopyStatus::Copied);
  EXPECT_EQ(files.files.at("run\\bak\\Save_20240305_070809"), "second");

  clock.time.second = 10;
  files.files[DATA] = "third";
  (void)takeSnapshot(files, clock, DATA, BAK);
  EXPECT_EQ(files.files.at("run\\bak\\Save_20240305_070809"), "second");
  EXPECT_EQ(files.files.at("run\\bak\\Save_20240305_070810"), "third");
}

}  // namespace
}  // namespace chengyu
