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
  std::string* fields[] = {&record.content, &record.bindFlag, &record.idleCloseFlag, &record.title,
                           &record.password};
  for (std::size_t i = 0; i < parts.size() && i < 5; ++i) *fields[i] = parts[i];
  files.files.clear();
  if (chengyu::writeStoreRecord(files, DATA_PATH, record, KEY) == chengyu::RecordWrite::Written) {
    const auto members = chengyu::readStoreRecord(files, DATA_PATH, KEY);
    if (members.size() != 5 || members[0] != record.content || members[4] != record.password) {
      std::abort();
    }
  }
  return 0;
}
