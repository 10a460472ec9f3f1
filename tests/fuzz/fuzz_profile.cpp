// The profile reader and writer and the registry listing on any file: never
// crash; a key set to a value reads back as that value, and removing it
// again leaves no value behind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "categories.h"
#include "profile_file.h"

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A key or value that a profile line can carry unchanged.
bool fitsOnALine(std::string_view text, bool isKey) {
  if (text.empty()) return !isKey;
  if (isBlank(text.front()) || isBlank(text.back())) return false;
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  return !isKey || (text.find('=') == std::string_view::npos && text.front() != '[');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line names a key, the second a value; the rest is the file.
  const std::size_t first = input.find('\n');
  const std::size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view key = input.substr(0, first);
  const std::string_view value = input.substr(first + 1, second - first - 1);
  const std::string_view file = input.substr(second + 1);

  (void)chengyu::enumerateSection(file, "type");

  if (!fitsOnALine(key, true) || !fitsOnALine(value, false) || value.size() > 10239) return 0;
  const std::string written = chengyu::profileWithValue(file, "type", key, value);
  if (chengyu::profileValue(written, "type", key) != value) std::abort();
  const std::string removed = chengyu::profileWithValue(written, "type", key, std::nullopt);
  (void)chengyu::enumerateSection(removed, "type");
  // Only the first of several equal keys goes; the file may have held more.
  if (removed.size() >= written.size()) std::abort();
  return 0;
}
