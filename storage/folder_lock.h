// The lock that keeps one copy of the program per data folder, whatever path
// reaches the folder (a link, a mapped drive, another drive letter) and from
// whatever logon session: a file in the folder that this copy holds open for
// the rest of its run and that no second copy can hold at the same time.
// It is the file, not the path text, that two copies meet at.
//
// The file goes away when the lock object is destroyed; on Windows also when
// the process ends in any other way (on POSIX a file left by a crash holds
// nothing: the lock ends with its process). While it is held, others may
// still read it, so copying the folder keeps working. Win32 and POSIX
// implementations beside this header; a scripted twin in the tests.
#pragma once

#include <memory>
#include <string>

namespace chengyu {

enum class FolderLockResult {
  Held,            // this copy owns the folder until the lock object goes
  OwnedElsewhere,  // another copy holds the lock file now
  Unavailable,     // the file could not be held for another reason (read-only
                   // media, a missing folder): nothing is known of other copies
};

class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // Creates or opens the lock file at `path` (GBK, "\" separators) and holds
  // it. Called once per object.
  virtual FolderLockResult take(const std::string& path) = 0;
};

// The implementation for the platform this build runs on.
std::unique_ptr<FolderLock> makePlatformFolderLock();

}  // namespace chengyu
