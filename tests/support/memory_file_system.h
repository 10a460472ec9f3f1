// The in-memory twin of the files port, for tests and fuzz targets.
//
// Files live in a map from path to bytes; a folder exists when it was made
// with makeFolders or a file lies in it, and a move into a folder that does
// not exist fails, as on Windows. Like the program, it wipes the bytes it
// lets go of: files overwritten, moved, removed, and all of them when it
// goes. Every step of a write, and a move, can be told to fail, so tests can
// prove that a failure is reported and the old file stays as it was.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_system.h"
#include "wipe.h"

namespace chengyu::testing {

// Files by path, whose bytes are wiped when the map is assigned over or goes.
struct WipedFiles : std::map<std::string, std::string> {
  using Map = std::map<std::string, std::string>;
  WipedFiles() = default;
  WipedFiles(const WipedFiles&) = default;
  WipedFiles& operator=(const WipedFiles& other) { return *this = static_cast<const Map&>(other); }
  WipedFiles& operator=(const Map& other) {
    if (this != &other) {
      wipeAll();
      Map::operator=(other);
    }
    return *this;
  }
  ~WipedFiles() { wipeAll(); }

 private:
  void wipeAll() {
    for (auto& [path, bytes] : *this) wipe(bytes);
  }
};

class MemoryFileSystem final : public FileSystem {
 public:
  // Files by path, exactly as written.
  WipedFiles files;
  std::set<std::string> folders;

  // Failures to inject, each for paths ending in `failOn` (empty: any path).
  std::string failOn;
  bool failCreate = false;
  std::size_t shortWriteAfter = std::string::npos;  // bytes written before a write stops
  bool failFlush = false;
  bool failClose = false;
  bool corruptOnWrite = false;  // the disk keeps other bytes than were written
  int replaceBusyTimes = 0;     // replaceFile answers Busy this many times
  bool replaceFails = false;
  int readBusyTimes = 0;             // readFile answers Busy this many times
  int moveBusyTimes = 0;             // moveFile answers Busy this many times
  int removeBusyTimes = 0;           // removeFile answers Busy this many times
  bool moveFails = false;            // moveFile answers Failed (a volume that takes no renames)
  std::set<std::string> unreadable;  // paths whose read fails outright
  // Folders that cannot be made or written into (a read-only or full
  // volume): makeFolders, createFile and moves at or below them fail.
  std::set<std::string> unmakeable;

  std::chrono::milliseconds paused{0};
  int replaceCalls = 0;

  ReadResult readFile(const std::string& path) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path) override;
  FileStatus replaceFile(const std::string& from, const std::string& to) override;
  MoveStatus moveFile(const std::string& from, const std::string& to) override;
  FileStatus removeFile(const std::string& path) override;
  bool makeFolders(const std::string& path) override;
  std::vector<std::string> listFiles(const std::string& folder) override;
  // The folders made inside `folder` and those its files' paths pass through.
  std::vector<std::string> listFolders(const std::string& folder) override;
  void pause(std::chrono::milliseconds duration) override { paused += duration; }
  // ASCII letters in either case, as the native build compares. The key
  // begins with a tag, as the Windows build's does: a key is no name, and
  // code that treats it as one (a suffix of a key) fails here too.
  std::string fileNameKey(std::string_view name) override;

  bool targeted(const std::string& path) const;
  // Made, or holding a file or a made folder.
  bool folderExists(const std::string& folder) const;

 private:
  void eraseWiped(const std::string& path);
  bool underUnmakeable(const std::string& path) const;
};

}  // namespace chengyu::testing
