#include "categories.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "atomic_file.h"
#include "history.h"
#include "profile_file.h"
#include "text.h"
#include "wipe.h"

namespace chengyu {

namespace {

// Calls `take` with each key the listing finds in `section`, in order, as a
// view into `fileBytes`.
template <typename Take>
void forEachSectionKey(std::string_view fileBytes, std::string_view section, Take take) {
  const std::string header = sectionHeader(section);
  const std::string_view text = textOf(fileBytes);
  // A byte-order mark put in by an editor is no character of the text.
  const std::size_t first = text.starts_with(UTF8_BYTE_ORDER_MARK) ? UTF8_BYTE_ORDER_MARK.size() : 0;
  const std::size_t anyCase = findAtCharacter(text, header, first, true);
  if (anyCase == std::string_view::npos) return;
  // A header that matches only ignoring case (a hand-edited file) still
  // opens the section, as it does for the profile reader.
  const std::size_t exact = findAtCharacter(text, header, first);
  const std::size_t start = (exact != std::string_view::npos ? exact : anyCase) + header.size();
  // One walk, character by character: the body ends at the first "[" and
  // its members end at each CR LF. A two-byte character's second byte is
  // never either.
  auto member = [&](std::size_t from, std::size_t to) {
    const std::string_view line = text.substr(from, to - from);
    const std::size_t eq = line.find('=');
    if (eq != 0 && eq != std::string_view::npos) take(line.substr(0, eq));  // else no key
  };
  std::size_t from = start;
  std::size_t at = start;
  while (at < text.size() && text[at] != '[') {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      member(from, at);
      at += 2;
      from = at;
    } else {
      at += isLeadByte(text[at]) ? 2 : 1;
    }
  }
  if (from < at) member(from, std::min(at, text.size()));
}

std::vector<std::string> namesIn(std::string_view fileBytes) {
  std::vector<std::string> names;
  // No more names than lines: room for all at once instead of regrowing.
  names.reserve(static_cast<std::size_t>(std::count(fileBytes.begin(), fileBytes.end(), '\n')) + 1);
  forEachSectionKey(fileBytes, CATEGORY_SECTION, [&names](std::string_view key) { names.emplace_back(key); });
  return names;
}

}  // namespace

std::vector<ProfileRow> enumerateSection(std::string_view fileBytes, std::string_view section) {
  std::vector<ProfileRow> rows;
  // The values come from the profile reader, which reads the section its own
  // way; it reads the file once for all the keys.
  const ProfileSectionValues values(fileBytes, section);
  forEachSectionKey(fileBytes, section, [&](std::string_view key) {
    rows.push_back({std::string(key), values.valueOf(key)});
  });
  return rows;
}

std::vector<std::string> listCategories(FileSystem& files, const std::string& configPath) {
  return namesIn(readWholeFile(files, configPath).bytes);
}

bool registryLineListsBack(std::string_view name) {
  // Write the name between two other keys through the real writer, list the
  // section, and remove the name again: every step must give what the
  // registry expects. The neighbours differ from `name` in length, so they
  // can never be taken for it.
  const std::string before = std::string(name) + "0";
  const std::string after = std::string(name) + "00";
  std::string file = profileWithValue("", CATEGORY_SECTION, before, before);
  file = profileWithValue(file, CATEGORY_SECTION, name, name);
  file = profileWithValue(file, CATEGORY_SECTION, after, after);
  const std::vector<ProfileRow> listed = enumerateSection(file, CATEGORY_SECTION);
  const std::vector<ProfileRow> left =
      enumerateSection(profileWithValue(file, CATEGORY_SECTION, name, std::nullopt), CATEGORY_SECTION);
  auto is = [](const ProfileRow& row, std::string_view text) { return row.key == text && row.value == text; };
  return !name.empty() && listed.size() == 3 && is(listed[0], before) && is(listed[1], name) && is(listed[2], after) &&
         left.size() == 2 && is(left[0], before) && is(left[1], after);
}

namespace {

using Names = std::vector<std::string>;

bool removeFirst(Names& names, std::string_view name) {
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) return false;
  names.erase(at);
  return true;
}

// One change of the registry: `edit` turns config.ini's bytes into the new
// ones, and `expect` turns its listing into the one the change must give
// (false: the change cannot be meant on this file). The new bytes are written
// only when they list exactly so: the writer and the listing read a
// hand-edited file differently at times (other line ends, a "[" inside a
// line), and a change that would not show as meant must not be reported as
// made. A config.ini that cannot be read is never rewritten.
template <typename Edit, typename Expect>
bool changeRegistry(FileSystem& files, const std::string& configPath, Edit edit, Expect expect) {
  const ReadResult current = readWholeFile(files, configPath);
  if (current.status != FileStatus::Ok && current.status != FileStatus::NotFound) return false;
  Names expected = namesIn(current.bytes);
  if (!expect(expected)) return false;
  const std::string updated = edit(current.bytes);
  if (namesIn(updated) != expected) return false;
  return updated == current.bytes || writeWholeFile(files, configPath, updated);
}

