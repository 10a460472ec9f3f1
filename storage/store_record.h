// The main data file, inc\dat.dll: one record of five texts, joined with
// FIELD_SEPARATOR and sealed. There is no escaping and no length prefix, so
// a record is written only when it reads back as itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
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
                                           std::string_view key);

// What a read of dat.dll found.
enum class StoreFileState {
  Missing,  // no file: nothing was ever saved
  Record,   // the file unseals into a record of (at least) the five fields
  Damaged,  // the file is there but could not be read, or holds no record
};

struct StoreContents {
  StoreFileState state = StoreFileState::Missing;
  std::vector<std::string> members;  // the unsealed text split at FIELD_SEPARATOR

  StoreContents() = default;
  StoreContents(StoreContents&&) = default;
  ~StoreContents() {
    for (auto& member : members) wipe(member);
  }
};

StoreContents readStoreContents(FileSystem& files, const std::string& dataPath, std::string_view key);

// What the bytes of a file that exists hold: Record or Damaged, never Missing.
StoreContents storeContentsOf(std::string_view sealed, std::string_view key);

// The members of the record in `dataPath`. A missing, unreadable or damaged
// file gives no members.
std::vector<std::string> readStoreRecord(FileSystem& files, const std::string& dataPath, std::string_view key);

// True when sealed bytes unseal under `key` into a record of the five fields.
bool holdsStoreRecord(std::string_view sealed, std::string_view key);

}  // namespace chengyu
