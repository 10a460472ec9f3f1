// The registry listing as it was first written, kept to check the faster
// one against: it cuts the section body with splitText and asks the profile
// reader for each key's value, reading the whole file again for every key.
// Slow on large files (quadratic), but plainly right by construction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "categories.h"
#include "profile_file.h"
#include "text.h"

namespace chengyu::testing {

inline std::vector<ProfileRow> referenceEnumerateSection(std::string_view fileBytes, std::string_view section) {
  std::vector<ProfileRow> rows;
  const std::string header = sectionHeader(section);
  const std::string text = bytesToText(fileBytes);
  const std::size_t first = text.starts_with(UTF8_BYTE_ORDER_MARK) ? UTF8_BYTE_ORDER_MARK.size() : 0;
  const std::size_t anyCase = findAtCharacter(text, header, first, true);
  if (anyCase == std::string::npos) return rows;
  const std::size_t exact = findAtCharacter(text, header, first);
  const std::size_t start = (exact != std::string::npos ? exact : anyCase) + header.size();
  const std::size_t end = findAtCharacter(text, "[", start);
  const std::string_view body = std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
  for (const std::string& member : splitText(body, "\r\n")) {
    const std::string key = member.substr(0, member.find('='));
    if (key.empty() || key.size() == member.size()) continue;
    rows.push_back({key, profileValue(fileBytes, section, key)});
  }
  return rows;
}

}  // namespace chengyu::testing
