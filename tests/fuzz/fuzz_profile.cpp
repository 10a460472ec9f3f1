// The profile reader and writer and the registry listing on any file: never
// crash; the listing lists what the key-by-key listing lists, and a section
// read once gives each value as reading it alone does; a key set to a value
// reads back as that value, and removing it again leaves no value behind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "categories.h"
#include "profile_file.h"
#include "reference_listing.h"

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A key or value that a profile line can carry unchanged.
bool fitsOnALine(std::string_view text, bool isKey) {
  if (text.empty()) return !isKey;
  if (isBlank(text.front()) || isBlank(text.back())) return false;
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  return !isKey || (text.find('=') == std::string_view::npos && text.front() != '[');
}

bool sameRows(const std::vector<chengyu::ProfileRow>& a, const std::vector<chengyu::ProfileRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.key == y.key && x.value == y.value; });
}

// Besides "type", `section` (any bytes) is listed too, so that the section's
// name varies as well as the file.
void checkListing(std::string_view file, std::string_view section, std::string_view key) {
  for (const std::string_view name : {std::string_view("type"), section}) {
    if (!sameRows(chengyu::enumerateSection(file, name), chengyu::testing::referenceEnumerateSection(file, name))) {
      std::abort();
    }
    if (chengyu::ProfileSectionValues(file, name).valueOf(key) != chengyu::profileValue(file, name, key)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line names a key, the second a value (and a section to list);
  // the rest is the file.
  const std::size_t first = input.find('\n');
  const std::size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view key = input.substr(0, first);
  const std::string_view value = input.substr(first + 1, second - first - 1);
  const std::string_view file = input.substr(second + 1);

  checkListing(file, value, key);

  if (!fitsOnALine(key, true) || !fitsOnALine(value, false) || value.size() > 10239) return 0;
  const std::string written = chengyu::profileWithValue(file, "type", key, value);
  if (chengyu::profileValue(written, "type", key) != value) std::abort();
  const std::string removed = chengyu::profileWithValue(written, "type", key, std::nullopt);
  checkListing(removed, value, key);
  // Only the first of several equal keys goes; the file may have held more.
  if (removed.size() >= written.size()) std::abort();
  return 0;
}
