// User categories: their names in the section "type" of inc\config.ini, one
// line "name=name" each, in listing order; their notes sealed in
// inc\<name>.dll, one file each (empty notes: an empty file).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_system.h"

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
// Each row's value is what the profile reader gives for that key.
std::vector<ProfileRow> enumerateSection(std::string_view fileBytes, std::string_view section);
std::vector<ProfileRow> enumerateSection(FileSystem& files, const std::string& path,
                                         std::string_view section);

// The category names, in listing order.
std::vector<std::string> listCategories(FileSystem& files, const std::string& configPath);

// True when "name=name", written into the registry, lists back as exactly
// `name` and can be removed again.
bool registryLineListsBack(std::string_view name);

enum class RegistryWrite {
  Written,
  Unholdable,  // the name would not list back unchanged; nothing written
  Failed,      // config.ini could not be read or replaced; it is intact
};

[[nodiscard]] RegistryWrite registerCategory(FileSystem& files, const std::string& configPath,
                                             std::string_view name);
[[nodiscard]] bool unregisterCategory(FileSystem& files, const std::string& configPath,
                                      std::string_view name);

// `incFolder`\<name>.dll
std::string categoryFilePath(std::string_view incFolder, std::string_view name);

// The notes of a category; empty when its file is missing or does not unseal.
std::string readCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                             std::string_view key);
[[nodiscard]] bool writeCategoryFile(FileSystem& files, std::string_view incFolder,
                                     std::string_view name, std::string_view notes,
                                     std::string_view key);
// Moves a category's file to the new name's path; never replaces a file.
[[nodiscard]] MoveStatus renameCategoryFile(FileSystem& files, std::string_view incFolder,
                                            std::string_view oldName, std::string_view newName);
// Deletes a category's file; a missing file counts as deleted.
[[nodiscard]] bool deleteCategoryFile(FileSystem& files, std::string_view incFolder,
                                      std::string_view name);

}  // namespace chengyu
