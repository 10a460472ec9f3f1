// The folder lock of this platform on a real temporary folder: one holder at
// a time whatever path reaches the folder, and nothing left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "folder_lock.h"

namespace chengyu {
namespace {

namespace fs = std::filesystem;

class PlatformFolderLockTest : public ::testing::Test {
 protected:
  fs::path root;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "chengyu-lock-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "run" / "inc");
  }
  void TearDown() override { fs::remove_all(root); }
  // As the program names it: "\" separators.
  static std::string programPath(const fs::path& path) {
    std::string text = path.string();
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return text;
  }
};

TEST_F(PlatformFolderLockTest, OneHolderThroughAnyPathAndTheFileGoesWithIt) {
  fs::create_directory_symlink(root / "run", root / "link");
  const fs::path file = root / "run" / "inc" / "ChengyuNotebook.lock";
  {
    const auto first = makePlatformFolderLock();
    ASSERT_EQ(first->take(programPath(file)), FolderLockResult::Held);
    EXPECT_TRUE(fs::exists(file));
    for (const fs::path& other : {file, root / "link" / "inc" / "ChengyuNotebook.lock"}) {
      SCOPED_TRACE(other);
      EXPECT_EQ(makePlatformFolderLock()->take(programPath(other)), FolderLockResult::OwnedElsewhere);
    }
    // Copying the folder meanwhile reads the file.
    EXPECT_TRUE(std::ifstream(file).good());
  }
  EXPECT_FALSE(fs::exists(file));
  const auto next = makePlatformFolderLock();
  EXPECT_EQ(next->take(programPath(root / "link" / "inc" / "ChengyuNotebook.lock")), FolderLockResult::Held);
}

TEST_F(PlatformFolderLockTest, AFileLeftBehindIsTakenOverAndAMissingFolderHoldsNothing) {
  const fs::path file = root / "run" / "inc" / "ChengyuNotebook.lock";
  std::ofstream(file) << "";
  EXPECT_EQ(makePlatformFolderLock()->take(programPath(file)), FolderLockResult::Held);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(makePlatformFolderLock()->take(programPath(root / "gone" / "inc" / "ChengyuNotebook.lock")),
            FolderLockResult::Unavailable);
}

}  // namespace
}  // namespace chengyu
