// The sealed file format: round trips under each protection, both ways with
// the independent Python reader and writer, every way a read can fail told
// apart, the read limits checked before anything is derived, and the keys a
// conversion carries.
#include "sealed_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cipher.h"
#include "fake_machine_binding.h"
#include "fake_random_source.h"
#include "sealed_reference.h"

namespace chengyu::testing {
namespace {

// 密码 in GBK, then enough to be a password that encryption accepts.
const std::string PASSWORD = "\xC3\xDC\xC2\xEB-0123456789";
// Five fields joined by the record separator, the last of them PASSWORD, so the record carries the
// password it was sealed with.
const std::string RECORD = "default notes***{***}**\xD5\xE6***{***}**\xBC\xD9***{***}**title***{***}**" + PASSWORD;
const std::string NOTES = "a category's notes";
// The machine twin's name for this computer, as the Python reader is told it.
const std::string COMPUTER = "this-computer";

// The files here are written at a cheap cost, to keep the tests quick; the
// Python reader opens one written at the cost the program writes with.
constexpr KdfCost TEST_COST{64, 1, 1};

struct Protection {
  const char* name;
  std::uint8_t flags;
};
// Each round-trip test walks all three, with the name as its SCOPED_TRACE label, so a failure
// tells which protection it came from.
constexpr Protection PROTECTIONS[] = {
    {"password", PROTECT_PASSWORD},
    {"bound", PROTECT_MACHINE},
    {"password and bound", PROTECT_PASSWORD | PROTECT_MACHINE},
};

// Views a key id's raw bytes as a string_view, so two ids are compared byte by byte.
std::string_view bytesOf(const KeyId& id) { return {reinterpret_cast<const char*>(id.data()), id.size()}; }

class SealedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array rather than
    // a string literal.
    char pattern[] = "/tmp/sealed-file-XXXXXX";
    // An ASSERT in SetUp stops the test before anything is written if no folder could be made.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // Removes the folder together with every file save() put in it.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A new notebook: its key ring, dat.dll and one category file.
  struct Notebook {
    KeyRing ring;
    std::string record, notes;
  };
  // ASSERT cannot be used in a function that returns a value, hence EXPECT on the ring; the ring
  // holds PASSWORD and no carried keys ({}), and both files are sealed under it with the shared
  // random source.
  Notebook makeNotebook(std::uint8_t flags, const KdfCost& cost = TEST_COST) {
    Notebook notebook;
    EXPECT_EQ(makeKeyRing(flags, PASSWORD, {}, machine, random, notebook.ring, cost), RingMade::Made);
    notebook.record = sealFile(SealedKind::Record, RECORD, notebook.ring, random);
    notebook.notes = sealFile(SealedKind::CategoryNotes, NOTES, notebook.ring, random);
    return notebook;
  }

