#include "store_record.h"

#include "atomic_file.h"
#include "cipher.h"
#include "text.h"
#include "wipe.h"

namespace chengyu {

std::string joinStoreRecord(const StoreRecord& record) {
  const std::initializer_list<const std::string*> fields{&record.content, &record.bindFlag, &record.idleCloseFlag,
                                                         &record.title, &record.password};
  // The text holds the notes and the password: sized once, so that growing
  // never frees a buffer holding part of them.
  std::size_t size = FIELD_SEPARATOR.size() * (fields.size() - 1);
  for (const std::string* field : fields) size += field->size();
  std::string text;
  text.reserve(size);
  for (const std::string* field : fields) {
    if (field != &record.content) text += FIELD_SEPARATOR;
    text += *field;
  }
  return text;
}

bool storeRecordReadsBack(const StoreRecord& record) {
  std::string text = joinStoreRecord(record);
  std::vector<std::string> members = splitText(textOf(text), FIELD_SEPARATOR);
  const bool same = members.size() == STORE_FIELD_COUNT && members[0] == record.content &&
                    members[1] == record.bindFlag && members[2] == record.idleCloseFlag && members[3] == record.title &&
                    members[4] == record.password;
  wipe(text);
  for (auto& member : members) wipe(member);
  return same;
}

RecordWrite writeStoreRecord(FileSystem& files, const std::string& dataPath, const StoreRecord& record,
                             std::string_view key) {
  if (!storeRecordReadsBack(record)) return RecordWrite::Unholdable;
  std::string text = joinStoreRecord(record);
  std::string sealed = seal(text, key);
  wipe(text);
  const bool written = writeWholeFile(files, dataPath, sealed);
  wipe(sealed);  // the key is fixed: sealed bytes are as good as the text
  return written ? RecordWrite::Written : RecordWrite::Failed;
}

StoreContents storeContentsOf(std::string_view sealed, std::string_view key) {
  StoreContents contents;
  std::string plain = unseal(sealed, key);
  contents.members = splitText(textOf(plain), FIELD_SEPARATOR);
  wipe(plain);
  contents.state = contents.members.size() >= STORE_FIELD_COUNT ? StoreFileState::Record : StoreFileState::Damaged;
  return contents;
}

StoreContents readStoreContents(FileSystem& files, const std::string& dataPath, std::string_view key) {
  const ReadResult file = readWholeFile(files, dataPath);
  if (file.status == FileStatus::NotFound) return {};
  return storeContentsOf(file.bytes, key);
}

std::vector<std::string> readStoreRecord(FileSystem& files, const std::string& dataPath, std::string_view key) {
  return std::move(readStoreContents(files, dataPath, key).members);
}

bool holdsStoreRecord(std::string_view sealed, std::string_view key) {
  return storeContentsOf(sealed, key).state == StoreFileState::Record;
}

}  // namespace chengyu
