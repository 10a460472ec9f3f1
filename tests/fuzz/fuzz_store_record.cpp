// The record reader on any file content, sealed or not, and the writer on
// records cut from the input: a record that is written reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory_file_system.h"
#include "cipher.h"
#include "store_record.h"
#include "text.h"

namespace {
constexpr std::string_view KEY = "q:\\";
const std::string DATA_PATH = "run\\inc\\dat.dll";

// True when stepping through `text` by characters ends on a lone lead byte,
// which would take the next byte (a separator's first "*") as its partner.
bool lastCharacterIsHalf(std::string_view text) {
  std::size_t at = 0;
  while (at + 1 < text.size()) at += chengyu::isLeadByte(text[at]) ? 2 : 1;
  return at + 1 == text.size() && chengyu::isLeadByte(text[at]);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  chengyu::testing::MemoryFileSystem files;

  // As a file on disk, raw and sealed.
  files.files[DATA_PATH] = std::string(input);
  (void)chengyu::readStoreRecord(files, DATA_PATH, KEY);
  files.files[DATA_PATH] = chengyu::seal(input, KEY);
  (void)chengyu::readStoreRecord(files, DATA_PATH, KEY);

  // As five fields cut at 0x00 bytes.
  const auto parts = chengyu::splitText(input, std::string_view("\0", 1));
  chengyu::StoreRecord record;
  std::string* fields[] = {&record.content, &record.bindFlag, &record.idleCloseFlag, &record.title, &record.password};
  for (std::size_t i = 0; i < parts.size() && i < 5; ++i) *fields[i] = parts[i];
  files.files.clear();
  const auto written = chengyu::writeStoreRecord(files, DATA_PATH, record, KEY);
  if (written == chengyu::RecordWrite::Written) {
    const auto members = chengyu::readStoreRecord(files, DATA_PATH, KEY);
    if (members.size() != 5 || members[0] != record.content || members[1] != record.bindFlag ||
        members[2] != record.idleCloseFlag || members[3] != record.title || members[4] != record.password) {
      std::abort();
    }
  }
  // A record with nothing that could disturb the splitting must be written:
  // every separator holds a "{", so fields without one cannot hide or fake a
  // separator, unless a field but the last ends in half a character.
  bool plain = !record.password.empty();
  for (const std::string* field : fields) {
    if (field->find('{') != std::string::npos || field->find('\0') != std::string::npos ||
        (field != &record.password && lastCharacterIsHalf(*field))) {
      plain = false;
    }
  }
  if (plain && written != chengyu::RecordWrite::Written) std::abort();
  return 0;
}
