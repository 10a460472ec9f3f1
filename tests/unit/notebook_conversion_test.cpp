// Changing a notebook's protection: cut short after every single step, every
// note of every file still reads with what dat.dll holds plus the password,
// and the next login finishes the change; a file that cannot be converted is
// named, keeps its key and never stops the rest.
#include "notebook_conversion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "atomic_file.h"
#include "cipher.h"
#include "fake_machine_binding.h"
#include "fake_random_source.h"
#include "memory_file_system.h"

namespace chengyu::testing {
namespace {

const std::string INC = "run\\inc";
const std::string BAK = "run\\bak";
const std::string DATA = INC + "\\dat.dll";
const std::string DES_KEY = "q:\\";
const std::string OLD_PASSWORD = "old password 0123";
const std::string NEW_PASSWORD = "\xD0\xC2\xC3\xDC\xC2\xEB new 0123";  // 新密码 in GBK
constexpr KdfCost TEST_COST{8, 1, 1};  // the least Argon2 takes: quick under the sanitizers

std::string recordWith(std::string_view notes, std::string_view password) {
  std::string record(notes);
  for (std::string_view field : {"\xD5\xE6", "\xBC\xD9", "title"}) record.append("***{***}**").append(field);
  return record.append("***{***}**").append(password);
}

// Every file of the notebook but dat.dll, with its kind and its plain bytes.
struct Expected {
  SealedKind kind;
  std::string plain;
};
const std::map<std::string, Expected> FILES = {
    {INC + "\\\xB9\xA4\xD7\xF7.dll", {SealedKind::CategoryNotes, "work notes \xB9\xA4\xD7\xF7"}},  // 工作
    {INC + "\\empty.dll", {SealedKind::CategoryNotes, ""}},
    {INC + "\\big.dll", {SealedKind::CategoryNotes, std::string(5000, 'b')}},
    {BAK + "\\Save_20240305_070809", {SealedKind::Record, recordWith("older default notes", OLD_PASSWORD)}},
    {BAK + "\\Damaged_20240305_070810", {SealedKind::DamagedCopy, "\x01\x02 not a record"}},
    {BAK + "\\\xB7\xD6\xC0\xE0\\\xB9\xA4\xD7\xF7\\Save_20240305_070811", {SealedKind::CategoryNotes, "older work"}},
    {BAK + "\\\xB7\xD6\xC0\xE0\\big\\Save_20240305_070812", {SealedKind::CategoryNotes, "older big"}},
    {BAK + "\\\xB7\xD6\xC0\xE0\\big\\Save_20240305_070812_02", {SealedKind::CategoryNotes, "old big"}},
};
const std::string OLD_RECORD = recordWith("default notes", OLD_PASSWORD);
const std::string NEW_RECORD = recordWith("default notes", NEW_PASSWORD);

struct Change {
  const char* name;
  std::uint8_t from, to;  // the protections; 0: DES files
};
constexpr Change CHANGES[] = {
    {"turning on", 0, PROTECT_PASSWORD},
    {"changing the password", PROTECT_PASSWORD, PROTECT_PASSWORD},
    {"changing the password and binding", PROTECT_PASSWORD, PROTECT_PASSWORD | PROTECT_MACHINE},
    {"turning off", PROTECT_PASSWORD | PROTECT_MACHINE, 0},
};

class NotebookConversionTest : public ::testing::Test {
 protected:
  FakeMachineBinding machine;
  FakeRandomSource random;
  MemoryFileSystem disk;
  NotebookSeal notebook{DES_KEY};
  KeyRing& ring = notebook.ring();  // the notebook's, as the program holds it after the login

  void SetUp() override { notebook.attach(random, machine); }

