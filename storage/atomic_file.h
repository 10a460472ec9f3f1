// Whole-file reads and writes as the program's data needs them.
//
// A write never leaves a torn file: the bytes go to a temporary file in the
// same folder, which is flushed, read back and compared, and only then moves
// onto the target in one step. A crash leaves the old file or the new one.
// Files held for a moment by another program (an antivirus, an indexer, a
// sync tool) are tried again for about 1.5 s before an operation gives up.
#pragma once

#include <string>
#include <string_view>

#include "file_system.h"

namespace chengyu {

// Appended to a target's path to name the temporary file written beside it.
inline constexpr std::string_view TEMPORARY_SUFFIX = ".~tmp";

// Whether an operation tries a busy file again for about 1.5 s, or gives up
// at once (work done in slices, which must not keep the window waiting).
enum class Retries { WhileBusy, None };

// Reads a whole file, retrying while it is busy. Missing or unreadable files
// give the status and empty bytes.
ReadResult readWholeFile(FileSystem& files, const std::string& path, Retries retries = Retries::WhileBusy);

// Replaces the file at `path` with exactly `bytes`. On false, the file at
// `path` is as it was before, byte for byte, and no temporary file is left.
[[nodiscard]] bool writeWholeFile(FileSystem& files, const std::string& path, std::string_view bytes,
                                  Retries retries = Retries::WhileBusy);

// Writes `bytes` to `path` (creating it or cutting it first), flushes, reads
// it back and compares. On false, nothing is left at `path`. The first step
// of the writes below; use it alone only for a temporary file.
[[nodiscard]] bool writeCheckedFile(FileSystem& files, const std::string& path, std::string_view bytes);

// Writes `bytes` to a new file at `path` by the same safe road, but never
// replaces a file: TargetExists when one stands there (nothing written),
// Moved when the new file is in place, Failed otherwise (nothing left).
[[nodiscard]] MoveStatus writeNewFile(FileSystem& files, const std::string& path, std::string_view bytes);

// Moves a file where nothing stands yet, retrying while either is busy.
[[nodiscard]] MoveStatus moveFileWhenFree(FileSystem& files, const std::string& from, const std::string& to);

// Deletes a file, retrying while it is busy; a missing file counts as deleted.
[[nodiscard]] FileStatus removeFileWhenFree(FileSystem& files, const std::string& path);

// Removes the temporary files that a crash in the middle of a write left in
// `folder`. Targets are never touched.
void removeLeftoverTemporaryFiles(FileSystem& files, const std::string& folder);

}  // namespace chengyu
