/*
 * Builds, checks, writes and reads the single record in the data file. joinStoreRecord lays out
 * the five fields with FIELD_SEPARATOR between them. writeStoreRecord first proves with
 * storeRecordReadsBack that splitting that text gives the fields back, then seals and writes it.
 * Reading goes the other way: the seal opens the bytes, the plain text is cut at its first zero
 * byte and split, and the member count decides Record or Damaged.
 */
#include "store_record.h"

#include "atomic_file.h"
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
    // The separator goes before every field but the first. Addresses are compared, not contents,
    // so a later field equal to content still gets its separator.
    if (field != &record.content) text += FIELD_SEPARATOR;
    text += *field;
  }
  return text;
}

bool storeRecordReadsBack(const StoreRecord& record) {
  std::string text = joinStoreRecord(record);
  // The text is read back exactly as storeContentsOf reads it, cut at the first zero byte and then
  // split, so anything the reader would lose shows up as a mismatch here.
  std::vector<std::string> members = splitText(textOf(text), FIELD_SEPARATOR);
  // The count must be exactly five: a separator inside a field gives more members, and a lost
  // trailing field gives fewer.
  const bool same = members.size() == STORE_FIELD_COUNT && members[0] == record.content &&
                    members[1] == record.bindFlag && members[2] == record.idleCloseFlag && members[3] == record.title &&
                    members[4] == record.password;
  wipe(text);
  for (auto& member : members) wipe(member);
  return same;
}

RecordWrite writeStoreRecord(FileSystem& files, const std::string& dataPath, const StoreRecord& record,
                             const NotebookSeal& seal) {
  // A record that would not read back is never sealed, and nothing is written.
  if (!storeRecordReadsBack(record)) return RecordWrite::Unholdable;
  std::string text = joinStoreRecord(record);
  const SealedBytes sealed = seal.seal(SealedKind::Record, text);
  // The text is wiped before the seal's result is checked, so the plain text is gone on both
  // paths.
  wipe(text);
  if (!sealed.ok) return RecordWrite::Failed;
  return writeWholeFile(files, dataPath, sealed.bytes) ? RecordWrite::Written : RecordWrite::Failed;
}

StoreContents storeContentsOf(std::string_view sealed, const NotebookSeal& seal) {
  StoreContents contents;
  OpenedFile file = seal.open(SealedKind::Record, sealed);
  contents.opened = file.status;
  // Only an opened file is split. Any other status leaves no members, so the state below becomes
  // Damaged.
  if (file.status == SealedStatus::Opened) contents.members = splitText(textOf(file.plain), FIELD_SEPARATOR);
  // At least five, not exactly five: a file with extra members still counts as a record.
  contents.state = contents.members.size() >= STORE_FIELD_COUNT ? StoreFileState::Record : StoreFileState::Damaged;
  return contents;
}

StoreContents readStoreContents(FileSystem& files, const std::string& dataPath, const NotebookSeal& seal) {
  const ReadResult file = readWholeFile(files, dataPath);
  // A missing file gives the default contents: state Missing, no members, opened Opened.
  if (file.status == FileStatus::NotFound) return {};
  return storeContentsOf(file.bytes, seal);
}

std::vector<std::string> readStoreRecord(FileSystem& files, const std::string& dataPath, const NotebookSeal& seal) {
  // The members are moved out of the contents; state and opened are not returned.
  return std::move(readStoreContents(files, dataPath, seal).members);
}

bool holdsStoreRecord(std::string_view sealed, const NotebookSeal& seal) {
  const StoreContents contents = storeContentsOf(sealed, seal);
  // UnknownKey counts as holding a record, so a file sealed under a key this seal lacks is kept as
  // Save_, not Damaged_.
  return contents.state == StoreFileState::Record || contents.opened == SealedStatus::UnknownKey;
}

}  // namespace chengyu
