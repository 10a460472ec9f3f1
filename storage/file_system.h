// The files port: the low-level file operations that storage needs, with a
// POSIX and a Win32 implementation beside this header and an in-memory twin
// in the tests.
//
// Paths are GBK byte strings with "\" as the separator, as the program builds
// them; each implementation converts them for its platform (the Win32 one
// through code page 936, never the system code page). This is only the
// low-level reading and writing: whole-file atomicity, read-back checks and
// retries live in atomic_file.h, on top of these operations.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wipe.h"

namespace chengyu {

enum class FileStatus {
  Ok,
  NotFound,  // no such file (or folder on the way)
  Busy,      // held by another program for now: sharing violation, access denied
  Failed,    // anything else
};

// A file's bytes are sealed notes or a password as often as not, and the
// key is fixed: they are wiped whenever a result lets go of them.
struct ReadResult {
  ReadResult() = default;
  ReadResult(FileStatus s, std::string b) : status(s), bytes(std::move(b)) {}
  ReadResult(const ReadResult&) = default;
  ReadResult(ReadResult&&) noexcept = default;
  // The bytes held until now go with `other`, whose destructor wipes them.
  ReadResult& operator=(ReadResult other) noexcept {
    status = other.status;
    bytes.swap(other.bytes);
    return *this;
  }
  ~ReadResult() { wipe(bytes); }

  FileStatus status = FileStatus::Failed;
  std::string bytes;  // the whole file when status is Ok, empty otherwise
};

// Busy: source or target held by another program for now.
enum class MoveStatus { Moved, SourceMissing, TargetExists, Busy, Failed };

// A file being written. Closing is part of the contract: a file whose
// close() was not called or failed may hold anything.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends `data`; returns how many bytes were written (fewer means failure).
  virtual std::size_t write(std::string_view data) = 0;
  // Pushes the written bytes to the disk (fsync / FlushFileBuffers).
  virtual bool flush() = 0;
  virtual bool close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual ReadResult readFile(const std::string& path) = 0;
  // Creates `path`, or cuts an existing file to zero length. Null on failure.
  virtual std::unique_ptr<OutputFile> createFile(const std::string& path) = 0;
  // Moves `from` onto `to` in one step, replacing `to` if it exists, and
  // makes the change durable.
  virtual FileStatus replaceFile(const std::string& from, const std::string& to) = 0;
  // Moves `from` to `to` only if nothing stands at `to`.
  virtual MoveStatus moveFile(const std::string& from, const std::string& to) = 0;
  // Deletes a file. A file that is not there counts as deleted (Ok).
  virtual FileStatus removeFile(const std::string& path) = 0;
  // Creates every missing folder along `path`; true when it exists afterwards.
  virtual bool makeFolders(const std::string& path) = 0;
  // The names (not paths) of the files directly inside `folder`.
  virtual std::vector<std::string> listFiles(const std::string& folder) = 0;
  // The names of the folders directly inside `folder`, without "." and "..".
  virtual std::vector<std::string> listFolders(const std::string& folder) = 0;
  // Waits before a busy file is tried again.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // What a file name is compared by here: two names name the same file
  // exactly when their keys are equal. Windows ignores letter case,
  // full-width and other letters included. The key is for comparing and
  // hashing only, never a name to open.
  virtual std::string fileNameKey(std::string_view name) = 0;
  bool sameFileName(std::string_view a, std::string_view b) { return fileNameKey(a) == fileNameKey(b); }
};

// The implementation for the platform this build runs on.
std::unique_ptr<FileSystem> makePlatformFileSystem();

}  // namespace chengyu
