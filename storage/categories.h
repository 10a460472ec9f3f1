// User categories: their names in the section "type" of inc\config.ini, one
// line "name=name" each, in listing order; their notes sealed in
// inc\<name>.dll, one file each (empty notes: an empty file).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "file_system.h"
#include "notebook_seal.h"
#include "wipe.h"

namespace chengyu {

inline constexpr std::string_view CATEGORY_SECTION = "type";

struct ProfileRow {
  std::string key;
  std::string value;
};

// The keys of `section`, in file order, as the registry has always been
// listed: the body runs from the section's header to the next "[" anywhere
// (even inside a line); it is cut into lines at CR LF; a line's key is what
// stands before its first "=", unchanged, and lines with no key are skipped.
// Each row's value is what the profile reader gives for that key. A UTF-8
// byte-order mark at the start of the file is passed over.
std::vector<ProfileRow> enumerateSection(std::string_view fileBytes, std::string_view section);

// The category names, in listing order.
std::vector<std::string> listCategories(FileSystem& files, const std::string& configPath);

// True when "name=name", written into the registry, lists back as exactly
// `name` and can be removed again.
bool registryLineListsBack(std::string_view name);

enum class RegistryWrite {
  Written,
  Unholdable,  // the name would not list back unchanged; nothing written
  Failed,      // config.ini could not be read or replaced, or the change would
               // not list as meant (a hand-edited file); it is intact
};

// Every change is listed before it is written and must show exactly what was
// meant: the name added last (or, listed already, kept in its place), or the
// first line of that name gone, or (for a rename) both; anything else leaves
// config.ini as it was.
[[nodiscard]] RegistryWrite registerCategory(FileSystem& files, const std::string& configPath, std::string_view name);
[[nodiscard]] bool unregisterCategory(FileSystem& files, const std::string& configPath, std::string_view name);
// The old name's line out and the new one's in at the end, in one write.
[[nodiscard]] RegistryWrite renameRegisteredCategory(FileSystem& files, const std::string& configPath,
                                                     std::string_view oldName, std::string_view newName);

// True when inc\<name>.dll is a file of the category's own inside inc: not
// dat.dll, no device, no path separator, and only characters a file name
// holds. A name listed in a hand-edited registry may fail this; no file is
// then ever read, written, moved or deleted for it. Looks at the name alone.
bool isOwnCategoryFileName(std::string_view name);

// "dat" (dat.dll itself) and the device names, alone or before a dot, with
// or without blanks before it, in any letter case.
bool isReservedFileStem(std::string_view name);

// A single-byte character a file name cannot hold (control characters and
// < > : " / \ | ? *), a first byte of a pair with no second byte after it,
// or a second byte outside 0x40 to 0xFE (or 0x7F). The second byte of a
// two-byte character is never taken for one of the characters above.
bool hasCharacterFileNamesCannotHold(std::string_view name);

// Ends like an 8.3 short name ("~" and digits), which can stand for another
// file on volumes that keep short names.
bool looksLikeShortName(std::string_view name);

// Why `name` cannot be a new category's name, by the rules of the name alone,
// the first that fails in this order; None when it may be one.
enum class CategoryNameFault {
  None,
  ReservedFileName,  // isReservedFileStem
  BadCharacter,      // a character a file name cannot hold, or the
                     // registry's own "[", "]" and "="
  BadEnds,           // begins with ";" or a blank, ends with "." or a blank
  ShortNameAlias,    // looksLikeShortName
  NotListedBack,     // registryLineListsBack fails
};
CategoryNameFault categoryNameFault(std::string_view name);

// Whether every path the name makes fits the platform's path limit: its
// file's temporary beside it in `incFolder`, and the longest path its history
// folder below `backupDir` will ever hold.
bool categoryPathsFit(std::string_view incFolder, std::string_view backupDir, std::string_view name);

// What a category's file name ends in after the category's name.
inline constexpr std::string_view CATEGORY_FILE_SUFFIX = ".dll";

// `incFolder`\<name>.dll
std::string categoryFilePath(std::string_view incFolder, std::string_view name);

enum class CategoryFileState {
  Missing,  // never saved: empty notes
  Read,     // the notes as saved (an empty file: empty notes)
  Damaged,  // the file is there but could not be read or unsealed: it must
            // never be written over
};

struct CategoryNotes {
  CategoryFileState state = CategoryFileState::Missing;
  WipedString notes;
};

CategoryNotes loadCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                               const NotebookSeal& seal, Retries retries = Retries::WhileBusy);
// What the bytes of a category file that exists hold: Read or Damaged.
CategoryNotes categoryNotesOf(std::string_view fileBytes, const NotebookSeal& seal);
[[nodiscard]] bool writeCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                                     std::string_view notes, const NotebookSeal& seal);
// Moves a category's file to the new name's path; never replaces a file.
// A file busy for a moment is tried again, as for deletes.
[[nodiscard]] MoveStatus renameCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view oldName,
                                            std::string_view newName);
// Copies a category's file to the new name's path, never replacing a file:
// a rename while another listed name still uses the old file.
[[nodiscard]] MoveStatus copyCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view oldName,
                                          std::string_view newName);
// Deletes a category's file; a missing file counts as deleted.
[[nodiscard]] bool deleteCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name);

enum class CategoryRename {
  Renamed,
  FileExists,  // a file of the new name is there already: nothing changed
  Failed,      // a file or the registry could not be changed: as it was
};

// Renames a category on disk, in steps, each undone when a later one fails:
// its file goes to the new name (copied instead when `fileShared`, since
// another listed name still uses it; none moves for a name that is no file
// of its own), then its registry line is renamed, and last its history
// folder follows a file that moved (a history that cannot follow stays
// where it was, as the old name's).
[[nodiscard]] CategoryRename renameCategoryOnDisk(FileSystem& files, const std::string& configPath,
                                                  std::string_view incFolder, std::string_view backupDir,
                                                  std::string_view oldName, std::string_view newName, bool fileShared);

}  // namespace chengyu
