#include "profile_file.h"

#include <vector>

#include "atomic_file.h"
#include "text.h"

namespace chengyu {
namespace {

constexpr std::size_t VALUE_BUFFER = 10240;  // one byte of it is the terminating zero

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = trimLeft(s);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// One line of the file: `raw` with its line break, `body` without it.
struct Line {
  std::string_view raw;
  std::string_view body;
};

std::vector<Line> splitLines(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view body = bytes.substr(0, length);
    if (body.ends_with('\n')) body.remove_suffix(1);
    if (body.ends_with('\r')) body.remove_suffix(1);
    if (lines.empty() && body.starts_with(UTF8_BYTE_ORDER_MARK)) body.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    lines.push_back({bytes.substr(0, length), body});
    bytes.remove_prefix(length);
  }
  return lines;
}

// The section a header line opens, if the line is one.
std::optional<std::string_view> sectionOf(const Line& line) {
  std::string_view s = trimLeft(line.body);
  if (!s.starts_with('[')) return std::nullopt;
  s.remove_prefix(1);
  // The second byte of a two-byte character may be 0x5D, the byte of "]".
  return trim(s.substr(0, findAtCharacter(s, "]")));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// The key and value of a line inside a section; a line without "=" is a key
// with no value, and a blank line is nothing.
std::optional<Entry> entryOf(const Line& line) {
  if (sectionOf(line)) return std::nullopt;
  const std::size_t eq = line.body.find('=');
  const std::string_view key = trim(line.body.substr(0, eq));
  if (key.empty() && eq == std::string_view::npos) return std::nullopt;
  return Entry{key, eq == std::string_view::npos ? std::string_view{} : trim(line.body.substr(eq + 1))};
}

// Where a section's lines lie: its header, its last key line, and its end.
struct SectionSpan {
  std::size_t header;
  std::size_t lastEntry;  // == header when the section has no keys
  std::size_t end;        // one past its last line
};

std::optional<std::size_t> findHeader(const std::vector<Line>& lines, std::string_view section, bool exactCase) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = sectionOf(lines[i]);
    if (name && (exactCase ? *name == section : equalIgnoringAsciiCase(*name, section))) return i;
  }
  return std::nullopt;
}

// A section's header matches in any letter case; when a hand-edited file
// has it more than once, the one in the exact case is taken, as the category
// listing takes it, so that what is written is what the listing reads.
std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section) {
  auto header = findHeader(lines, section, true);
  if (!header) header = findHeader(lines, section, false);
  if (!header) return std::nullopt;
  SectionSpan span{*header, *header, *header + 1};
  for (; span.end < lines.size() && !sectionOf(lines[span.end]); ++span.end) {
    if (entryOf(lines[span.end])) span.lastEntry = span.end;
  }
  return span;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const auto entry = entryOf(lines[i]);
    if (entry && equalIgnoringAsciiCase(entry->key, key)) return i;
  }
  return std::nullopt;
}

// `name` with A-Z made lower case in single-byte characters: two names are
// equal ignoring ASCII case exactly when these are equal.
std::string foldedName(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (isLeadByte(folded[i])) {
      ++i;  // the second byte of a pair is compared as it is
    } else if (folded[i] >= 'A' && folded[i] <= 'Z') {
      folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
    }
  }
  return folded;
}

std::string joinLines(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += lines[i].raw;
  return out;
}

// Appends `line` after `text`, giving `text` a line break first if it lacks one.
void appendLine(std::string& text, std::string_view line) {
  if (!text.empty() && !text.ends_with('\n')) text += "\r\n";
  text += line;
  text += "\r\n";
}

}  // namespace

std::string sectionHeader(std::string_view section) {
  std::string header;
  header.reserve(section.size() + 2);
  header += '[';
  header += section;
  header += ']';
  return header;
}

std::string profileValue(std::string_view fileBytes, std::string_view section, std::string_view key) {
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty()) return {};
  const std::vector<Line> lines = splitLines(fileBytes);
  const auto span = findSection(lines, section);
  if (!span) return {};
  const auto at = findKey(lines, *span, key);
  if (!at) return {};
  const std::string_view value = entryOf(lines[*at])->value;
  return std::string(value.substr(0, VALUE_BUFFER - 1));
}

std::string profileWithValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                             std::optional<std::string_view> value) {
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty()) return std::string(fileBytes);
  const std::vector<Line> lines = splitLines(fileBytes);
  const auto span = findSection(lines, section);
  if (!value) {
    const auto at = span ? findKey(lines, *span, key) : std::nullopt;
    if (!at) return std::string(fileBytes);
    return joinLines(lines, 0, *at) + joinLines(lines, *at + 1, lines.size());
  }
  const std::string newLine = std::string(key) + "=" + std::string(*value);
  if (!span) {
    std::string text(fileBytes);
    appendLine(text, sectionHeader(section));
    appendLine(text, newLine);
    return text;
  }
  const auto at = findKey(lines, *span, key);
  const std::size_t before = at ? *at : span->lastEntry + 1;  // lines kept in front
  const std::size_t after = at ? *at + 1 : span->lastEntry + 1;
  std::string text = joinLines(lines, 0, before);
  appendLine(text, newLine);
  return text + joinLines(lines, after, lines.size());
}

ProfileSectionValues::ProfileSectionValues(std::string_view fileBytes, std::string_view section) {
  section = trim(section);
  named_ = !section.empty();
  if (!named_) return;
  const std::vector<Line> lines = splitLines(fileBytes);
  const auto span = findSection(lines, section);
  if (!span) return;
  values_.reserve(span->end - span->header);
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    const auto entry = entryOf(lines[i]);
    if (entry) values_.try_emplace(foldedName(entry->key), entry->value);  // the first one stays
  }
}

std::string ProfileSectionValues::valueOf(std::string_view key) const {
  key = trim(key);
  if (!named_ || key.empty()) return {};
  const auto at = values_.find(foldedName(key));
  if (at == values_.end()) return {};
  return std::string(at->second.substr(0, VALUE_BUFFER - 1));
}

std::string readProfileString(FileSystem& files, std::string_view path, std::string_view section,
                              std::string_view key) {
  path = trimLeft(path);
  if (path.empty() || trimLeft(section).empty() || trimLeft(key).empty()) return {};
  return profileValue(readWholeFile(files, std::string(path)).bytes, section, key);
}

bool writeProfileString(FileSystem& files, std::string_view path, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
  path = trimLeft(path);
  if (path.empty() || trimLeft(section).empty() || trimLeft(key).empty()) return false;
  const std::string file(path);
  const ReadResult current = readWholeFile(files, file);
  if (current.status != FileStatus::Ok && current.status != FileStatus::NotFound) return false;
  const std::string updated = profileWithValue(current.bytes, section, key, value);
  if (current.status == FileStatus::Ok && updated == current.bytes) return true;
  if (current.status == FileStatus::NotFound && updated.empty()) return true;
  return writeWholeFile(files, file, updated);
}

}  // namespace chengyu
