#include "history_listing.h"

#include <algorithm>
#include <tuple>

#include "atomic_file.h"
#include "categories.h"
#include "snapshots.h"
#include "store_record.h"
#include "text.h"

namespace chengyu {
namespace {

// The notes that a copy's bytes hold, read as the file it was copied from.
VersionNotes notesOf(std::string_view bytes, HistoryKind kind, const NotebookSeal& seal) {
  VersionNotes result;
  if (kind == HistoryKind::CategoryFile) {
    CategoryNotes file = categoryNotesOf(bytes, seal);
    result.readable = file.state == CategoryFileState::Read;
    result.notes = std::move(file.notes);
  } else {
    StoreContents record = storeContentsOf(bytes, seal);
    result.readable = record.state == StoreFileState::Record;
    if (result.readable) result.notes = std::move(record.members.front());
  }
  return result;
}

// The notes' length as the user counts it: characters, a two-byte character
// one, and a line break (CR LF, the two characters the files keep for one)
// one as well, as the editor holds it.
std::uint64_t lengthInCharacters(std::string_view notes) {
  std::uint64_t breaks = 0;
  for (std::size_t at = notes.find("\r\n"); at != std::string_view::npos; at = notes.find("\r\n", at + 2)) {
    ++breaks;  // CR and LF are never the second byte of a character
  }
  return characterCount(notes) - breaks;
}

}  // namespace

std::vector<HistoryEntry> listHistory(FileSystem& files, const std::string& folder, HistoryKind kind,
                                      const NotebookSeal& seal) {
  struct Found {
    BackupNameParts parts;
    HistoryEntry entry;
  };
  std::vector<Found> found;
  for (std::string& name : files.listFiles(folder)) {
    BackupNameParts parts;
    if (!parseBackupName(name, parts)) continue;
    const ReadResult file = readWholeFile(files, folder + "\\" + name);
    HistoryEntry entry{name, stampAsTime(parts.stamp), 0, false};
    if (!parts.damaged && file.status == FileStatus::Ok) {
      const VersionNotes version = notesOf(file.bytes, kind, seal);
      entry.readable = version.readable;
      entry.characters = lengthInCharacters(version.notes);
    }
    found.push_back({std::move(parts), std::move(entry)});
  }
  // Stamps have a fixed width, so their text sorts in time order.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.parts.stamp, a.parts.copy, a.entry.fileName) >
           std::tie(b.parts.stamp, b.parts.copy, b.entry.fileName);
  });
  std::vector<HistoryEntry> entries;
  entries.reserve(found.size());
  for (Found& f : found) entries.push_back(std::move(f.entry));
  return entries;
}

VersionNotes readHistoryNotes(FileSystem& files, const std::string& folder, std::string_view fileName, HistoryKind kind,
                              const NotebookSeal& seal) {
  BackupNameParts parts;
  if (!parseBackupName(fileName, parts) || parts.damaged) return {};
  const ReadResult file = readWholeFile(files, folder + "\\" + std::string(fileName));
  if (file.status != FileStatus::Ok) return {};
  return notesOf(file.bytes, kind, seal);
}

}  // namespace chengyu
