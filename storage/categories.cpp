#include "categories.h"

#include "atomic_file.h"
#include "cipher.h"
#include "profile_file.h"
#include "text.h"
#include "wipe.h"

namespace chengyu {

std::vector<ProfileRow> enumerateSection(std::string_view fileBytes, std::string_view section) {
  std::vector<ProfileRow> rows;
  const std::string header = sectionHeader(section);
  const std::string text = bytesToText(fileBytes);
  const std::size_t anyCase = findAtCharacter(text, header, 0, true);
  if (anyCase == std::string::npos) return rows;
  // A header that matches only ignoring case (a hand-edited file) still
  // opens the section, as it does for the profile reader.
  const std::size_t exact = findAtCharacter(text, header);
  const std::size_t start = (exact != std::string::npos ? exact : anyCase) + header.size();
  const std::size_t end = findAtCharacter(text, "[", start);
  const std::string_view body =
      std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
  for (const std::string& member : splitText(body, "\r\n")) {
    const std::string key = member.substr(0, member.find('='));
    if (key.empty() || key.size() == member.size()) continue;  // no "=", or "=" first
    rows.push_back({key, profileValue(fileBytes, section, key)});
  }
  return rows;
}

std::vector<ProfileRow> enumerateSection(FileSystem& files, const std::string& path,
                                         std::string_view section) {
  return enumerateSection(readWholeFile(files, path).bytes, section);
}

std::vector<std::string> listCategories(FileSystem& files, const std::string& configPath) {
  std::vector<std::string> names;
  for (ProfileRow& row : enumerateSection(files, configPath, CATEGORY_SECTION)) {
    names.push_back(std::move(row.key));
  }
  return names;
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
  return !name.empty() && listed.size() == 3 && is(listed[0], before) && is(listed[1], name) &&
         is(listed[2], after) && left.size() == 2 && is(left[0], before) && is(left[1], after);
}

RegistryWrite registerCategory(FileSystem& files, const std::string& configPath, std::string_view name) {
  if (!registryLineListsBack(name)) return RegistryWrite::Unholdable;
  return writeProfileString(files, configPath, CATEGORY_SECTION, name, name) ? RegistryWrite::Written
                                                                             : RegistryWrite::Failed;
}

bool unregisterCategory(FileSystem& files, const std::string& configPath, std::string_view name) {
  return writeProfileString(files, configPath, CATEGORY_SECTION, name, std::nullopt);
}

std::string categoryFilePath(std::string_view incFolder, std::string_view name) {
  return std::string(incFolder) + "\\" + std::string(name) + ".dll";
}

std::string readCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                             std::string_view key) {
  const ReadResult file = readWholeFile(files, categoryFilePath(incFolder, name));
  std::string plain = unseal(file.bytes, key);
  std::string notes = bytesToText(plain);
  wipe(plain);
  return notes;
}

bool writeCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                       std::string_view notes, std::string_view key) {
  std::string sealed = seal(notes, key);
  const bool written = writeWholeFile(files, categoryFilePath(incFolder, name), sealed);
  wipe(sealed);  // the key is fixed: sealed bytes are as good as the notes
  return written;
}

MoveStatus renameCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view oldName,
                              std::string_view newName) {
  return files.moveFile(categoryFilePath(incFolder, oldName), categoryFilePath(incFolder, newName));
}

bool deleteCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name) {
  return files.removeFile(categoryFilePath(incFolder, name)) == FileStatus::Ok;
}

}  // namespace chengyu
