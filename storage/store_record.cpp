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

std::vector<std::string> readStoreRecord(FileSystem& files, const std::string& dataPath,
                                         std::string_view key) {
  const ReadResult file = readWholeFile(files, dataPath);
  std::string plain = unseal(file.bytes, key);
  std::string text = bytesToText(plain);
  wipe(plain);
  std::vector<std::string> members = splitText(text, FIELD_SEPARATOR);
  wipe(text);
  return members;
}

}  // namespace chengyu
