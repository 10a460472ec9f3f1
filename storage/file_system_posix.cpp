// The files port on POSIX systems, for the native build and its tools.
// File names are kept as the GBK bytes they are; only the separators change.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include "file_system.h"
#include "posix_path.h"
#include "text.h"
#include "wipe.h"

namespace chengyu {

// Walks the path one GBK character at a time: after a lead byte the next byte is skipped, so a
// trail byte that happens to equal '\' is left as it is and only real separators become '/'.
std::string toPosixPath(const std::string& path) {
  std::string result = path;
  for (std::size_t i = 0; i < result.size(); i += isLeadByte(result[i]) ? 2 : 1) {
    if (result[i] == '\\') result[i] = '/';
  }
  return result;
}

namespace {

// ENOTDIR counts as not found, because a file standing where a folder on the way should be means
// no such file. Only EBUSY and ETXTBSY are Busy; EACCES and the rest are Failed.
FileStatus statusFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileStatus::NotFound;
    case EBUSY:
    case ETXTBSY:
      return FileStatus::Busy;
    default:
      return FileStatus::Failed;
  }
}

// Makes a rename or unlink in `path`'s folder durable.
void syncParentFolder(const std::string& posixPath) {
  const auto slash = posixPath.rfind('/');
  // The folder keeps its trailing slash, so "/x" syncs "/" rather than an empty path; a bare name
  // syncs the current folder. A folder that cannot be opened is passed over, and the result of
  // fsync is not reported.
  const std::string folder = slash == std::string::npos ? "." : posixPath.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  std::size_t write(std::string_view data) override {
    std::size_t done = 0;
    // Retries a write cut short by a signal, and stops at the first error or zero-byte write; the
    // caller tells failure by a count below data.size().
    while (done < data.size()) {
      const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  bool flush() override { return ::fsync(fd_) == 0; }
  bool close() override {
    // fd_ is cleared before closing, so the destructor never closes the descriptor a second time,
    // even when this close fails.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The names in `folder` of the entries of one file type (S_IFREG, S_IFDIR).
std::vector<std::string> listEntries(const std::string& folder, mode_t type) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(toPosixPath(folder).c_str());
  if (!dir) return names;
  const std::string prefix = toPosixPath(folder) + "/";
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // stat follows symbolic links, so a link is listed by the type of what it points to; an entry
    // whose stat fails is left out.
    if (::stat((prefix + name).c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

class PosixFileSystem final : public FileSystem {
 public:
  ReadResult readFile(const std::string& path) override {
    const int fd = ::open(toPosixPath(path).c_str(), O_RDONLY);
    if (fd < 0) return {statusFromErrno(errno), {}};
    // The bytes are sealed notes as often as not: the result is sized to the
    // file up front, and a buffer given up while it grows, or the chunk
    // buffer, is wiped.
    ReadResult result{FileStatus::Ok, {}};
    struct stat info {};
    // The reserve is only a hint: it is skipped for empty files, when fstat fails, and for sizes
    // the string could not hold, where reserve would throw.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
        static_cast<unsigned long long>(info.st_size) < result.bytes.max_size()) {
      result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // The assignment hands the bytes read so far to the temporary, whose destructor wipes them,
      // and leaves the result empty with the error's status.
      if (n < 0) result = {statusFromErrno(errno), {}};
      if (n <= 0) break;
      appendWiped(result.bytes, {buffer, static_cast<std::size_t>(n)});
    }
    wipeBytes(buffer, sizeof buffer);
    ::close(fd);
    return result;
  }

  std::unique_ptr<OutputFile> createFile(const std::string& path) override {
    const int fd = ::open(toPosixPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixOutputFile>(fd);
  }

  FileStatus replaceFile(const std::string& from, const std::string& to) override {
    const std::string target = toPosixPath(to);
    // rename replaces an existing target in one step; the parent folder is then synced so the new
    // name survives a crash.
    if (std::rename(toPosixPath(from).c_str(), target.c_str()) != 0) return statusFromErrno(errno);
    syncParentFolder(target);
    return FileStatus::Ok;
  }

  MoveStatus moveFile(const std::string& from, const std::string& to) override {
    const std::string source = toPosixPath(from);
    const std::string target = toPosixPath(to);
    // A hard link refuses an existing target, so nothing is ever replaced.
    if (::link(source.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) return MoveStatus::TargetExists;
      // ENOENT may come from a missing target folder as well, so SourceMissing is reported only
      // when the source itself is gone.
      if (errno == ENOENT && ::access(source.c_str(), F_OK) != 0) return MoveStatus::SourceMissing;
      return statusFromErrno(errno) == FileStatus::Busy ? MoveStatus::Busy : MoveStatus::Failed;
    }
    if (::unlink(source.c_str()) != 0) {
      ::unlink(target.c_str());
      return MoveStatus::Failed;
    }
    syncParentFolder(target);
    return MoveStatus::Moved;
  }

  FileStatus removeFile(const std::string& path) override {
    // A file that is already gone counts as removed, as the port requires.
    if (::unlink(toPosixPath(path).c_str()) == 0 || errno == ENOENT) return FileStatus::Ok;
    return statusFromErrno(errno);
  }

  bool makeFolders(const std::string& path) override {
    const std::string posix = toPosixPath(path);
    // Starting at 1 keeps an absolute path from trying mkdir on an empty prefix: "/a/b" creates
    // "/a", then "/a/b".
    for (std::size_t at = 1; at <= posix.size(); ++at) {
      if (at == posix.size() || posix[at] == '/') {
        const std::string prefix = posix.substr(0, at);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
      }
    }
    struct stat info {};
    // EEXIST is also returned when a file holds the name, so the final stat checks that a folder
    // really stands there.
    return ::stat(posix.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  std::vector<std::string> listFiles(const std::string& folder) override { return listEntries(folder, S_IFREG); }
  std::vector<std::string> listFolders(const std::string& folder) override { return listEntries(folder, S_IFDIR); }

  void pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  // The native build stands in for Windows: ASCII letters in either case.
  std::string fileNameKey(std::string_view name) override { return foldAsciiCase(name); }
};

}  // namespace

std::unique_ptr<FileSystem> makePlatformFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace chengyu
