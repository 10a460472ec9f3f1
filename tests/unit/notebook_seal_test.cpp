// The one road for sealing: DES byte for byte while no protection is on,
// sealed files under the ring's current key while one is; either read
// whatever is in force; the snapshot and damage rules on sealed files.
#include "notebook_seal.h"

#include <gtest/gtest.h>

#include <string>

#include "categories.h"
#include "cipher.h"
#include "fake_machine_binding.h"
#include "fake_random_source.h"
#include "fixed_clock.h"
#include "memory_file_system.h"
#include "snapshots.h"
#include "store_record.h"

namespace chengyu::testing {
namespace {

const std::string INC = "run\\inc";
const std::string DATA = INC + "\\dat.dll";
const std::string BAK = "run\\bak";
const std::string SNAPSHOT = BAK + "\\Save_20240305_070809";
const std::string DAMAGED_COPY = BAK + "\\Damaged_20240305_070809";
const std::string WORK_FILE = INC + "\\work.dll";
constexpr std::string_view KEY = "q:\\";
const std::string PASSWORD = "correct horse battery";
constexpr KdfCost TEST_COST{64, 1, 1};

StoreRecord recordWith(std::string_view notes) {
  StoreRecord record;
  record.content = notes;
  record.bindFlag = FALSE_TEXT;
  record.password = PASSWORD;
  return record;
}

class NotebookSealTest : public ::testing::Test {
 protected:
  // A seal with `flags` in force, over a new ring made at a cheap cost.
  NotebookSeal protectedSeal(std::uint8_t flags) {
    NotebookSeal seal(KEY);
    seal.attach(random, machine);
    KeyRing ring;
    EXPECT_EQ(makeKeyRing(flags, PASSWORD, {}, machine, random, ring, TEST_COST), RingMade::Made);
    seal.protect(std::move(ring));
    return seal;
  }
  // The header of the file at `path`, read without keys.
  SealedHeader headerAt(const std::string& path) {
    const HeaderRead read = readSealedHeader(files.files[path]);
    EXPECT_EQ(read.status, SealedStatus::Opened) << path;
    return read.header;
  }

