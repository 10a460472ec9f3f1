// The profile reader and writer and the registry listing on any file: never
// crash, a value written reads back, and a name the registry accepts lists
// back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "categories.h"
#include "profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line names a key; the rest is the file.
  const std::size_t newline = input.find('\n');
  const std::string_view name = input.substr(0, newline);
  const std::string_view file = newline == std::string_view::npos ? "" : input.substr(newline + 1);

  (void)chengyu::enumerateSection(file, "type");
  (void)chengyu::profileValue(file, "type", name);
  const std::string removed = chengyu::profileWithValue(file, "type", name, std::nullopt);
  (void)chengyu::enumerateSection(removed, "type");

  if (chengyu::registryLineListsBack(name)) {
    const std::string added = chengyu::profileWithValue("", "type", name, name);
    const auto rows = chengyu::enumerateSection(added, "type");
    if (rows.size() != 1 || rows[0].key != name || rows[0].value != name) std::abort();
  }
  return 0;
}
