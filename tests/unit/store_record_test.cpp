// The main data record: its text form, the refusal of records that would not
// read back, reading damaged files, and the AppState operations on it.
#include "store_record.h"

#include <gtest/gtest.h>

#include "app_state.h"
#include "cipher.h"
#include "fixed_clock.h"
#include "memory_file_system.h"
#include "state_storage.h"

namespace chengyu {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;
using Members = std::vector<std::string>;

// The data file every case writes and reads; SetUp points state.dataPath at it.
const std::string DATA = "C:\\run\\inc\\dat.dll";
// The same key seals and unseals every file here, and SetUp also sets it on state.seal.
constexpr std::string_view KEY = "q:\\";
const std::string NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)

// Each test gets a fresh in-memory disk, a fixed clock and an AppState already pointed at DATA
// with the key set, which the load functions read through.
class StoreRecordTest : public ::testing::Test {
 protected:
  MemoryFileSystem files;
  FixedClock clock;
  AppState state;

  void SetUp() override {
    state.dataPath = DATA;
    state.seal.setDesKey(KEY);
  }
  // dat.dll holding exactly `text`, sealed.
  void storeText(const std::string& text) { files.files[DATA] = seal(text, KEY); }
};

// The file unseals to the five fields joined by the separator, the flags holding TRUE_TEXT's and
// FALSE_TEXT's bytes, and it reads back as the same five members.
TEST_F(StoreRecordTest, WrittenRecordIsTheSealedJoinedTextAndReadsBack) {
  const StoreRecord record{NOTES, std::string(TRUE_TEXT), std::string(FALSE_TEXT), "My notes", "secret1"};
  ASSERT_EQ(writeStoreRecord(files, DATA, record, KEY), RecordWrite::Written);
  EXPECT_EQ(unseal(files.files.at(DATA), KEY),
            NOTES + "***{***}**\xD5\xE6***{***}**\xBC\xD9***{***}**My notes***{***}**secret1");
  EXPECT_EQ(readStoreRecord(files, DATA, KEY), (Members{NOTES, "\xD5\xE6", "\xBC\xD9", "My notes", "secret1"}));
}

// Four separators of 10 bytes each make 40 bytes, with none after the fifth field.
TEST_F(StoreRecordTest, FiveEmptyFieldsMakeA40ByteText) {
  EXPECT_EQ(joinStoreRecord({}), "***{***}*****{***}*****{***}*****{***}**");
}

// Records whose text would split into other fields are never written: they
// would read back shifted, and the fifth member is the login password.
TEST_F(StoreRecordTest, RecordsThatWouldNotReadBackAreRefusedAndNothingIsWritten) {
  const struct {
    const char* why;
    StoreRecord record;
  } cases[] = {
      {"separator in the notes", {"a***{***}**b", "", "", "", "pw"}},
      {"notes ending in 0x80 (the euro sign)", {"price 5\x80", "", "", "", "pw"}},
      {"title ending in 0x80", {"notes", "", "", "t\x80", "pw"}},
      {"zero byte in the notes", {std::string("a\0b", 3), "", "", "", "pw"}},
      {"empty password", {"notes", "", "", "", ""}},
      {"separator in the password", {"notes", "", "", "", "***{***}**"}},
  };
  // The old file is set once; every refused case must leave it untouched, so no write may happen
  // even in part.
  files.files[DATA] = "old bytes";
  for (const auto& c : cases) {
    EXPECT_EQ(writeStoreRecord(files, DATA, c.record, KEY), RecordWrite::Unholdable) << c.why;
    EXPECT_EQ(files.files.at(DATA), "old bytes") << c.why;
  }
  // A text ending in a complete two-byte character still reads back and is not refused.
  EXPECT_TRUE(storeRecordReadsBack({"ends in a two-byte \xB0\xA1", "", "", "", "pw"}));
}

TEST_F(StoreRecordTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  files.files[DATA] = "old bytes";
  // The in-memory replace fails, so the write reports Failed and the old bytes stay.
  files.replaceFails = true;
  EXPECT_EQ(writeStoreRecord(files, DATA, {"new", "", "", "", "pw"}, KEY), RecordWrite::Failed);
  EXPECT_EQ(files.files.at(DATA), "old bytes");
}

TEST_F(StoreRecordTest, DamagedOrMissingFilesReadAsNoMembers) {
  // Each damaged form below, like the missing file, gives an empty member list rather than an
  // error.
  EXPECT_EQ(readStoreRecord(files, DATA, KEY), Members{});         // missing
  files.files[DATA] = seal("a***{***}**b", KEY).substr(0, 8 + 3);  // truncated
  EXPECT_EQ(readStoreRecord(files, DATA, KEY), Members{});
  files.files[DATA] = "";
  EXPECT_EQ(readStoreRecord(files, DATA, KEY), Members{});
  files.unreadable.insert(DATA);
  EXPECT_EQ(readStoreRecord(files, DATA, KEY), Members{});
}

