// Our own reader and writer of profile (INI) files, byte-exact on GBK text.
//
// They keep the behaviour of the Windows profile functions that matters to
// the category registry, without their conversion through the system code
// page: section and key names match ignoring the case of ASCII letters in
// single-byte characters (of several headers of one section, the one in the
// exact case is taken);
// blanks around names and values in the file are not part of them; a value
// read is at most 10239 bytes; writes replace a key where it stands, add a
// new key after the section's last key, create a missing section or file,
// and remove a key when no value is given. New lines end with CR LF; every
// other line of the file is kept as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "file_system.h"

namespace chengyu {

// A UTF-8 byte-order mark, which an editor may put at the start of a
// hand-edited file: it belongs to no line and is kept as it is.
inline constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// "[section]", the line that opens a section.
std::string sectionHeader(std::string_view section);

// The pure forms, on a file's bytes. Leading bytes up to 0x20 are removed
// from `section` and `key`, and trailing ones too, since names in the file
// never keep them; if one is then empty, the value is empty and the file
// stays as it is.
std::string profileValue(std::string_view fileBytes, std::string_view section, std::string_view key);
std::string profileWithValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                             std::optional<std::string_view> value);

// The values of one section, found in one pass over the file: valueOf(key)
// gives what profileValue(fileBytes, section, key) gives, for any number of
// keys without reading the file again. The file's bytes must outlive it.
class ProfileSectionValues {
 public:
  ProfileSectionValues(std::string_view fileBytes, std::string_view section);
  std::string valueOf(std::string_view key) const;

 private:
  bool named_ = false;  // false: the section's name is blank
  // The first value of each key, under the key with A-Z made lower case in
  // single-byte characters.
  std::unordered_map<std::string, std::string_view> values_;
};

// Leading bytes up to 0x20 are removed from the path, section and key first;
// if one of them is then empty the result is empty and no file is touched.
std::string readProfileString(FileSystem& files, std::string_view path, std::string_view section, std::string_view key);

// Sets `key` to `value`, or removes it when `value` is nullopt. Writes
// nothing and returns false when the path, section or key is empty after
// trimming, or when the file exists but cannot be read (an empty reading
// must never wipe it); otherwise returns whether the file was written.
[[nodiscard]] bool writeProfileString(FileSystem& files, std::string_view path, std::string_view section,
                                      std::string_view key, std::optional<std::string_view> value);

}  // namespace chengyu
