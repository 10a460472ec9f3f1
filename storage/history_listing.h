// Reading the earlier versions of a category's notes back: the default
// notes' snapshots in the backup folder (sealed main records) and a user
// category's copies in its history folder (sealed notes, as its file in inc).
// Both are named as snapshots.h names them; files named otherwise are none
// of ours and are passed over. Nothing here writes or removes a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "notebook_seal.h"
#include "wipe.h"

namespace chengyu {

// What a history folder holds copies of.
enum class HistoryKind {
  MainRecord,    // dat.dll: only the notes member is ever read back
  CategoryFile,  // a category's file: its sealed notes, or an empty file
};

struct HistoryEntry {
  std::string fileName;  // inside the history folder
  std::string timeText;  // "2024-03-05 07:08:09"
  // The notes' length in characters: a two-byte character and a line break
  // (CR LF) count one each. 0 unless readable.
  std::uint64_t characters = 0;
  bool readable = false;  // its notes can be read back and restored
};

// Every copy in `folder`, newest first: by stamp, then by suffix within one
// second. A Damaged_ copy is never readable; a Save_ copy is when it reads
// and opens under `seal` (into a record of five fields for MainRecord).
// Every file is read to tell; what it held is wiped at once.
std::vector<HistoryEntry> listHistory(FileSystem& files, const std::string& folder, HistoryKind kind,
                                      const NotebookSeal& seal);

// The notes of one copy; wiped when they go.
struct VersionNotes {
  bool readable = false;
  WipedString notes;  // GBK, empty unless readable
};

// Reads the copy `fileName` in `folder` again and gives its notes: for a main
// record the notes member alone, never the password, title or options. Not
// readable for a Damaged_ copy, a name that is none of ours, and a file that
// cannot be read or unsealed.
VersionNotes readHistoryNotes(FileSystem& files, const std::string& folder, std::string_view fileName, HistoryKind kind,
                              const NotebookSeal& seal);

}  // namespace chengyu
