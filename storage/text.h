// Text helpers shared by the record and the registry.
//
// Texts are byte strings in code page 936 (GBK), held in std::string exactly
// as the files hold them. Characters are stepped over the way the stored
// files were always read: a byte of 0x80 or above and the byte after it form
// one character, whatever they are.
//
// "Unholdable", in the results of writes and inputs throughout the program,
// names a text the files cannot keep as it is: one with a character code
// page 936 lacks, or one that would not read back as itself (a record field
// holding the field separator, a category name holding "=" or "["). Nothing
// is written for it, and the user is told; nothing is ever dropped silently.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace chengyu {

// True when `byte` starts a two-byte character.
constexpr bool isLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// How Windows reads a file name's bytes (code page 936): 0x81 to 0xFE begin
// a two-byte character; every other byte, the euro sign 0x80 included, is a
// character of its own. Names that become files are checked this way, since
// Windows, not the stored files' rule above, decides what they name.
constexpr bool startsCodePage936Pair(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b >= 0x81 && b <= 0xFE;
}

// The text that `bytes` spell: everything before the first zero byte.
std::string bytesToText(std::string_view bytes);
// The same text, in place: no copy of a secret is made.
std::string_view textOf(std::string_view bytes);
// Cuts `bytes` to that text in place: the bytes cut off are wiped first, as
// they may belong to a secret, and no second copy of the text is made.
void cutToText(std::string& bytes);

// True when `a` and `b` are the same text but for the letter case of A-Z in
// single-byte characters. The second byte of a two-byte character may look
// like a letter; it is compared exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// `text` with A-Z in single-byte characters made a-z, two-byte characters
// kept as they are: two texts are equal ignoring ASCII case exactly when
// these are equal.
std::string foldAsciiCase(std::string_view text);

// Byte offset of the first occurrence of `needle` in `text` at or after
// `from` that begins where a character begins, or npos. `from` must itself be
// a character boundary. With `ignoreAsciiCase`, the letters A-Z match a-z.
std::size_t findAtCharacter(std::string_view text, std::string_view needle, std::size_t from = 0,
                            bool ignoreAsciiCase = false);

// Characters as Windows reads and shows the bytes (code page 936, as for
// file names above): what the user sees and counts. A two-byte character
// counts one, and so does a lead byte left alone at the end.
std::size_t characterCount(std::string_view text);

// The first `count` characters of `text` (all of it when it holds fewer),
// read as characterCount reads them: never half of a two-byte character.
std::string_view firstCharacters(std::string_view text, std::size_t count);

// The bytes of the character that begins at `at` as characterCount reads
// them: 2 for a two-byte character, 1 for any other (a lead byte alone at
// the end too). `at` must lie inside `text`.
constexpr std::size_t characterLength(std::string_view text, std::size_t at) {
  return startsCodePage936Pair(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// Splits `text` at every occurrence of `separator` (which must not be empty)
// that begins at a character boundary. Empty inner members are kept; the
// empty tail after a final separator is dropped; the empty text gives no
// members.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

}  // namespace chengyu
