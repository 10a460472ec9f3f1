/*
 * Byte-level text helpers for texts in which a lead byte (isLeadByte) and the byte after it form
 * one character. Searching steps one character at a time, so a needle is never matched starting on
 * a trailing byte. Case folding touches ASCII letters only and leaves both bytes of a lead pair
 * alone. textOf and the helpers built on it treat the first zero byte as the end of the text, and
 * splitText sizes its result before filling it because members may be secrets.
 */
#include "text.h"

#include "wipe.h"

namespace chengyu {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool matchesAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreAsciiCase) {
  // The only caller keeps `at` below text.size(), so the subtraction does not wrap. A needle
  // longer than what remains fails here.
  if (text.size() - at < needle.size()) return false;
  // Most places differ in their first byte: tell them without a call.
  if (!needle.empty() && asciiLower(text[at]) != asciiLower(needle[0])) return false;
  const std::string_view candidate = text.substr(at, needle.size());
  return ignoreAsciiCase ? equalIgnoringAsciiCase(candidate, needle) : candidate == needle;
}

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Lead bytes are found in `a`. At such a byte, both it and the next byte must be equal
    // exactly, so a trail byte in the ASCII letter range is never case-folded.
    if (isLeadByte(a[i])) {
      if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
      ++i;
    } else if (asciiLower(a[i]) != asciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string foldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (isLeadByte(folded[i])) {
      // The trail byte is skipped, since it may lie in the ASCII letter range and must keep its
      // value.
      ++i;
    } else {
      folded[i] = asciiLower(folded[i]);
    }
  }
  return folded;
}

// With no zero byte, find gives npos and substr keeps the whole view.
std::string_view textOf(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string bytesToText(std::string_view bytes) { return std::string(textOf(bytes)); }

void cutToText(std::string& bytes) {
  const std::size_t size = textOf(bytes).size();
  // The bytes past the text, including the zero, are wiped before resize drops them, so nothing
  // after the cut stays in the buffer.
  wipeBytes(bytes.data() + size, bytes.size() - size);
  bytes.resize(size);
}

std::size_t findAtCharacter(std::string_view text, std::string_view needle, std::size_t from, bool ignoreAsciiCase) {
  // Each step covers both bytes of a lead pair, so a match is tried only at character starts.
  for (std::size_t at = from; at < text.size(); at += isLeadByte(text[at]) ? 2 : 1) {
    if (matchesAt(text, at, needle, ignoreAsciiCase)) return at;
  }
  return std::string_view::npos;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += characterLength(text, at)) ++count;
  return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // A `count` beyond the text's characters gives the whole text; zero gives an empty view.
  for (; at < text.size() && count > 0; --count) at += characterLength(text, at);
  return text.substr(0, at);
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> members;
  if (separator.empty()) {  // nothing to split at; guards the loop below
    if (!text.empty()) members.emplace_back(text);
    return members;
  }
  // Counted first: a growing vector would move short members out of a buffer
  // it then frees with their bytes still in it, and members may be secrets.
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t at; (at = findAtCharacter(text, separator, start)) != std::string_view::npos;) {
    ++count;
    start = at + separator.size();
  }
  // A text ending in a separator gets no empty last member: "a|b|" split at "|" gives two members,
  // so the extra slot is reserved only when bytes follow the last separator.
  members.reserve(start < text.size() ? count + 1 : count);
  start = 0;
  for (std::size_t at; (at = findAtCharacter(text, separator, start)) != std::string_view::npos;) {
    // Empty members are kept, both between adjacent separators and before a leading one.
    members.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  if (start < text.size()) members.emplace_back(text.substr(start));
  return members;
}

}  // namespace chengyu
