#include "store_record.h"

#include "atomic_file.h"
#include "cipher.h"
#include "text.h"
#include "wipe.h"

namespace chengyu {

std::string joinStoreRecord(const StoreRecord& record) {
  std::string text;
  for (const std::string* field :
       {&record.content, &record.bindFlag, &record.idleCloseFlag, &record.title, &record.password}) {
    if (field != &record.content) text += FIELD_SEPARATOR;
    text += *field;
  }
  return text;
}

bool storeRecordReadsBack(const StoreRecord& record) {
  std::string text = joinStoreRecord(record);
  std::vector<std::string> members = splitText(bytesToText(text), FIELD_SEPARATOR);
  const bool same = members.size() == 5 && members[0] == record.content &&
                    members[1] == record.bindFlag && members[2] == record.idleCloseFlag &&
                    members[3] == record.title && members[4] == record.password;
  wipe(text);
  for (auto& member : members) wipe(member);
  return same;
}

RecordWrite writeStoreRecord(FileSystem& files, const std::string& dataPath, const StoreRecord& record,
                             std::string_view key) {
  if (!storeRecordReadsBack(record)) return RecordWrite::Unholdable;
  std::string text = joinStoreRecord(record);
  const std::string sealed = seal(text, key);
  wipe(text);
  return writeWholeFile(files, dataPath, sealed) ? RecordWrite::Written : RecordWrite::Failed;
}

namespace {

constexpr std::size_t FIELD_COUNT = 5;

std::vector<std::string> membersOf(std::string_view sealed, std::string_view key) {
  std::string plain = unseal(sealed, key);
  std::string text = bytesToText(plain);
  wipe(plain);
  std::vector<std::string> members = splitText(text, FIELD_SEPARATOR);
  wipe(text);
  return members;
}

}  // namespace

StoreContents readStoreContents(FileSystem& files, const std::string& dataPath, std::string_view key) {
  StoreContents contents;
  ReadResult file = readWholeFile(files, dataPath);
  if (file.status == FileStatus::NotFound) return contents;
  contents.members = membersOf(file.bytes, key);
  wipe(file.bytes);
  contents.state = contents.members.size() >= FIELD_COUNT ? StoreFileState::Record : StoreFileState::Damaged;
  return contents;
}

std::vector<std::string> readStoreRecord(FileSystem& files, const std::string& dataPath,
                                         std::string_view key) {
  return std::move(readStoreContents(files, dataPath, key).members);
}

bool holdsStoreRecord(std::string_view sealed, std::string_view key) {
  std::vector<std::string> members = membersOf(sealed, key);
  const bool record = members.size() >= FIELD_COUNT;
  for (auto& member : members) wipe(member);
  return record;
}

}  // namespace chengyu
