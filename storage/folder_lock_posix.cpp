// The folder lock on POSIX systems: an advisory lock (flock) on the file,
// which a second copy meets through any path to the same folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "folder_lock.h"
#include "posix_path.h"

namespace chengyu {
namespace {

constexpr int OPEN_TRIES = 10;

class PosixFolderLock final : public FolderLock {
 public:
  PosixFolderLock() = default;
  PosixFolderLock(const PosixFolderLock&) = delete;
  PosixFolderLock& operator=(const PosixFolderLock&) = delete;
  // Unlinked while still locked, so that no other copy takes a lock on a
  // file that is about to lose its name.
  ~PosixFolderLock() override {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
  }

  FolderLockResult take(const std::string& path) override {
    path_ = toPosixPath(path);
    // A holder that ends unlinks the file: one who opened it just before
    // then locks a file the path no longer names, and opens the new one.
    for (int tries = 0; tries < OPEN_TRIES; ++tries) {
      const int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) return FolderLockResult::Unavailable;
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? FolderLockResult::OwnedElsewhere : FolderLockResult::Unavailable;
      }
      if (pathNames(fd)) {
        fd_ = fd;
        return FolderLockResult::Held;
      }
      ::close(fd);
    }
    return FolderLockResult::Unavailable;
  }

 private:
  bool pathNames(int fd) const {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
  }

  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<FolderLock> makePlatformFolderLock() { return std::make_unique<PosixFolderLock>(); }

}  // namespace chengyu
