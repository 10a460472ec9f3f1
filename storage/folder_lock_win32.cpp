// The folder lock on Windows: the file held open with delete-on-close,
// sharing read and write but not delete. A second copy's open, which asks
// for delete access, then fails with a sharing violation through any path to
// the file and from any session; when the handle closes, at exit or when the
// process dies, the file goes.
#include <windows.h>

#include "folder_lock.h"
#include "gbk_win32.h"

namespace chengyu {
namespace {

class Win32FolderLock final : public FolderLock {
 public:
  Win32FolderLock() = default;
  Win32FolderLock(const Win32FolderLock&) = delete;
  Win32FolderLock& operator=(const Win32FolderLock&) = delete;
  ~Win32FolderLock() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  FolderLockResult take(const std::string& path) override {
    const auto wide = widenGbk(path);
    if (!wide) return FolderLockResult::Unavailable;
    // Delete access only, which delete-on-close needs: an open by a copying
    // tool then conflicts with nothing this handle does.
    handle_ = CreateFileW(wide->c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) return FolderLockResult::Held;
    return GetLastError() == ERROR_SHARING_VIOLATION ? FolderLockResult::OwnedElsewhere : FolderLockResult::Unavailable;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<FolderLock> makePlatformFolderLock() { return std::make_unique<Win32FolderLock>(); }

}  // namespace chengyu