std::string withName(std::string_view bytes, std::string_view name) {
  return profileWithValue(bytes, CATEGORY_SECTION, name, name);
}

std::string withoutName(std::string_view bytes, std::string_view name) {
  return profileWithValue(bytes, CATEGORY_SECTION, name, std::nullopt);
}

}  // namespace

RegistryWrite registerCategory(FileSystem& files, const std::string& configPath, std::string_view name) {
  if (!registryLineListsBack(name)) return RegistryWrite::Unholdable;
  const bool written = changeRegistry(
      files, configPath, [&](std::string_view bytes) { return withName(bytes, name); },
      [&](Names& names) {
        // A name listed already keeps its place, as a profile write keeps a key.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
        return true;
      });
  return written ? RegistryWrite::Written : RegistryWrite::Failed;
}

bool unregisterCategory(FileSystem& files, const std::string& configPath, std::string_view name) {
  return changeRegistry(
      files, configPath, [&](std::string_view bytes) { return withoutName(bytes, name); },
      [&](Names& names) { return removeFirst(names, name); });
}

RegistryWrite renameRegisteredCategory(FileSystem& files, const std::string& configPath, std::string_view oldName,
                                       std::string_view newName) {
  if (!registryLineListsBack(newName)) return RegistryWrite::Unholdable;
  const bool written = changeRegistry(
      files, configPath, [&](std::string_view bytes) { return withName(withoutName(bytes, oldName), newName); },
      [&](Names& names) {
        if (!removeFirst(names, oldName)) return false;
        names.emplace_back(newName);
        return true;
      });
  return written ? RegistryWrite::Written : RegistryWrite::Failed;
}

namespace {

constexpr std::array<std::string_view, 24> DEVICE_NAMES{
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",
    "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};

// The second byte of a code page 936 pair: 0x40 to 0xFE but not 0x7F.
bool isSecondByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

bool isForbiddenInFileName(char c) {
  return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

}  // namespace

bool hasCharacterFileNamesCannotHold(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (startsCodePage936Pair(name[at])) {
      if (at + 1 == name.size() || !isSecondByte(name[at + 1])) return true;
      ++at;
    } else if (isForbiddenInFileName(name[at])) {
      return true;
    }
  }
  return false;
}

bool isReservedFileStem(std::string_view name) {
  if (equalIgnoringAsciiCase(name, "dat")) return true;
  // Windows takes the part before the first dot, blanks at its end dropped,
  // as the device: "CON", "con.txt" and "CON .x" all name the console.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  return std::any_of(DEVICE_NAMES.begin(), DEVICE_NAMES.end(),
                     [stem](std::string_view device) { return equalIgnoringAsciiCase(stem, device); });
}

bool looksLikeShortName(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
  const std::size_t tilde = name.size() - digits - 1;
  if (digits == 0 || digits == name.size() || name[tilde] != '~') return false;
  // The "~" must be a character of its own, not the second byte of one.
  std::size_t at = 0;
  while (at < tilde) at += startsCodePage936Pair(name[at]) ? 2 : 1;
  return at == tilde;
}

namespace {

// Windows file names hold at most 259 UTF-16 units in a path; every GBK
// character is one unit.
constexpr std::size_t MAX_PATH_UNITS = 259;

// The registry's own characters, which its lines cannot hold in a name.
bool hasRegistryCharacter(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); at += startsCodePage936Pair(name[at]) ? 2 : 1) {
    if (name[at] == '[' || name[at] == ']' || name[at] == '=') return true;
  }
  return false;
}

// Windows drops a name's trailing dots and blanks, and a line that begins
// with ";" or a blank does not list back as the name.
bool hasBadEnds(std::string_view name) {
  return !name.empty() && (name.front() == ';' || name.front() == ' ' || name.back() == '.' || name.back() == ' ');
}

}  // namespace

CategoryNameFault categoryNameFault(std::string_view name) {
  if (isReservedFileStem(name)) return CategoryNameFault::ReservedFileName;
  if (hasCharacterFileNamesCannotHold(name) || hasRegistryCharacter(name)) return CategoryNameFault::BadCharacter;
  if (hasBadEnds(name)) return CategoryNameFault::BadEnds;
  if (looksLikeShortName(name)) return CategoryNameFault::ShortNameAlias;
  if (!registryLineListsBack(name)) return CategoryNameFault::NotListedBack;
  return CategoryNameFault::None;
}

