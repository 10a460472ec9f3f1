// The twin of the folder lock: answers as the test scripts it and records
// the paths it was asked to hold.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "folder_lock.h"

namespace chengyu::testing {

class FakeFolderLock final : public FolderLock {
 public:
  FolderLockResult answer = FolderLockResult::Held;
  std::vector<std::string> taken;
  // Runs inside take(), so a test can look at the disk as it was then.
  std::function<void()> onTake;

  FolderLockResult take(const std::string& path) override {
    taken.push_back(path);
    if (onTake) onTake();
    return answer;
  }
};

}  // namespace chengyu::testing