  // Overwrites any earlier file of that name, so dat.dll can be saved again call after call; the
  // full path it returns goes straight into the reader's arguments.
  std::string save(const std::string& name, std::string_view bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string load(const std::string& name) {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    // Reads the whole file; a file that is not there reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // What the Python reader makes of a record file (and a notes file).
  ReferenceRun pythonOpens(std::string_view record, std::string_view notes = {}) {
    std::vector<std::string> args = {"open", save("dat.dll", record)};
    // Empty notes mean no notes file: the reader is given dat.dll alone and prints the record.
    if (!notes.empty()) args.push_back(save("notes.dll", notes));
    // Password and machine are passed every time, whatever the protection; the password goes as
    // hex so its non-ASCII bytes survive the command line.
    args.insert(args.end(), {"--password", toHex(PASSWORD), "--machine", COMPUTER});
    return runSealedReference(args);
  }

  // Named COMPUTER, the same name the Python reader is given, so both sides agree on which
  // computer the files are bound to.
  FakeMachineBinding machine{COMPUTER};
  // Shared by every seal in a test; its failFrom and requests members let a test make random
  // requests fail from a given count on.
  FakeRandomSource random;
  std::string folder_;
};

TEST_F(SealedFileTest, RoundTripsUnderEveryProtection) {
  for (const Protection& protection : PROTECTIONS) {
    SCOPED_TRACE(protection.name);
    const Notebook notebook = makeNotebook(protection.flags);
    EXPECT_TRUE(isSealed(notebook.record));
    EXPECT_TRUE(isSealed(notebook.notes));
    EXPECT_EQ(notebook.record.find(NOTES), std::string::npos);

    const HeaderRead read = readSealedHeader(notebook.record);
    ASSERT_EQ(read.status, SealedStatus::Opened);
    EXPECT_EQ(read.header.kind, SealedKind::Record);
    EXPECT_EQ(read.header.flags, protection.flags);
    EXPECT_EQ(read.header.keyId, notebook.ring.current().id);
    // Only a header with the password flag records a cost; a machine-only header holds the default
    // KdfCost.
    EXPECT_EQ(read.header.cost, (protection.flags & PROTECT_PASSWORD) ? TEST_COST : KdfCost{});
    // The key block has one slot id for each id in the ring, in the ring's order.
    EXPECT_EQ(read.header.slotIds, notebook.ring.ids());

    // The record file alone yields the ring; the notes file is then opened with that ring, not
    // with the password.
    Unlocked unlocked = unlockKeyRing(notebook.record, PASSWORD, machine);
    ASSERT_EQ(unlocked.status, SealedStatus::Opened);
    EXPECT_EQ(unlocked.record, RECORD);
    EXPECT_EQ(openSealedFile(notebook.notes, SealedKind::CategoryNotes, unlocked.ring).plain, NOTES);

    // Empty notes are sealed too, and read back empty.
    const std::string empty = sealFile(SealedKind::CategoryNotes, "", unlocked.ring, random);
    const OpenedFile opened = openSealedFile(empty, SealedKind::CategoryNotes, unlocked.ring);
    EXPECT_EQ(opened.status, SealedStatus::Opened);
    EXPECT_EQ(opened.plain, "");

    // dat.dll written again from the unlocked ring keeps its key block: the
    // password (and this machine) still open it.
    const std::string again = sealFile(SealedKind::Record, "edited", unlocked.ring, random);
    // Sealed with no password or machine passed, yet the password and this machine open it.
    EXPECT_EQ(unlockKeyRing(again, PASSWORD, machine).record, "edited");
  }
}

TEST_F(SealedFileTest, PythonOpensWhatWeWrite) {
  for (const Protection& protection : PROTECTIONS) {
    SCOPED_TRACE(protection.name);
    // The program's own cost where it matters: with the password alone.
    const KdfCost cost = protection.flags == PROTECT_PASSWORD ? WRITE_COST : TEST_COST;
    const Notebook notebook = makeNotebook(protection.flags, cost);
    // Given only dat.dll the reader prints the record as hex; given notes.dll too, it prints the
    // notes.
    EXPECT_EQ(pythonOpens(notebook.record).out, toHex(RECORD));
    EXPECT_EQ(pythonOpens(notebook.record, notebook.notes).out, toHex(NOTES));
  }
}

TEST_F(SealedFileTest, WeOpenWhatPythonWrites) {
  for (const Protection& protection : PROTECTIONS) {
    SCOPED_TRACE(protection.name);
    // The cost goes as "memory,passes,lanes", here "64,1,1".
    std::vector<std::string> args = {"write", folder_, "--record", toHex(RECORD), "--notes", toHex(NOTES), "--cost",
                                     std::to_string(TEST_COST.memoryKiB) + "," + std::to_string(TEST_COST.passes) +
                                         "," + std::to_string(TEST_COST.lanes)};
    // --password and --bind follow the flags, so the reader writes under exactly this protection.
    if (protection.flags & PROTECT_PASSWORD) args.insert(args.end(), {"--password", toHex(PASSWORD)});
    if (protection.flags & PROTECT_MACHINE) args.insert(args.end(), {"--bind", COMPUTER});
    const ReferenceRun wrote = runSealedReference(args);
    // On a nonzero exit the reader's output is printed with the failure.
    ASSERT_EQ(wrote.status, 0) << wrote.out;

    Unlocked unlocked = unlockKeyRing(load("dat.dll"), PASSWORD, machine);
    ASSERT_EQ(unlocked.status, SealedStatus::Opened);
    EXPECT_EQ(unlocked.record, RECORD);
    const OpenedFile notes = openSealedFile(load("notes.dll"), SealedKind::CategoryNotes, unlocked.ring);
    EXPECT_EQ(notes.status, SealedStatus::Opened);
    EXPECT_EQ(notes.plain, NOTES);
  }
}

// Changes one byte, and with `checksum` writes the header's checksum anew,
// as a deliberate change would.
std::string changed(std::string bytes, std::size_t at, char to, bool checksum = false) {
  bytes[at] = to;
  if (checksum) {
    // The length is read back from the header itself, so the changed byte must leave that field
    // readable.
    const std::uint32_t length = readSealedHeader(bytes).header.length;
    // The checksum covers the header up to its last four bytes, where it is stored low byte first:
    // for a 100-byte header, bytes 0 to 95 are summed and the CRC goes into bytes 96 to 99.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), length - 4);
    for (int i = 0; i < 4; ++i) bytes[length - 4 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
  }
  return bytes;
}

TEST_F(SealedFileTest, EveryFailureIsToldApartAndGivesNoNotes) {
  const Notebook notebook = makeNotebook(PROTECT_PASSWORD | PROTECT_MACHINE);
  const Notebook other = makeNotebook(PROTECT_PASSWORD | PROTECT_MACHINE);
  const std::string& record = notebook.record;
  const std::string& notes = notebook.notes;
  // The body, starting with its nonce, begins right at headerLength, which places the header and
  // body cases below.
  const std::size_t headerLength = readSealedHeader(record).header.length;
  const std::size_t notesHeader = readSealedHeader(notes).header.length;
  // Flips the lowest bit of one byte and leaves the checksum as it was.
  const auto flip = [](const std::string& bytes, std::size_t at) {
    return changed(bytes, at, static_cast<char>(bytes[at] ^ 0x01));
  };
  FakeMachineBinding elsewhere("another-computer");
  // Stands for a machine service that cannot be reached at all, unlike elsewhere, which answers
  // under another name.
  FakeMachineBinding unavailable;
  unavailable.unavailable = true;

  struct Case {
    const char* what;
    std::string bytes;
    SealedStatus status;
    // Defaults: the right password, this computer, no Python check; only cases naming a word also
    // run the reader, which must print that same word.
    std::string password = PASSWORD;
    MachineBinding* machine = nullptr;  // null: this computer
    const char* python = nullptr;       // what the Python reader says too
  } records[] = {
      {"the wrong password", record, SealedStatus::WrongPassword, "another password", nullptr, "wrong-password"},
      {"another computer", record, SealedStatus::OtherMachine, PASSWORD, &elsewhere},
      {"the machine service unreachable", record, SealedStatus::Unavailable, PASSWORD, &unavailable},
      {"a key id byte changed", flip(record, 12), SealedStatus::DamagedHeader, PASSWORD, nullptr, "damaged-header"},
      {"a slot byte changed", flip(record, headerLength - 10), SealedStatus::DamagedHeader},
      {"the checksum changed", flip(record, headerLength - 1), SealedStatus::DamagedHeader},
      {"the header's length changed", flip(record, 28), SealedStatus::DamagedHeader},
      {"the kind changed (checksum fixed)", changed(record, 9, 2, true), SealedStatus::DamagedHeader},
      {"an unknown flag (checksum fixed)", changed(record, 10, 7, true), SealedStatus::DamagedHeader},
      {"a nonce byte changed", flip(record, headerLength), SealedStatus::DamagedBody, PASSWORD, nullptr,
       "damaged-body"},
      {"a ciphertext byte changed", flip(record, record.size() - 20), SealedStatus::DamagedBody},
      {"a tag byte changed", flip(record, record.size() - 1), SealedStatus::DamagedBody},
      {"cut inside the body", record.substr(0, headerLength + 27), SealedStatus::DamagedBody},
      {"cut inside the header", record.substr(0, headerLength - 1), SealedStatus::DamagedHeader},
      {"version 2", changed(record, 8, 2), SealedStatus::UnknownVersion, PASSWORD, nullptr, "unknown-version"},
      {"an empty file", "", SealedStatus::DamagedHeader},
      {"a DES file", seal(RECORD, "q:\\"), SealedStatus::NotSealed, PASSWORD, nullptr, "not-sealed"},
  };
  for (Case& c : records) {
    // A null machine in the case means the fixture's own machine.
    const Unlocked unlocked = unlockKeyRing(c.bytes, c.password, c.machine ? *c.machine : machine);
    EXPECT_EQ(unlocked.status, c.status) << c.what;
    // No failure leaves a partial result: the record and the ring both stay empty.
    EXPECT_TRUE(unlocked.record.empty() && unlocked.ring.empty()) << c.what;
    if (c.python) {
      // Each run overwrites dat.dll with the case's bytes.
      std::vector<std::string> args = {"open", save("dat.dll", c.bytes), "--password", toHex(c.password),
                                       "--machine", COMPUTER};
      EXPECT_EQ(runSealedReference(args).out, c.python) << c.what;
    }
  }

  // The intact record's ring serves every notes case, so only the notes bytes differ between them.
  const Unlocked unlocked = unlockKeyRing(record, PASSWORD, machine);
  // Another notebook's key id is not in this ring, hence UnknownKey; a record given where notes
  // are expected fails on the kind in its header.
  const Case files[] = {
      {"a header byte changed", flip(notes, 20), SealedStatus::DamagedHeader},
      {"a body byte changed", flip(notes, notesHeader + 14), SealedStatus::DamagedBody},
      {"another notebook's file", other.notes, SealedStatus::UnknownKey},
      {"a record where notes belong", record, SealedStatus::DamagedHeader},
      {"an empty file", "", SealedStatus::DamagedHeader},
  };
  for (const Case& c : files) {
    const OpenedFile opened = openSealedFile(c.bytes, SealedKind::CategoryNotes, unlocked.ring);
    EXPECT_EQ(opened.status, c.status) << c.what;
    // A failed open returns no plaintext.
    EXPECT_EQ(opened.plain, "") << c.what;
  }
}

TEST_F(SealedFileTest, CostsOutsideTheReadLimitsAreRefusedBeforeAnythingIsDerived) {
  const Notebook notebook = makeNotebook(PROTECT_PASSWORD | PROTECT_MACHINE);
  // The cost as the header holds it, with its checksum made right again.
  const auto withCost = [&](KdfCost cost) {
    std::string bytes = notebook.record;
    // Written as little-endian 32-bit words at offsets 32, 36 and 40: 64 KiB becomes 40 00 00 00
    // in bytes 32 to 35.
    const std::uint32_t fields[] = {cost.memoryKiB, cost.passes, cost.lanes};
    for (std::size_t f = 0; f < 3; ++f) {
      for (std::size_t i = 0; i < 4; ++i) bytes[32 + 4 * f + i] = static_cast<char>(fields[f] >> (8 * i));
    }
    // Byte 0 is written back unchanged, only so that changed() recomputes the checksum over the
    // new cost.
    return changed(bytes, 0, bytes[0], true);
  };
  // One value out of range per entry: memory over the most or at 0xFFFFFFFF; 15 KiB for two lanes,
  // one under the 8 × 2 = 16 that the limit case below keeps to per lane; passes 0 or over the
  // most; lanes 0 or over the most.
  const KdfCost refused[] = {
      {MOST_KDF_MEMORY_KIB + 1, 3, 1}, {0xFFFFFFFF, 3, 1}, {15, 1, 2}, {64, 0, 1},
      {64, MOST_KDF_PASSES + 1, 1},    {64, 3, 0},         {64, 3, MOST_KDF_LANES + 1},
  };
  for (const KdfCost& cost : refused) {
    // Reset for each cost, so each case's count starts from zero.
    machine.unprotects = 0;
    EXPECT_EQ(unlockKeyRing(withCost(cost), PASSWORD, machine).status, SealedStatus::DamagedHeader)
        << cost.memoryKiB << " KiB, " << cost.passes << " passes, " << cost.lanes << " lanes";
    // The machine's layer comes before the derivation: not even it was asked.
    EXPECT_EQ(machine.unprotects, 0);
  }
  // At the limits the header is sound: the other cost derives another key.
  machine.unprotects = 0;
  // The least memory for the most lanes at one pass is accepted, but it is not the cost the ring
  // was made at, so the derived key fails as a wrong password.
  EXPECT_EQ(unlockKeyRing(withCost({8 * MOST_KDF_LANES, 1, MOST_KDF_LANES}), PASSWORD, machine).status,
            SealedStatus::WrongPassword);
  // The machine's layer was asked, so the header was taken as sound.
  EXPECT_GT(machine.unprotects, 0);
}

TEST_F(SealedFileTest, NoRandomBytesNoFileAndEveryWriteTakesAFreshNonce) {
  KeyRing ring;
  // failFrom = 0 makes the very first random request fail, so no ring is made and it is left
  // empty.
  random.failFrom = 0;
  EXPECT_EQ(makeKeyRing(PROTECT_MACHINE, "", {}, machine, random, ring), RingMade::NoRandomBytes);
  EXPECT_TRUE(ring.empty());

  // With failFrom cleared, random requests no longer fail.
  random.failFrom.reset();
  ASSERT_EQ(makeKeyRing(PROTECT_MACHINE, "", {}, machine, random, ring), RingMade::Made);
  const std::string first = sealFile(SealedKind::CategoryNotes, NOTES, ring, random);
  const std::string second = sealFile(SealedKind::CategoryNotes, NOTES, ring, random);
  const std::size_t header = readSealedHeader(first).header.length;
  // The nonce sits right after the header, NONCE_SIZE bytes long; two seals of the same notes
  // under the same ring must draw different ones.
  EXPECT_NE(first.substr(header, NONCE_SIZE), second.substr(header, NONCE_SIZE));

  // Failing from the current request count fails the next request; sealFile then returns an empty
  // string instead of a file, for either kind.
  random.failFrom = random.requests;
  EXPECT_EQ(sealFile(SealedKind::CategoryNotes, NOTES, ring, random), "");
  EXPECT_EQ(sealFile(SealedKind::Record, RECORD, ring, random), "");
}

TEST_F(SealedFileTest, AConversionCarriesTheOldKeyUntilItIsDropped) {
  const Notebook old = makeNotebook(PROTECT_PASSWORD);
  const std::string newPassword = "a new password, at last";
  KeyRing ring;
  // The new ring takes both protections and a new password, and carries the old ring's current key
  // as a one-element span.
  ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD | PROTECT_MACHINE, newPassword, {&old.ring.current(), 1}, machine, random,
                        ring, TEST_COST),
            RingMade::Made);
  const std::string record = sealFile(SealedKind::Record, RECORD, ring, random);

  // Under the new protection only: the old password opens nothing.
  EXPECT_EQ(unlockKeyRing(record, PASSWORD, machine).status, SealedStatus::WrongPassword);
  Unlocked unlocked = unlockKeyRing(record, newPassword, machine);
  ASSERT_EQ(unlocked.status, SealedStatus::Opened);
  // The new ring has its own current key; its ids are that key plus the carried one.
  EXPECT_NE(unlocked.ring.current().id, old.ring.current().id);
  EXPECT_EQ(unlocked.ring.ids().size(), 2u);
  // The old notes still open because their key id is among the carried ones.
  EXPECT_EQ(openSealedFile(old.notes, SealedKind::CategoryNotes, unlocked.ring).plain, NOTES);
  // The independent reader finds the carried key in the new file too.
  std::vector<std::string> args = {"open",     save("dat.dll", record), save("notes.dll", old.notes),
                                   "--password", toHex(newPassword),     "--machine",
                                   COMPUTER};
  EXPECT_EQ(runSealedReference(args).out, toHex(NOTES));

  // Dropping the current key is refused; dropping the carried one succeeds.
  EXPECT_FALSE(unlocked.ring.drop(unlocked.ring.current().id));
  EXPECT_TRUE(unlocked.ring.drop(old.ring.current().id));
  // Sealed after the drop, the record's key block holds the current key only.
  const std::string after = sealFile(SealedKind::Record, RECORD, unlocked.ring, random);
  const Unlocked reread = unlockKeyRing(after, newPassword, machine);
  ASSERT_EQ(reread.status, SealedStatus::Opened);
  EXPECT_EQ(reread.ring.ids(), std::vector<KeyId>{unlocked.ring.current().id});
  // With the carried key gone, the old notes' key id is unknown to the ring.
  EXPECT_EQ(openSealedFile(old.notes, SealedKind::CategoryNotes, reread.ring).status, SealedStatus::UnknownKey);
  // The header names the ring's current key as the key the file is sealed under.
  EXPECT_EQ(bytesOf(reread.ring.current().id), bytesOf(readSealedHeader(after).header.keyId));
}

}  // namespace
}  // namespace chengyu::testing
