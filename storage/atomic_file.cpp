/*
 * Builds every whole-file operation on FileSystem from two parts. retryWhileBusy repeats one
 * attempt while a test given by the caller calls its result busy. writeCheckedFile writes,
 * flushes, closes and reads a file back, and removes it on any mismatch. writeWholeFile and
 * writeNewFile write the checked bytes beside the target under TEMPORARY_SUFFIX and only then
 * replace or move them onto it, removing the temporary file when that fails.
 */
#include "atomic_file.h"

#include <chrono>

namespace chengyu {
namespace {

// Eleven tries with 150 ms between them: 1.5 s for a busy file.
constexpr int ATTEMPTS = 11;
constexpr std::chrono::milliseconds RETRY_PAUSE{150};

// Runs `attempt` until it is not Busy or the tries are used up.
template <typename Attempt>
auto retryWhileBusy(FileSystem& files, Attempt attempt, auto isBusy, Retries retries = Retries::WhileBusy) {
  // The first attempt always runs. Retries::None makes attempts 1, so the loop never pauses.
  auto result = attempt();
  const int attempts = retries == Retries::WhileBusy ? ATTEMPTS : 1;
  // A pause comes before each retry and never after the last attempt: 11 attempts give 10 pauses.
  for (int tries = 1; tries < attempts && isBusy(result); ++tries) {
    files.pause(RETRY_PAUSE);
    result = attempt();
  }
  return result;
}

}  // namespace

bool writeCheckedFile(FileSystem& files, const std::string& path, std::string_view bytes) {
  // The lambda lets every early failure reach the single cleanup below.
  const bool checked = [&] {
    const auto out = files.createFile(path);
    if (!out) return false;
    const bool written = out->write(bytes) == bytes.size();
    // The flush is tried only after a full write. close runs in any case, so the handle is
    // released before the read-back or the removal.
    const bool flushed = written && out->flush();
    if (!out->close() || !flushed) return false;
    // The exact comparison catches a short or altered write that write, flush and close all
    // reported as fine.
    const ReadResult back = readWholeFile(files, path);
    return back.status == FileStatus::Ok && back.bytes == bytes;
  }();
  if (!checked) (void)removeFileWhenFree(files, path);
  return checked;
}

ReadResult readWholeFile(FileSystem& files, const std::string& path, Retries retries) {
  ReadResult result = retryWhileBusy(
      files, [&] { return files.readFile(path); }, [](const ReadResult& r) { return r.status == FileStatus::Busy; },
      retries);
  // Bytes are cleared on any status other than Ok, so callers never see part of a failed read.
  if (result.status != FileStatus::Ok) result.bytes.clear();
  return result;
}

bool writeWholeFile(FileSystem& files, const std::string& path, std::string_view bytes, Retries retries) {
  const std::string temporary = path + std::string(TEMPORARY_SUFFIX);
  // The replace step runs only once the temporary file has passed its check.
  const bool replaced = writeCheckedFile(files, temporary, bytes) &&
                        retryWhileBusy(
                            files, [&] { return files.replaceFile(temporary, path); },
                            [](FileStatus s) { return s == FileStatus::Busy; }, retries) == FileStatus::Ok;
  if (!replaced) (void)removeFileWhenFree(files, temporary);
  return replaced;
}

MoveStatus writeNewFile(FileSystem& files, const std::string& path, std::string_view bytes) {
  const std::string temporary = path + std::string(TEMPORARY_SUFFIX);
  const MoveStatus moved =
      writeCheckedFile(files, temporary, bytes) ? moveFileWhenFree(files, temporary, path) : MoveStatus::Failed;
  // After TargetExists, only the temporary file is removed, and the file already standing at the
  // path is left untouched.
  if (moved != MoveStatus::Moved) (void)removeFileWhenFree(files, temporary);
  if (moved == MoveStatus::Moved || moved == MoveStatus::TargetExists) return moved;
  return MoveStatus::Failed;  // a source gone or a file busy for good: the write failed
}

MoveStatus moveFileWhenFree(FileSystem& files, const std::string& from, const std::string& to) {
  return retryWhileBusy(
      files, [&] { return files.moveFile(from, to); }, [](MoveStatus s) { return s == MoveStatus::Busy; });
}

FileStatus removeFileWhenFree(FileSystem& files, const std::string& path) {
  return retryWhileBusy(
      files, [&] { return files.removeFile(path); }, [](FileStatus s) { return s == FileStatus::Busy; });
}

void removeLeftoverTemporaryFiles(FileSystem& files, const std::string& folder) {
  for (const std::string& name : files.listFiles(folder)) {
    // The length test skips a file named only ".~tmp".
    if (name.size() > TEMPORARY_SUFFIX.size() && name.ends_with(TEMPORARY_SUFFIX)) {
      (void)removeFileWhenFree(files, folder + "\\" + name);
    }
  }
}

}  // namespace chengyu
