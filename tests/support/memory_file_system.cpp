/*
 * Holds the in-memory files port: files live in the `files` map and made folders in the `folders`
 * set. Each operation first checks its injected failures. A failure applies to paths picked by
 * `targeted`, and each Busy answer uses up one of its counter. Only then does it act on the map.
 * Output files write straight into the shared map through a reference, so the MemoryFileSystem
 * must outlive every file it hands out. Bytes that are overwritten, moved away or removed are
 * wiped before they are let go.
 */
#include "memory_file_system.h"

#include "text.h"
#include "wipe.h"

namespace chengyu::testing {
namespace {

// Looks up files[path_] anew on each write, so a write after the entry was erased creates it
// again.
class MemoryOutputFile final : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  std::size_t write(std::string_view data) override {
    std::string& file = fs_.files[path_];
    std::size_t n = data.size();
    if (fs_.targeted(path_) && fs_.shortWriteAfter != std::string::npos) {
      // The cap is on the file's total size, not on one call. With a cap of 10 and 8 bytes already
      // held, a 5-byte write keeps 2 and returns 2. Once the size reaches the cap, each later
      // write keeps and returns 0.
      n = std::min(n, fs_.shortWriteAfter > file.size() ? fs_.shortWriteAfter - file.size() : 0);
    }
    appendWiped(file, data.substr(0, n));
    // Flips the low bit of the last byte after every write, while the returned count still claims
    // the bytes written.
    if (fs_.targeted(path_) && fs_.corruptOnWrite && !file.empty()) file.back() ^= 0x01;
    return n;
  }
  bool flush() override { return !(fs_.targeted(path_) && fs_.failFlush); }
  bool close() override { return !(fs_.targeted(path_) && fs_.failClose); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
};

}  // namespace

void MemoryFileSystem::eraseWiped(const std::string& path) {
  const auto it = files.find(path);
  if (it == files.end()) return;
  wipe(it->second);
  files.erase(it);
}

// A suffix match: failOn "dat.dll" targets "C:\run\inc\dat.dll", and also any other path ending in
// those characters.
bool MemoryFileSystem::targeted(const std::string& path) const { return failOn.empty() || path.ends_with(failOn); }

bool MemoryFileSystem::underUnmakeable(const std::string& path) const {
  for (const std::string& folder : unmakeable) {
    // The separator check keeps "C:\a" from blocking "C:\ab".
    if (path == folder || path.starts_with(folder + "\\")) return true;
  }
  return false;
}

bool MemoryFileSystem::folderExists(const std::string& folder) const {
  if (folders.count(folder)) return true;
  const std::string prefix = folder + "\\";
  const auto inside = [&](const std::string& path) { return path.starts_with(prefix); };
  // Keys starting with the prefix sort together at or after it, so the first key at lower_bound
  // shows whether any exists.
  const auto file = files.lower_bound(prefix);
  if (file != files.end() && inside(file->first)) return true;
  const auto made = folders.lower_bound(prefix);
  return made != folders.end() && inside(*made);
}

namespace {

std::string parentFolder(const std::string& path) {
  // Empty for a bare name; moveFile then skips its folder check.
  const std::size_t end = path.rfind('\\');
  return end == std::string::npos ? std::string() : path.substr(0, end);
}

}  // namespace

ReadResult MemoryFileSystem::readFile(const std::string& path) {
  // Busy comes before the unreadable and existence checks, so a retrying caller sees readBusyTimes
  // Busy answers first, then the real result.
  if (readBusyTimes > 0 && targeted(path)) {
    --readBusyTimes;
    return {FileStatus::Busy, {}};
  }
  if (unreadable.count(path)) return {FileStatus::Failed, {}};
  const auto it = files.find(path);
  if (it == files.end()) return {FileStatus::NotFound, {}};
  return {FileStatus::Ok, it->second};
}

std::unique_ptr<OutputFile> MemoryFileSystem::createFile(const std::string& path) {
  // No file can be made where a folder stands, nor in a folder that cannot be written.
  if ((failCreate && targeted(path)) || underUnmakeable(path) || folders.count(path)) return nullptr;
  // Creates the entry or empties an existing one, so the file exists, empty, before any write.
  wipe(files[path]);
  return std::make_unique<MemoryOutputFile>(*this, path);
}

FileStatus MemoryFileSystem::replaceFile(const std::string& from, const std::string& to) {
  ++replaceCalls;
  if (targeted(to) && replaceBusyTimes > 0) {
    --replaceBusyTimes;
    return FileStatus::Busy;
  }
  if (targeted(to) && replaceFails) return FileStatus::Failed;
  const auto it = files.find(from);
  if (it == files.end()) return FileStatus::NotFound;
  // files[to] creates a missing target. After the swap, `from` holds the wiped old bytes, which
  // eraseWiped then drops.
  std::string& target = files[to];
  wipe(target);
  target.swap(it->second);
  eraseWiped(from);
  return FileStatus::Ok;
}

MoveStatus MemoryFileSystem::moveFile(const std::string& from, const std::string& to) {
  if (moveBusyTimes > 0 && (targeted(from) || targeted(to))) {
    --moveBusyTimes;
    return MoveStatus::Busy;
  }
  if (moveFails && (targeted(from) || targeted(to))) return MoveStatus::Failed;
  const auto it = files.find(from);
  if (it == files.end()) return MoveStatus::SourceMissing;
  // Unlike replaceFile, a move never overwrites.
  if (files.count(to)) return MoveStatus::TargetExists;
  // Windows answers ERROR_PATH_NOT_FOUND for a target folder that is not there.
  const std::string folder = parentFolder(to);
  if (underUnmakeable(to) || (!folder.empty() && !folderExists(folder))) return MoveStatus::Failed;
  // The swap leaves the source entry empty before it is erased.
  files[to].swap(it->second);
  eraseWiped(from);
  return MoveStatus::Moved;
}

FileStatus MemoryFileSystem::removeFile(const std::string& path) {
  if (removeBusyTimes > 0 && targeted(path)) {
    --removeBusyTimes;
    return FileStatus::Busy;
  }
  // Ok even when nothing is at the path.
  eraseWiped(path);
  return FileStatus::Ok;
}

std::string MemoryFileSystem::fileNameKey(std::string_view name) {
  // For example, "Notes" becomes 'm' followed by the folded "Notes".
  std::string key(1, 'm');
  key += foldAsciiCase(name);
  return key;
}

bool MemoryFileSystem::makeFolders(const std::string& path) {
  if (underUnmakeable(path)) return false;
  // A file standing at the path or at a folder on the way.
  for (std::size_t end = path.find('\\'); ; end = path.find('\\', end + 1)) {
    if (files.count(path.substr(0, end))) return false;
    if (end == std::string::npos) break;
  }
  folders.insert(path);
  return true;
}

std::vector<std::string> MemoryFileSystem::listFiles(const std::string& folder) {
  std::vector<std::string> names;
  const std::string prefix = folder + "\\";
  for (const auto& [path, bytes] : files) {
    // Only direct children: no separator after the prefix. Names come back in map order.
    if (path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos) {
      names.push_back(path.substr(prefix.size()));
    }
  }
  return names;
}

std::vector<std::string> MemoryFileSystem::listFolders(const std::string& folder) {
  std::set<std::string> names;
  const std::string prefix = folder + "\\";
  auto take = [&](const std::string& path) {
    if (!path.starts_with(prefix)) return;
    const std::size_t end = path.find('\\', prefix.size());
    // The size test drops an empty name. For a deeper path such as "C:\run\inc\x" listed under
    // "C:\run", the second case yields "inc"; the set merges duplicates and sorts.
    if (end == std::string::npos && path.size() > prefix.size()) names.insert(path.substr(prefix.size()));
    if (end != std::string::npos && end > prefix.size()) names.insert(path.substr(prefix.size(), end - prefix.size()));
  };
  for (const std::string& made : folders) take(made);
  // A file's own name is no folder: only what stands before a separator.
  for (const auto& [path, bytes] : files) {
    if (path.starts_with(prefix) && path.find('\\', prefix.size()) != std::string::npos) take(path);
  }
  return {names.begin(), names.end()};
}

}  // namespace chengyu::testing