  // A notebook of every kind of file, in the form `flags` gives it.
  void makeNotebook(std::uint8_t flags) {
    disk.makeFolders(INC);
    disk.makeFolders(BAK);
    disk.files[INC + "\\config.ini"] = "[type]\r\n\xB9\xA4\xD7\xF7=\xB9\xA4\xD7\xF7\r\nempty=empty\r\nbig=big\r\n";
    if (flags == 0) {
      disk.files[DATA] = seal(OLD_RECORD, DES_KEY);
      for (const auto& [path, file] : FILES) {
        disk.files[path] = file.kind == SealedKind::DamagedCopy ? file.plain : seal(file.plain, DES_KEY);
      }
      return;
    }
    ASSERT_EQ(makeKeyRing(flags, OLD_PASSWORD, {}, machine, random, ring, TEST_COST), RingMade::Made);
    disk.files[DATA] = sealFile(SealedKind::Record, OLD_RECORD, ring, random);
    for (const auto& [path, file] : FILES) disk.files[path] = sealFile(file.kind, file.plain, ring, random);
  }

  NotebookConversion conversion() { return {disk, notebook, INC, BAK}; }

  // Logs in as the program does: the ring from dat.dll and the password, or
  // none over DES files. Checks that the record reads as `record`.
  void logIn(std::string_view password, const std::string& record) {
    const std::string& bytes = disk.files.at(DATA);
    notebook.unprotect();
    if (!isSealed(bytes)) {
      EXPECT_EQ(unseal(bytes, DES_KEY), record);
      return;
    }
    Unlocked unlocked = unlockKeyRing(bytes, password, machine);
    ASSERT_EQ(unlocked.status, SealedStatus::Opened);
    EXPECT_EQ(unlocked.record, record);
    notebook.protect(std::move(unlocked.ring));
  }

  // Every note of every file reads with the ring (or the DES key).
  void expectEveryFileReads(const std::string& when) {
    for (const auto& [path, file] : FILES) {
      SCOPED_TRACE(when + ": " + path);
      const std::string& bytes = disk.files.at(path);
      const bool sealedCopy = isSealed(bytes) && (file.kind != SealedKind::DamagedCopy ||
                                                  readSealedHeader(bytes).header.kind == SealedKind::DamagedCopy);
      if (!sealedCopy) {
        EXPECT_EQ(file.kind == SealedKind::DamagedCopy || bytes.empty() ? bytes : unseal(bytes, DES_KEY), file.plain);
        continue;
      }
      const OpenedFile opened = openSealedFile(bytes, file.kind, ring);
      EXPECT_EQ(opened.status, SealedStatus::Opened);
      EXPECT_EQ(opened.plain, file.plain);
    }
    for (const auto& [path, bytes] : disk.files) EXPECT_FALSE(path.ends_with(".~tmp")) << when << ": " << path;
  }

  // The change is complete: under the new protection every file is sealed
  // under the one key dat.dll holds, none a DES file; turned off, every
  // file is a DES file again.
  void expectComplete(const Change& change) {
    logIn(NEW_PASSWORD, NEW_RECORD);
    expectEveryFileReads("complete");
    if (change.to == 0) {
      EXPECT_TRUE(ring.empty());
      for (const auto& [path, file] : FILES) EXPECT_FALSE(isSealed(disk.files.at(path))) << path;
      return;
    }
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(ring.flags(), change.to);
    EXPECT_EQ(ring.ids().size(), 1u);
    EXPECT_FALSE(conversionPending(ring));
    for (const auto& [path, file] : FILES) {
      const HeaderRead header = readSealedHeader(disk.files.at(path));
      ASSERT_EQ(header.status, SealedStatus::Opened) << path;
      EXPECT_TRUE(header.header.keyId == ring.current().id) << path;
      // A copy of dat.dll restored by hand opens with the password alone.
      if (file.kind == SealedKind::Record) {
        EXPECT_EQ(unlockKeyRing(disk.files.at(path), NEW_PASSWORD, machine).status, SealedStatus::Opened);
      }
    }
  }

