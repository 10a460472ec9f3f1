// The main data file, inc\dat.dll: one record of five texts, joined with
// FIELD_SEPARATOR and sealed. There is no escaping and no length prefix, so
// a record is written only when it reads back as itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "notebook_seal.h"
#include "wipe.h"

namespace chengyu {

inline constexpr std::string_view FIELD_SEPARATOR = "***{***}**";
// The fields of a record: notes, the two options, the title, the password.
inline constexpr std::size_t STORE_FIELD_COUNT = 5;

// The two logical texts in which options are stored: 真 and 假 in GBK.
inline constexpr std::string_view TRUE_TEXT = "\xD5\xE6";
inline constexpr std::string_view FALSE_TEXT = "\xBC\xD9";

// Holds notes and the password: every field is wiped when the record goes.
struct StoreRecord {
  std::string content;        // notes of the reserved categories
  std::string bindFlag;       // TRUE_TEXT, FALSE_TEXT or empty
  std::string idleCloseFlag;  // TRUE_TEXT, FALSE_TEXT or empty
  std::string title;          // caption; empty means the default one
  std::string password;       // login password; empty means none stored

  ~StoreRecord() {
    for (std::string* field : {&content, &bindFlag, &idleCloseFlag, &title, &password}) wipe(*field);
  }
};

// The record's text: the five fields in order, FIELD_SEPARATOR between them.
std::string joinStoreRecord(const StoreRecord& record);

// True when the record's text, read back, gives exactly its five fields.
// False for a field holding FIELD_SEPARATOR or a zero byte, a field ending in
// a byte of 0x80 or above that would swallow the separator's first byte, and
// an empty password (the text would end with a separator and lose it).
bool storeRecordReadsBack(const StoreRecord& record);

enum class RecordWrite {
  Written,
  Unholdable,  // the record would not read back as itself; nothing written
  Failed,      // the file could not be replaced; the old one is intact
};

[[nodiscard]] RecordWrite writeStoreRecord(FileSystem& files, const std::string& dataPath, const StoreRecord& record,
                                           const NotebookSeal& seal);

// What a read of dat.dll found.
enum class StoreFileState {
  Missing,  // no file: nothing was ever saved
  Record,   // the file unseals into a record of (at least) the five fields
  Damaged,  // the file is there but could not be read, or holds no record
};

struct StoreContents {
  StoreFileState state = StoreFileState::Missing;
  std::vector<std::string> members;  // the unsealed text split at FIELD_SEPARATOR
  // How the seal opened the file: Opened for every DES file, which has no
  // check of its own (members decide), else why a sealed file did not open.
  SealedStatus opened = SealedStatus::Opened;

  StoreContents() = default;
  StoreContents(StoreContents&&) = default;
  ~StoreContents() {
    for (auto& member : members) wipe(member);
  }
};

StoreContents readStoreContents(FileSystem& files, const std::string& dataPath, const NotebookSeal& seal);

// What the bytes of a file that exists hold: Record or Damaged, never Missing.
StoreContents storeContentsOf(std::string_view sealed, const NotebookSeal& seal);

// The members of the record in `dataPath`. A missing, unreadable or damaged
// file gives no members.
std::vector<std::string> readStoreRecord(FileSystem& files, const std::string& dataPath, const NotebookSeal& seal);

// True when sealed bytes open into a record of the five fields; and for a
// sealed record whose key the seal does not hold (its own key slots open it
// with the password): that DES or this ring cannot read it is no damage.
bool holdsStoreRecord(std::string_view sealed, const NotebookSeal& seal);

}  // namespace chengyu
