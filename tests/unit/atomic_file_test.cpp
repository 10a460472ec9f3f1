// Whole-file writes: a write that fails at any step is reported and leaves
// the old file byte for byte; busy files are tried again for a while.
#include "atomic_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "memory_file_system.h"

namespace chengyu {
namespace {

using testing::MemoryFileSystem;

// TARGET is a backslash path, the form the code under test receives; TEMPORARY is that path plus
// TEMPORARY_SUFFIX, the name each case checks is gone once the write ends.
const std::string TARGET = "run\\inc\\dat.dll";
const std::string TEMPORARY = TARGET + std::string(TEMPORARY_SUFFIX);

TEST(WriteWholeFile, FailureAtAnyStepKeepsTheOldFile) {
  // Each case breaks one step of the write in the in-memory file system: create, write, flush,
  // close, read-back, replace. A fresh file system per case keeps one break from reaching the
  // next.
  const struct {
    const char* step;
    std::function<void(MemoryFileSystem&)> breakIt;
  } cases[] = {
      {"create", [](MemoryFileSystem& f) { f.failCreate = true; }},
      {"short write", [](MemoryFileSystem& f) { f.shortWriteAfter = 5; }},
      {"flush", [](MemoryFileSystem& f) { f.failFlush = true; }},
      {"close", [](MemoryFileSystem& f) { f.failClose = true; }},
      {"read-back differs", [](MemoryFileSystem& f) { f.corruptOnWrite = true; }},
      {"read-back unreadable", [](MemoryFileSystem& f) { f.unreadable.insert(TEMPORARY); }},
      {"replace refused", [](MemoryFileSystem& f) { f.replaceFails = true; }},
      {"replace busy for good", [](MemoryFileSystem& f) { f.replaceBusyTimes = 1000; }},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.files[TARGET] = "old content";
    c.breakIt(files);
    EXPECT_FALSE(writeWholeFile(files, TARGET, "new content, longer than the old")) << c.step;
    // The old bytes stay whatever step failed, so a reader never sees half of the new content.
    EXPECT_EQ(files.files.at(TARGET), "old content") << c.step;
    EXPECT_EQ(files.files.count(TEMPORARY), 0u) << c.step << ": temporary file left behind";
  }
}

TEST(WriteWholeFile, ReplacesTheFileAndLeavesNoTemporary) {
  MemoryFileSystem files;
  files.files[TARGET] = "old content";
  ASSERT_TRUE(writeWholeFile(files, TARGET, "new"));
  EXPECT_EQ(files.files.at(TARGET), "new");
  // A size of 1 means the temporary is gone and nothing was made beside TARGET.
  EXPECT_EQ(files.files.size(), 1u);
  // Empty content still creates the file, as an empty one, where none was before.
  ASSERT_TRUE(writeWholeFile(files, "run\\inc\\new.dll", ""));  // creates, even empty
  EXPECT_EQ(files.files.at("run\\inc\\new.dll"), "");
}

TEST(WriteWholeFile, BusyReplaceIsTriedAgainWithinAboutOneAndAHalfSeconds) {
  MemoryFileSystem files;
  files.replaceBusyTimes = 3;
  ASSERT_TRUE(writeWholeFile(files, TARGET, "new"));
  EXPECT_EQ(files.files.at(TARGET), "new");
  // Three busy answers and then success: four replace calls in all.
  EXPECT_EQ(files.replaceCalls, 4);

  MemoryFileSystem stuck;
  stuck.replaceBusyTimes = 1000;
  EXPECT_FALSE(writeWholeFile(stuck, TARGET, "new"));
  // Busy for good: the pauses the fake records add up to between 1000 and 2000 ms before the write
  // reports failure.
  EXPECT_GE(stuck.paused, std::chrono::milliseconds(1000));
  EXPECT_LE(stuck.paused, std::chrono::milliseconds(2000));
}

TEST(ReadWholeFile, BusyFileIsTriedAgainThenReadsOrFails) {
  MemoryFileSystem files;
  files.files[TARGET] = "content";
  // Two busy answers fall within the retries, so the read still gives the content.
  files.readBusyTimes = 2;
  EXPECT_EQ(readWholeFile(files, TARGET).bytes, "content");
  files.readBusyTimes = 1000;
  const ReadResult stuck = readWholeFile(files, TARGET);
  EXPECT_EQ(stuck.status, FileStatus::Busy);
  // A read that stays busy reports Busy and gives no bytes, never part of the file.
  EXPECT_EQ(stuck.bytes, "");
}

TEST(RemoveLeftoverTemporaryFiles, RemovesOnlyTemporaryFilesOfThatFolder) {
  MemoryFileSystem files;
  for (const char* path : {"run\\inc\\dat.dll", "run\\inc\\dat.dll.~tmp", "run\\inc\\a.dll.~tmp",
                           "run\\inc\\config.ini", "run\\bak\\Save_1.~tmp"}) {
    files.files[path] = "x";
  }
  // Only run\inc\dat.dll.~tmp and run\inc\a.dll.~tmp go: the .~tmp under run\bak lies in another
  // folder, and files without the suffix stay.
  removeLeftoverTemporaryFiles(files, "run\\inc");
  EXPECT_EQ(files.files.size(), 3u);
  EXPECT_EQ(files.files.count("run\\inc\\dat.dll"), 1u);
  EXPECT_EQ(files.files.count("run\\inc\\config.ini"), 1u);
  EXPECT_EQ(files.files.count("run\\bak\\Save_1.~tmp"), 1u);
}

}  // namespace
}  // namespace chengyu