bool categoryPathsFit(std::string_view incFolder, std::string_view backupDir, std::string_view name) {
  const std::string temporary = categoryFilePath(incFolder, name) + std::string(TEMPORARY_SUFFIX);
  const std::string history = longestCategoryHistoryPath(backupDir, name);
  return std::max(characterCount(temporary), characterCount(history)) <= MAX_PATH_UNITS;
}

bool isOwnCategoryFileName(std::string_view name) {
  return !name.empty() && !isReservedFileStem(name) && !hasCharacterFileNamesCannotHold(name);
}

std::string categoryFilePath(std::string_view incFolder, std::string_view name) {
  return std::string(incFolder) + "\\" + std::string(name) + std::string(CATEGORY_FILE_SUFFIX);
}

CategoryNotes loadCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                               const NotebookSeal& seal, Retries retries) {
  const ReadResult file = readWholeFile(files, categoryFilePath(incFolder, name), retries);
  if (file.status == FileStatus::NotFound) return {};
  if (file.status != FileStatus::Ok) {
    CategoryNotes damaged;
    damaged.state = CategoryFileState::Damaged;
    return damaged;
  }
  return categoryNotesOf(file.bytes, seal);
}

CategoryNotes categoryNotesOf(std::string_view fileBytes, const NotebookSeal& seal) {
  CategoryNotes result;
  OpenedFile file = seal.open(SealedKind::CategoryNotes, fileBytes);
  // A DES file has no check: empty notes are an empty file, and any other
  // file must unseal into something. A sealed file's tag is its check.
  const bool readable =
      file.status == SealedStatus::Opened && (isSealed(fileBytes) || fileBytes.empty() || !file.plain.empty());
  result.state = readable ? CategoryFileState::Read : CategoryFileState::Damaged;
  if (readable) {
    cutToText(file.plain);
    result.notes = std::move(file.plain);
  }
  return result;
}

bool writeCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name, std::string_view notes,
                       const NotebookSeal& seal) {
  const SealedBytes sealed = seal.seal(SealedKind::CategoryNotes, notes);
  return sealed.ok && writeWholeFile(files, categoryFilePath(incFolder, name), sealed.bytes);
}

MoveStatus renameCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view oldName,
                              std::string_view newName) {
  return moveFileWhenFree(files, categoryFilePath(incFolder, oldName), categoryFilePath(incFolder, newName));
}

MoveStatus copyCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view oldName,
                            std::string_view newName) {
  const ReadResult source = readWholeFile(files, categoryFilePath(incFolder, oldName));
  if (source.status == FileStatus::NotFound) return MoveStatus::SourceMissing;
  if (source.status != FileStatus::Ok) return MoveStatus::Failed;
  return writeNewFile(files, categoryFilePath(incFolder, newName), source.bytes);
}

bool deleteCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name) {
  return removeFileWhenFree(files, categoryFilePath(incFolder, name)) == FileStatus::Ok;
}

CategoryRename renameCategoryOnDisk(FileSystem& files, const std::string& configPath, std::string_view incFolder,
                                    std::string_view backupDir, std::string_view oldName, std::string_view newName,
                                    bool fileShared) {
  const bool ownFile = isOwnCategoryFileName(oldName);
  const bool copied = ownFile && fileShared;
  MoveStatus carried = MoveStatus::SourceMissing;
  if (ownFile) {
    carried = copied ? copyCategoryFile(files, incFolder, oldName, newName)
                     : renameCategoryFile(files, incFolder, oldName, newName);
  }
  // A category never saved has no file to move, but a stray file of the new
  // name would still become its notes. (Only after the move is this asked:
  // a change of letter case finds its own file there.)
  if (carried == MoveStatus::TargetExists ||
      (carried == MoveStatus::SourceMissing &&
       readWholeFile(files, categoryFilePath(incFolder, newName)).status != FileStatus::NotFound)) {
    return CategoryRename::FileExists;
  }
  if (carried != MoveStatus::Moved && carried != MoveStatus::SourceMissing) return CategoryRename::Failed;
  if (renameRegisteredCategory(files, configPath, oldName, newName) != RegistryWrite::Written) {
    if (carried == MoveStatus::Moved && copied) (void)deleteCategoryFile(files, incFolder, newName);
    if (carried == MoveStatus::Moved && !copied) (void)renameCategoryFile(files, incFolder, newName, oldName);
    return CategoryRename::Failed;
  }
  // The history goes where the file went. A file still used by another item
  // stayed with it, and so does its history; a listed name that is no file
  // of its own has no folder of its own either.
  if (ownFile && !copied) (void)moveCategoryHistory(files, backupDir, oldName, newName);
  return CategoryRename::Renamed;
}

}  // namespace chengyu
