// The files port of this platform on a real temporary folder: the operations
// the storage relies on behave as their contract says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "atomic_file.h"
#include "file_system.h"
#include "memory_file_system.h"

namespace chengyu {
namespace {

class PlatformFileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileSystem> files = makePlatformFileSystem();
  std::string root;  // GBK path with "\" separators, as the program builds them

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "chengyu-fs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::string path(const std::string& relative) { return root + "\\" + relative; }
};

TEST_F(PlatformFileSystemTest, MakesFoldersWritesReadsAndLists) {
  ASSERT_TRUE(files->makeFolders(path("run\\inc")));
  ASSERT_TRUE(files->makeFolders(path("run\\inc\\")));  // exists already: fine
  EXPECT_EQ(files->readFile(path("run\\inc\\dat.dll")).status, FileStatus::NotFound);
  // A GBK name whose second byte is 0x5C, the byte of "\".
  const std::string name = "\x95\x5C.dll";
  ASSERT_TRUE(writeWholeFile(*files, path("run\\inc\\" + name), std::string("\0\x01sealed", 8)));
  EXPECT_EQ(files->readFile(path("run\\inc\\" + name)).bytes, std::string("\0\x01sealed", 8));
  EXPECT_EQ(files->listFiles(path("run\\inc")), std::vector<std::string>{name});
  EXPECT_EQ(files->removeFile(path("run\\inc\\" + name)), FileStatus::Ok);
  EXPECT_EQ(files->removeFile(path("run\\inc\\" + name)), FileStatus::Ok);  // gone already
  EXPECT_TRUE(files->listFiles(path("run\\inc")).empty());
}

TEST_F(PlatformFileSystemTest, ListsFilesAndFoldersApart) {
  ASSERT_TRUE(files->makeFolders(path("bak\\\xB7\xD6\xC0\xE0\\a")));
  ASSERT_TRUE(files->makeFolders(path("bak\\\xB7\xD6\xC0\xE0\\b\\deeper")));
  ASSERT_TRUE(writeWholeFile(*files, path("bak\\\xB7\xD6\xC0\xE0\\Save_.~tmp"), "torn"));
  std::vector<std::string> folders = files->listFolders(path("bak\\\xB7\xD6\xC0\xE0"));
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(files->listFiles(path("bak\\\xB7\xD6\xC0\xE0")), std::vector<std::string>{"Save_.~tmp"});
  EXPECT_TRUE(files->listFolders(path("bak\\missing")).empty());
}

TEST_F(PlatformFileSystemTest, MoveNeverReplacesAndReportsWhatHappened) {
  ASSERT_TRUE(files->makeFolders(path("inc")));
  ASSERT_TRUE(writeWholeFile(*files, path("inc\\a.dll"), "A"));
  ASSERT_TRUE(writeWholeFile(*files, path("inc\\b.dll"), "B"));
  EXPECT_EQ(files->moveFile(path("inc\\a.dll"), path("inc\\b.dll")), MoveStatus::TargetExists);
  EXPECT_EQ(files->readFile(path("inc\\a.dll")).bytes, "A");
  EXPECT_EQ(files->readFile(path("inc\\b.dll")).bytes, "B");
  EXPECT_EQ(files->moveFile(path("inc\\a.dll"), path("inc\\c.dll")), MoveStatus::Moved);
  EXPECT_EQ(files->readFile(path("inc\\c.dll")).bytes, "A");
  EXPECT_EQ(files->moveFile(path("inc\\a.dll"), path("inc\\d.dll")), MoveStatus::SourceMissing);
  // A missing target folder is a failure, not a missing file: the file stays.
  EXPECT_EQ(files->moveFile(path("inc\\c.dll"), path("bak\\none\\c.dll")), MoveStatus::Failed);
  EXPECT_EQ(files->readFile(path("inc\\c.dll")).bytes, "A");
}

TEST_F(PlatformFileSystemTest, ReplacingAFolderFailsAndKeepsIt) {
  ASSERT_TRUE(files->makeFolders(path("inc\\dat.dll")));  // a folder where the file must go
  EXPECT_FALSE(writeWholeFile(*files, path("inc\\dat.dll"), "sealed"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/inc/dat.dll"));
  EXPECT_TRUE(files->listFiles(path("inc")).empty());  // no temporary file left
}

// A file name's comparison key, here and in the memory twin the tests use:
// the letters A-Z in either case name one file; the second byte of a GBK
// character is taken as it is, though it may look like a letter.
TEST_F(PlatformFileSystemTest, FileNameKeysIgnoreAsciiLetterCaseOnly) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {"abc", "ABC", true},
      {"Work.1", "wORK.1", true},
      {"", "", true},
      {"abc", "abd", false},
      {"abc", "abc ", false},
      {"\xB0\x41", "\xB0\x61", false},          // 癆 and 癮: their second bytes are A and a
      {"\xA3\xC1", "\xA3\xE1", false},          // full-width A and a: beyond what the native build folds
      {"a\xB9\xA4Z", "A\xB9\xA4z", true},      // letters around a character of two bytes
  };
  testing::MemoryFileSystem twin;
  for (FileSystem* port : {files.get(), static_cast<FileSystem*>(&twin)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.a + " / " + c.b);
      EXPECT_EQ(port->fileNameKey(c.a) == port->fileNameKey(c.b), c.same);
      EXPECT_EQ(port->sameFileName(c.a, c.b), c.same);
    }
  }
}

}  // namespace
}  // namespace chengyu