TEST_F(StoreRecordTest, TextEndsAtAZeroByteBeforeSplitting) {
  // 24 bytes: the zero at byte 12 ends the text, so the separator and "c" after it are dropped,
  // leaving two members.
  storeText(std::string("a***{***}**b\0***{***}**c", 24));
  EXPECT_EQ(readStoreRecord(files, DATA, KEY), (Members{"a", "b"}));
}

// A missing member keeps the field's old value; a member that exists but is empty overwrites it.
TEST_F(StoreRecordTest, LoadReplacesOnlyTheFieldsWhoseMembersExist) {
  state.defaultContent = "old notes";
  state.title = "old title";
  state.password = "old password";
  storeText("new notes***{***}**\xD5\xE6***{***}**\xBC\xD9***{***}*****{***}**");  // title and password empty
  loadStoreRecord(state, files);
  EXPECT_EQ(state.defaultContent, "new notes");
  EXPECT_EQ(state.bindFlag, "\xD5\xE6");
  EXPECT_EQ(state.idleCloseFlag, "\xBC\xD9");
  EXPECT_EQ(state.title, "");                 // a fourth member, empty
  EXPECT_EQ(state.password, "old password");  // no fifth member

  // A sixth member is ignored; the fifth still sets the password.
  storeText("n***{***}**b***{***}**i***{***}**t***{***}**p***{***}**sixth");
  loadStoreRecord(state, files);
  EXPECT_EQ(state.password, "p");

  // With no file, nothing changes: the content is still "n" from the load before.
  files.files.erase(DATA);
  loadStoreRecord(state, files);
  EXPECT_EQ(state.defaultContent, "n");
}

TEST_F(StoreRecordTest, PasswordAtStartIsTheStoredOneOrTheStartHour) {
  const struct {
    const char* why;
    std::optional<std::string> text;  // dat.dll's record text; nullopt: no file
    int hour;
    const char* password;
  } cases[] = {
      {"no file, hour 9: no leading zero", std::nullopt, 9, "9"},
      {"no file, hour 0", std::nullopt, 0, "0"},
      {"stored password wins over the hour", "n***{***}**b***{***}**i***{***}**t***{***}**pass word", 23, "pass word"},
      {"empty password field: four members", "n***{***}**b***{***}**i***{***}**t***{***}**", 15, "15"},
      {"fifth member empty, sixth present", "n***{***}**b***{***}**i***{***}**t***{***}*****{***}**x", 7, "7"},
  };
  for (const auto& c : cases) {
    files.files.clear();
    if (c.text) storeText(*c.text);
    clock.time.hour = c.hour;
    // The caller sets the hour text first; loadPasswordAtStart replaces it only with a non-empty
    // fifth member, so the last two cases keep the hour.
    state.password = currentHourText(clock);
    loadPasswordAtStart(state, files, clock);
    EXPECT_EQ(state.password, c.password) << c.why;
  }
}

// A state made into a record, written, and loaded into a fresh AppState joins to the same text, so
// no field is lost or shifted.
TEST_F(StoreRecordTest, AppStateRecordRoundTripsThroughTheFile) {
  state.defaultContent = NOTES;
  state.bindFlag = FALSE_TEXT;
  state.idleCloseFlag = TRUE_TEXT;
  state.title = "\xB3\xCE\xD3\xEC";  // 澄屿
  state.password = "123456";
  ASSERT_EQ(writeStoreRecord(files, DATA, storeRecordOf(state), KEY), RecordWrite::Written);
  AppState loaded;
  loaded.dataPath = DATA;
  loaded.seal.setDesKey(KEY);
  loadStoreRecord(loaded, files);
  EXPECT_EQ(storeRecordOf(loaded).content, NOTES);
  EXPECT_EQ(joinStoreRecord(storeRecordOf(loaded)), joinStoreRecord(storeRecordOf(state)));
}

TEST(SecretText, WipesTheBytesItLetsGo) {
  SecretText text(std::string(64, 'k'));
  // The raw pointer is taken before release so the test can read the same buffer after the wipe.
  const char* held = text.str().data();
  text.release();
  // The buffer stays allocated (a cleared string keeps its capacity): its old
  // bytes must be zeros now.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(held[i], '\0') << i;
}

}  // namespace
}  // namespace chengyu