  // Runs a conversion to its end; false if it did not start.
  static void runToEnd(NotebookConversion& running) {
    for (int guard = 0; guard < 1000 && running.step() == NotebookConversion::Step::Working; ++guard) {
    }
    ASSERT_TRUE(running.finished());
  }
};

TEST_F(NotebookConversionTest, CutAfterAnyStepEveryNoteReadsAndTheNextLoginFinishesIt) {
  for (const Change& change : CHANGES) {
    SCOPED_TRACE(change.name);
    // The whole run first, to learn how many steps it takes.
    makeNotebook(change.from);
    const WipedFiles before = disk.files;
    std::size_t steps = 0;
    {
      NotebookConversion running = conversion();
      ASSERT_EQ(running.start(change.to, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
      while (running.step() == NotebookConversion::Step::Working) ++steps;
      EXPECT_TRUE(running.complete());
      EXPECT_TRUE(running.unconverted().empty());
      EXPECT_EQ(running.done(), FILES.size());
      EXPECT_EQ(running.total(), FILES.size());
      EXPECT_EQ(running.decrypting(), change.to == 0);
      EXPECT_EQ(running.converted(), FILES.size());  // each once: the last pass only reads
    }
    expectComplete(change);

    // Cut after start alone, after each step, and after the last.
    for (std::size_t cut = 1; cut <= steps + 2; ++cut) {
      const std::string when = std::string(change.name) + ", cut after step " + std::to_string(cut);
      SCOPED_TRACE(when);
      disk.files = before;
      ring.clear();
      if (change.from != 0) logIn(OLD_PASSWORD, OLD_RECORD);
      {
        NotebookConversion running = conversion();
        ASSERT_EQ(running.start(change.to, NEW_PASSWORD, NEW_RECORD, TEST_COST),
                  NotebookConversion::Started::Started);
        for (std::size_t step = 1; step < cut; ++step) running.step();
      }  // the program ends here: the ring in memory goes with it

      logIn(NEW_PASSWORD, NEW_RECORD);
      expectEveryFileReads(when);
      NotebookConversion resumed = conversion();
      if (resumed.resume()) runToEnd(resumed);
      EXPECT_TRUE(resumed.unconverted().empty());
      expectComplete(change);
    }
    disk.files.clear();
    ring.clear();
  }
}

TEST_F(NotebookConversionTest, AFileThatCannotBeConvertedIsNamedKeepsItsKeyAndIsDoneAtTheNextLogin) {
  const std::string held = INC + "\\big.dll";
  const std::string history = BAK + "\\\xB7\xD6\xC0\xE0\\big\\Save_20240305_070812";
  struct Case {
    const char* name;
    const Change& change;
    void (*fault)(MemoryFileSystem&, const std::string&);
  };
  const Case cases[] = {
      {"held by another program while changing the password", CHANGES[1],
       [](MemoryFileSystem& d, const std::string& path) { d.unreadable.insert(path); }},
      {"a full disk while turning on", CHANGES[0],
       [](MemoryFileSystem& d, const std::string& path) {
         d.failOn = path + std::string(TEMPORARY_SUFFIX);
         d.failCreate = true;
       }},
      {"a full disk while turning off", CHANGES[3],
       [](MemoryFileSystem& d, const std::string& path) {
         d.failOn = path + std::string(TEMPORARY_SUFFIX);
         d.failCreate = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    disk = MemoryFileSystem();
    ring.clear();
    makeNotebook(c.change.from);
    if (c.change.from != 0) logIn(OLD_PASSWORD, OLD_RECORD);
    const std::string heldBytes = disk.files.at(held);
    c.fault(disk, held);
    {
      NotebookConversion running = conversion();
      ASSERT_EQ(running.start(c.change.to, NEW_PASSWORD, NEW_RECORD, TEST_COST),
                NotebookConversion::Started::Started);
      runToEnd(running);
      EXPECT_EQ(running.unconverted(), std::vector<std::string>{held});
      EXPECT_FALSE(running.complete());
    }
    // The rest is done; the file is as it was, and dat.dll still opens it.
    EXPECT_EQ(disk.files.at(held), heldBytes);
    EXPECT_EQ(isSealed(disk.files.at(history)), c.change.to != 0);
    logIn(NEW_PASSWORD, NEW_RECORD);
    EXPECT_TRUE(conversionPending(ring));
    expectEveryFileReads("left");

    disk.unreadable.clear();
    disk.failCreate = false;
    NotebookConversion resumed = conversion();
    ASSERT_TRUE(resumed.resume());
    EXPECT_EQ(resumed.decrypting(), c.change.to == 0);
    runToEnd(resumed);
    EXPECT_TRUE(resumed.complete());
    EXPECT_EQ(resumed.converted(), 1u);
    expectComplete(c.change);
  }
}

TEST_F(NotebookConversionTest, FilesWrittenInTheOldFormBetweenStepsAreConvertedBeforeTheOldKeyGoes) {
  makeNotebook(PROTECT_PASSWORD);
  logIn(OLD_PASSWORD, OLD_RECORD);
  const std::string oldForm = disk.files.at(INC + "\\big.dll");
  NotebookConversion running = conversion();
  ASSERT_EQ(running.start(PROTECT_PASSWORD, NEW_PASSWORD, NEW_RECORD, TEST_COST),
            NotebookConversion::Started::Started);
  // Half way, a save keeps a history copy of a file in its old form, and a
  // file already converted is put back as it was (a restore by hand).
  for (std::size_t step = 0; step < 3 + FILES.size() / 2; ++step) running.step();
  const std::string copy = BAK + "\\\xB7\xD6\xC0\xE0\\big\\Save_20240305_080000";
  disk.files[copy] = oldForm;
  disk.files[INC + "\\big.dll"] = oldForm;
  runToEnd(running);
  EXPECT_TRUE(running.complete());

  logIn(NEW_PASSWORD, NEW_RECORD);
  EXPECT_EQ(ring.ids().size(), 1u);
  for (const std::string& path : {copy, INC + "\\big.dll"}) {
    EXPECT_EQ(openSealedFile(disk.files.at(path), SealedKind::CategoryNotes, ring).plain, std::string(5000, 'b'));
  }
}

// The seal writes what the change has reached: sealed from the start of
// turning on; on the way back, notes as DES files at once (a save after the
// last look at its file must not be sealed under a key about to go), and
// no protection once dat.dll is a DES file again.
TEST_F(NotebookConversionTest, TheSealFollowsTheChangeAndNotesSavedOnTheWayBackAreDesFiles) {
  makeNotebook(0);
  logIn(OLD_PASSWORD, OLD_RECORD);
  NotebookConversion on = conversion();
  ASSERT_EQ(on.start(PROTECT_PASSWORD, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
  EXPECT_EQ(notebook.protection(), PROTECT_PASSWORD);
  EXPECT_TRUE(isSealed(notebook.seal(SealedKind::CategoryNotes, "x").bytes));
  runToEnd(on);
  ASSERT_TRUE(on.complete());

  NotebookConversion off = conversion();
  ASSERT_EQ(off.start(0, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
  const std::string saved = "saved while turning off";
  const std::string big = INC + "\\big.dll";
  do {
    EXPECT_TRUE(notebook.isProtected());
    const SealedBytes notes = notebook.seal(SealedKind::CategoryNotes, saved);
    ASSERT_TRUE(notes.ok);
    EXPECT_FALSE(isSealed(notes.bytes));
    disk.files[big] = notes.bytes;
    EXPECT_TRUE(isSealed(notebook.seal(SealedKind::Record, NEW_RECORD).bytes));
  } while (off.step() == NotebookConversion::Step::Working);
  EXPECT_TRUE(off.complete());
  EXPECT_EQ(notebook.protection(), 0);
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(unseal(disk.files.at(big), DES_KEY), saved);
  EXPECT_EQ(unseal(disk.files.at(DATA), DES_KEY), NEW_RECORD);
}

// A copy made after the last pass listed its folder (a save's snapshot of
// dat.dll just before the end) is seen by another pass when the program
// says files were touched: turning off leaves no sealed copy behind.
TEST_F(NotebookConversionTest, FilesTouchedByOthersAreLookedAtAgainBeforeTheEnd) {
  makeNotebook(PROTECT_PASSWORD);
  logIn(OLD_PASSWORD, OLD_RECORD);
  std::size_t steps = 0;
  {
    NotebookConversion counted = conversion();
    ASSERT_EQ(counted.start(0, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
    while (counted.step() == NotebookConversion::Step::Working) ++steps;
  }
  makeNotebook(PROTECT_PASSWORD);
  logIn(OLD_PASSWORD, OLD_RECORD);
  NotebookConversion running = conversion();
  ASSERT_EQ(running.start(0, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
  for (std::size_t step = 0; step < steps; ++step) ASSERT_EQ(running.step(), NotebookConversion::Step::Working);
  const std::string copy = BAK + "\\Save_20240305_080000";
  disk.files[copy] = disk.files.at(DATA);  // still sealed, under the key about to go
  running.filesTouched();
  runToEnd(running);
  EXPECT_TRUE(running.complete());
  EXPECT_EQ(unseal(disk.files.at(copy), DES_KEY), NEW_RECORD);
  expectComplete(CHANGES[3]);
}

// A file another program holds is not waited for: it is named at the end,
// and no step pauses.
TEST_F(NotebookConversionTest, AHeldFileIsNamedWithoutWaiting) {
  makeNotebook(0);
  logIn(OLD_PASSWORD, OLD_RECORD);
  NotebookConversion running = conversion();
  ASSERT_EQ(running.start(PROTECT_PASSWORD, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
  disk.failOn = "big.dll";
  disk.replaceBusyTimes = 1000;
  runToEnd(running);
  EXPECT_EQ(disk.paused.count(), 0);
  EXPECT_EQ(running.unconverted(), std::vector<std::string>{INC + "\\big.dll"});
}

// Until a change to or from DES files has ended, an empty file is empty
// notes; after it, a sealed notebook's empty file is a damaged one.
TEST_F(NotebookConversionTest, AnEmptyFileIsEmptyNotesUntilTheChangeFromDesFilesEnds) {
  makeNotebook(0);
  logIn(OLD_PASSWORD, OLD_RECORD);
  NotebookConversion running = conversion();
  ASSERT_EQ(running.start(PROTECT_PASSWORD, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
  const OpenedFile during = notebook.open(SealedKind::CategoryNotes, "");
  EXPECT_EQ(during.status, SealedStatus::Opened);
  EXPECT_EQ(during.plain, "");
  runToEnd(running);
  ASSERT_TRUE(running.complete());
  EXPECT_NE(notebook.open(SealedKind::CategoryNotes, "").status, SealedStatus::Opened);
}

TEST_F(NotebookConversionTest, ALockBetweenStepsStopsItWhereItStandsAndTheNextLoginFinishesIt) {
  makeNotebook(PROTECT_PASSWORD);
  logIn(OLD_PASSWORD, OLD_RECORD);
  NotebookConversion running = conversion();
  ASSERT_EQ(running.start(0, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::Started);
  for (int step = 0; step < 6; ++step) running.step();
  ring.clear();  // the lock wipes every key
  EXPECT_EQ(running.step(), NotebookConversion::Step::Finished);
  EXPECT_FALSE(running.complete());

  logIn(NEW_PASSWORD, NEW_RECORD);
  expectEveryFileReads("locked");
  NotebookConversion resumed = conversion();
  ASSERT_TRUE(resumed.resume());
  runToEnd(resumed);
  expectComplete(CHANGES[3]);
}

TEST_F(NotebookConversionTest, NothingChangesWhenTheNewKeysCannotBeMadeOrDatDllCannotBeWritten) {
  makeNotebook(PROTECT_PASSWORD);
  logIn(OLD_PASSWORD, OLD_RECORD);
  const WipedFiles before = disk.files;
  const std::vector<KeyId> ids = ring.ids();

  random.failFrom = random.requests;
  EXPECT_EQ(conversion().start(PROTECT_PASSWORD, NEW_PASSWORD, NEW_RECORD, TEST_COST),
            NotebookConversion::Started::NoRandomBytes);
  random.failFrom.reset();
  machine.unavailable = true;
  EXPECT_EQ(conversion().start(PROTECT_MACHINE, NEW_PASSWORD, NEW_RECORD, TEST_COST),
            NotebookConversion::Started::MachineFailed);
  machine.unavailable = false;
  disk.failOn = DATA + std::string(TEMPORARY_SUFFIX);
  disk.failCreate = true;
  EXPECT_EQ(conversion().start(0, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::NotWritten);

  EXPECT_EQ(static_cast<const WipedFiles::Map&>(disk.files), static_cast<const WipedFiles::Map&>(before));
  EXPECT_EQ(ring.ids(), ids);
  EXPECT_FALSE(conversion().resume());

  ring.clear();
  EXPECT_EQ(conversion().start(0, NEW_PASSWORD, NEW_RECORD, TEST_COST), NotebookConversion::Started::NothingToDo);
}

}  // namespace
}  // namespace chengyu::testing