  MemoryFileSystem files;
  FixedClock clock;
  FakeRandomSource random;
  FakeMachineBinding machine;
};

TEST_F(NotebookSealTest, WithNoProtectionOnEveryFileIsTheDesSealByteForByte) {
  const NotebookSeal seal(KEY);
  for (const std::string& plain : {std::string(), std::string("x"), std::string(5000, '\xB0')}) {
    for (const SealedKind kind : {SealedKind::Record, SealedKind::CategoryNotes, SealedKind::DamagedCopy}) {
      const SealedBytes sealed = seal.seal(kind, plain);
      EXPECT_TRUE(sealed.ok);
      EXPECT_EQ(sealed.bytes, chengyu::seal(plain, KEY));
    }
  }
  ASSERT_TRUE(writeCategoryFile(files, INC, "work", "", seal));
  EXPECT_EQ(files.files[WORK_FILE], "");  // empty notes stay an empty file
  ASSERT_EQ(writeStoreRecord(files, DATA, recordWith("notes"), seal), RecordWrite::Written);
  EXPECT_EQ(files.files[DATA], chengyu::seal(joinStoreRecord(recordWith("notes")), KEY));
  EXPECT_EQ(random.requests, 0);
}

TEST_F(NotebookSealTest, WhileProtectedEveryWriteIsASealedFileOfItsKindThatReadsBack) {
  for (const std::uint8_t flags :
       {PROTECT_PASSWORD, PROTECT_MACHINE, std::uint8_t(PROTECT_PASSWORD | PROTECT_MACHINE)}) {
    SCOPED_TRACE(int(flags));
    const NotebookSeal seal = protectedSeal(flags);
    ASSERT_EQ(writeStoreRecord(files, DATA, recordWith("default notes"), seal), RecordWrite::Written);
    ASSERT_TRUE(writeCategoryFile(files, INC, "work", "work notes", seal));
    ASSERT_TRUE(writeCategoryFile(files, INC, "empty", "", seal));
    const std::string files_[] = {DATA, WORK_FILE, INC + "\\empty.dll"};
    const SealedKind kinds[] = {SealedKind::Record, SealedKind::CategoryNotes, SealedKind::CategoryNotes};
    for (int i = 0; i < 3; ++i) {
      const SealedHeader header = headerAt(files_[i]);
      EXPECT_EQ(header.kind, kinds[i]);
      EXPECT_EQ(header.flags, flags);
      EXPECT_EQ(header.keyId, seal.ring().current().id);
      EXPECT_EQ(files.files[files_[i]].find("notes"), std::string::npos);
    }
    EXPECT_EQ(readStoreRecord(files, DATA, seal).front(), "default notes");
    EXPECT_EQ(loadCategoryFile(files, INC, "work", seal).notes, "work notes");
    const CategoryNotes empty = loadCategoryFile(files, INC, "empty", seal);
    EXPECT_EQ(empty.state, CategoryFileState::Read);
    EXPECT_EQ(empty.notes, "");
    // The record opens from the password alone, as at the next login.
    EXPECT_EQ(unlockKeyRing(files.files[DATA], PASSWORD, machine).status, SealedStatus::Opened);
  }
}

TEST_F(NotebookSealTest, ASaveOfTheRecordKeepsTheKeyBlockAndDerivesNothing) {
  const NotebookSeal seal = protectedSeal(PROTECT_PASSWORD | PROTECT_MACHINE);
  const int protects = machine.protects;
  ASSERT_EQ(writeStoreRecord(files, DATA, recordWith("first"), seal), RecordWrite::Written);
  const std::string first = files.files[DATA];
  ASSERT_EQ(writeStoreRecord(files, DATA, recordWith("first"), seal), RecordWrite::Written);
  const std::string second = files.files[DATA];
  const std::size_t headerSize = headerAt(DATA).length;
  EXPECT_EQ(first.substr(0, headerSize), second.substr(0, headerSize));
  EXPECT_NE(first.substr(headerSize, NONCE_SIZE), second.substr(headerSize, NONCE_SIZE));  // a fresh nonce each
  EXPECT_EQ(machine.protects, protects);
}

TEST_F(NotebookSealTest, EitherKindOfFileReadsWhateverIsInForce) {
  NotebookSeal seal = protectedSeal(PROTECT_PASSWORD);
  ASSERT_TRUE(writeCategoryFile(files, INC, "sealed", "sealed notes", seal));
  ASSERT_TRUE(writeCategoryFile(files, INC, "des", "des notes", NotebookSeal(KEY)));
  EXPECT_EQ(loadCategoryFile(files, INC, "des", seal).notes, "des notes");
  // Sealed files stay readable while their key is held, even with no
  // protection in force any more (a turning off not yet done); without the
  // key they are damaged, never empty notes.
  const NotebookSeal desOnly(KEY);
  const CategoryNotes unknown = loadCategoryFile(files, INC, "sealed", desOnly);
  EXPECT_EQ(unknown.state, CategoryFileState::Damaged);
  EXPECT_EQ(unknown.notes, "");
  EXPECT_EQ(loadCategoryFile(files, INC, "sealed", seal).notes, "sealed notes");
}

TEST_F(NotebookSealTest, AZeroByteFileIsEmptyNotesUnderDesAndDamagedWhileProtected) {
  files.files[WORK_FILE] = "";
  EXPECT_EQ(loadCategoryFile(files, INC, "work", NotebookSeal(KEY)).state, CategoryFileState::Read);
  EXPECT_EQ(loadCategoryFile(files, INC, "work", protectedSeal(PROTECT_MACHINE)).state, CategoryFileState::Damaged);
}

TEST_F(NotebookSealTest, WithoutItsKeysAProtectedSealWritesNothing) {
  NotebookSeal seal = protectedSeal(PROTECT_PASSWORD);
  seal.forgetKeys();
  EXPECT_TRUE(seal.isProtected());
  EXPECT_EQ(writeStoreRecord(files, DATA, recordWith("notes"), seal), RecordWrite::Failed);
  EXPECT_FALSE(writeCategoryFile(files, INC, "work", "notes", seal));
  // Nor without a nonce from the system's generator.
  NotebookSeal noNonce = protectedSeal(PROTECT_PASSWORD);
  random.failFrom = random.requests;
  EXPECT_FALSE(writeCategoryFile(files, INC, "work", "notes", noNonce));
  EXPECT_TRUE(files.files.empty());
}

TEST_F(NotebookSealTest, ASealedRecordIsNeverJudgedDamagedForWantOfItsKey) {
  const NotebookSeal seal = protectedSeal(PROTECT_PASSWORD);
  ASSERT_EQ(writeStoreRecord(files, DATA, recordWith("notes"), seal), RecordWrite::Written);
  const std::string sealed = files.files[DATA];
  // Neither DES nor another ring can read it: still a record, kept as Save_.
  const NotebookSeal others[] = {NotebookSeal(KEY), protectedSeal(PROTECT_PASSWORD)};
  for (const NotebookSeal& other : others) {
    files.files = {{DATA, sealed}};
    EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, other), SnapshotStatus::Taken);
    EXPECT_EQ(files.files[SNAPSHOT], sealed);
  }
}

TEST_F(NotebookSealTest, WhileProtectedADamagedRecordIsKeptSealedAsADamagedCopy) {
  const NotebookSeal seal = protectedSeal(PROTECT_PASSWORD);
  ASSERT_EQ(writeStoreRecord(files, DATA, recordWith("notes"), seal), RecordWrite::Written);
  std::string changedBody = files.files[DATA];
  changedBody.back() ^= 1;
  std::string changedHeader = files.files[DATA];
  changedHeader[9] ^= 1;  // the kind
  const std::string desRecord = chengyu::seal(joinStoreRecord(recordWith("des notes")), "other key");
  for (const std::string& damaged : {changedBody, changedHeader, std::string(), desRecord}) {
    files.files = {{DATA, damaged}};
    EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, seal), SnapshotStatus::Taken);
    ASSERT_EQ(files.files.count(SNAPSHOT), 0u);
    const OpenedFile kept = openSealedFile(files.files[DAMAGED_COPY], SealedKind::DamagedCopy, seal.ring());
    EXPECT_EQ(kept.status, SealedStatus::Opened);
    EXPECT_EQ(kept.plain, damaged);
  }
  // Under DES the damaged bytes are kept as they are, as always.
  files.files = {{DATA, desRecord}};
  EXPECT_EQ(takeSnapshot(files, clock, DATA, BAK, NotebookSeal(KEY)), SnapshotStatus::Taken);
  EXPECT_EQ(files.files[DAMAGED_COPY], desRecord);
}

}  // namespace
}  // namespace chengyu::testing
