// The files port on Windows: W functions on paths converted from GBK.
#include <windows.h>

#include <cwchar>

#include "file_system.h"
#include "gbk_win32.h"
#include "wipe.h"

namespace chengyu {
namespace {

bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileStatus statusFromError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FileStatus::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return FileStatus::Busy;
    default:
      return FileStatus::Failed;
  }
}

class HandleGuard {
 public:
  explicit HandleGuard(HANDLE h) : h_(h) {}
  ~HandleGuard() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

class Win32OutputFile final : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE h) : handle_(h) {}
  std::size_t write(std::string_view data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
      DWORD written = 0;
      if (!WriteFile(handle_.get(), data.data() + done, chunk, &written, nullptr) || written == 0) break;
      done += written;
    }
    return done;
  }
  bool flush() override { return FlushFileBuffers(handle_.get()) != 0; }
  bool close() override { return CloseHandle(handle_.release()) != 0; }

 private:
  HandleGuard handle_;
};

// The names in `folder` of its files, or of its folders. A folder that
// links elsewhere (a junction, a symbolic link) is none of ours to list.
std::vector<std::string> listEntries(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  const auto pattern = widenGbk(folder + "\\*");
  if (!pattern) return names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(pattern->c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const bool isFolderEntry = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolderEntry != folders) continue;
    if (folders && ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                    std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0)) {
      continue;
    }
    if (auto name = narrowToGbk(entry.cFileName)) names.push_back(std::move(*name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

class Win32FileSystem final : public FileSystem {
 public:
  ReadResult readFile(const std::string& path) override {
    const auto wide = widenGbk(path);
    if (!wide) return {FileStatus::Failed, {}};
    HandleGuard file(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
      // Access is denied to a folder for good, not for a moment.
      const DWORD error = GetLastError();
      return {isFolder(*wide) ? FileStatus::Failed : statusFromError(error), {}};
    }
    // The bytes are sealed notes as often as not: the result is sized to the
    // file up front, and a buffer given up while it grows, or the chunk
    // buffer, is wiped.
    ReadResult result{FileStatus::Ok, {}};
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
        static_cast<unsigned long long>(size.QuadPart) < result.bytes.max_size()) {
      result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char buffer[65536];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
        result = {statusFromError(GetLastError()), {}};
        break;
      }
      if (got == 0) break;
      appendWiped(result.bytes, {buffer, got});
    }
    SecureZeroMemory(buffer, sizeof buffer);
    return result;
  }

  std::unique_ptr<OutputFile> createFile(const std::string& path) override {
    const auto wide = widenGbk(path);
    if (!wide) return nullptr;
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32OutputFile>(h);
  }

  FileStatus replaceFile(const std::string& from, const std::string& to) override {
    const auto source = widenGbk(from);
    const auto target = widenGbk(to);
    if (!source || !target) return FileStatus::Failed;
    if (MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FileStatus::Ok;
    }
    const DWORD error = GetLastError();
    return isFolder(*target) ? FileStatus::Failed : statusFromError(error);
  }

  MoveStatus moveFile(const std::string& from, const std::string& to) override {
    const auto source = widenGbk(from);
    const auto target = widenGbk(to);
    if (!source || !target) return MoveStatus::Failed;
    if (MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH)) return MoveStatus::Moved;
    switch (GetLastError()) {
      case ERROR_ALREADY_EXISTS:
      case ERROR_FILE_EXISTS:
        return MoveStatus::TargetExists;
      case ERROR_FILE_NOT_FOUND:
        return MoveStatus::SourceMissing;
      case ERROR_PATH_NOT_FOUND:
        // Either end's folder may be missing: only a missing source means
        // there is nothing to move. A target folder that is not there is a
        // failure, or a delete would go on as though the file never existed.
        if (GetFileAttributesW(source->c_str()) != INVALID_FILE_ATTRIBUTES) return MoveStatus::Failed;
        switch (GetLastError()) {
          case ERROR_FILE_NOT_FOUND:
          case ERROR_PATH_NOT_FOUND:
            return MoveStatus::SourceMissing;
          default:
            return MoveStatus::Failed;  // the source may be there, out of sight
        }
      case ERROR_SHARING_VIOLATION:
      case ERROR_ACCESS_DENIED:
      case ERROR_LOCK_VIOLATION:
        return MoveStatus::Busy;
      default:
        return MoveStatus::Failed;
    }
  }

  FileStatus removeFile(const std::string& path) override {
    const auto wide = widenGbk(path);
    if (!wide) return FileStatus::Failed;
    if (DeleteFileW(wide->c_str())) return FileStatus::Ok;
    const FileStatus status = statusFromError(GetLastError());
    return status == FileStatus::NotFound ? FileStatus::Ok : status;
  }

  bool makeFolders(const std::string& path) override {
    const auto wide = widenGbk(path);
    if (!wide || wide->empty()) return false;
    // Every prefix ending before a separator, then the whole path; prefixes
    // that are drives or exist already just fail and are passed over.
    for (std::size_t at = 1; at <= wide->size(); ++at) {
      if (at == wide->size() || (*wide)[at] == L'\\' || (*wide)[at] == L'/') {
        CreateDirectoryW(wide->substr(0, at).c_str(), nullptr);
      }
    }
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::vector<std::string> listFiles(const std::string& folder) override { return listEntries(folder, false); }
  std::vector<std::string> listFolders(const std::string& folder) override { return listEntries(folder, true); }

  void pause(std::chrono::milliseconds duration) override { Sleep(static_cast<DWORD>(duration.count())); }

  // The name's UTF-16 units upper-cased by the file system's rules (what
  // LCMapStringEx does without linguistic casing, and CompareStringOrdinal
  // ignoring case compares by), as bytes. A name with no UTF-16 form is its
  // own bytes, marked so that it never meets a converted key.
  std::string fileNameKey(std::string_view name) override {
    std::string key(1, 'w');
    const auto wide = widenGbk(name);
    std::wstring upper(wide ? wide->size() : 0, L'\0');
    const int length = !wide || wide->empty()
                           ? 0
                           : LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide->c_str(),
                                           static_cast<int>(wide->size()), upper.data(),
                                           static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (!wide || (!wide->empty() && length <= 0)) {
      key[0] = 'b';
      key.append(name);
      return key;
    }
    key.append(reinterpret_cast<const char*>(upper.data()), static_cast<std::size_t>(length) * sizeof(wchar_t));
    return key;
  }
};

}  // namespace

std::unique_ptr<FileSystem> makePlatformFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace chengyu
