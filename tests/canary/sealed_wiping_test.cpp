// The sealed files' secrets: the password, the key derived from it, the data
// key and the notes. Making a key ring, sealing, unlocking, opening and
// dropping a key may free no block that still holds one of them, whether
// our code or libgcrypt (through its allocation handlers) allocated it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crypto.h"
#include "fake_machine_binding.h"
#include "fake_random_source.h"
#include "freed_memory_scan.h"
#include "sealed_file.h"

namespace chengyu::testing {
namespace {

constexpr std::string_view PASSWORD = "Sk3!canary-password";
constexpr std::string_view NOTES = "canary notes: the bank's PIN is 4711";
constexpr KdfCost COST{64, 1, 1};

std::string_view bytesOf(const SecretKey& key) { return {reinterpret_cast<const char*>(key.bytes.data()), KEY_SIZE}; }

TEST(SealedWiping, NoStepFreesABlockStillHoldingASecret) {
  ASSERT_TRUE(startCrypto());
  // The new ring's first random bytes: its key id, data key and salt.
  FakeRandomSource scripted;
  scripted.script.resize(KEY_ID_SIZE + KEY_SIZE + SALT_SIZE);
  for (std::size_t i = 0; i < scripted.script.size(); ++i) scripted.script[i] = static_cast<unsigned char>(0xA0 + i);
  SecretKey dataKey, passwordKey;
  std::copy_n(scripted.script.begin() + KEY_ID_SIZE, KEY_SIZE, dataKey.bytes.begin());
  std::array<unsigned char, SALT_SIZE> salt{};
  std::copy_n(scripted.script.begin() + KEY_ID_SIZE + KEY_SIZE, SALT_SIZE, salt.begin());
  ASSERT_TRUE(deriveKey(PASSWORD, salt, COST, passwordKey));

  canary::watch(0, "the password", PASSWORD);
  canary::watch(1, "the derived key", bytesOf(passwordKey));
  canary::watch(2, "the data key", bytesOf(dataKey));
  canary::watch(3, "the notes", NOTES);
  {
    FakeMachineBinding machine;
    FakeRandomSource random;
    KeyRing old, ring;
    ASSERT_EQ(makeKeyRing(PROTECT_MACHINE, "", {}, machine, random, old), RingMade::Made);
    // A conversion's ring: the new key, and the old one carried.
    ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD | PROTECT_MACHINE, PASSWORD, {&old.current(), 1}, machine, scripted, ring,
                          COST),
              RingMade::Made);
    std::string record;
    record.reserve(NOTES.size() + 300);  // a block of its own, past any short-string buffer
    record.append(NOTES).append(300, 'x');
    const std::string sealed = sealFile(SealedKind::Record, record, ring, random);
    wipe(record);
    Unlocked unlocked = unlockKeyRing(sealed, PASSWORD, machine);
    ASSERT_EQ(unlocked.status, SealedStatus::Opened);
    EXPECT_TRUE(unlocked.record.starts_with(NOTES));
    const OpenedFile opened = openSealedFile(sealed, SealedKind::Record, unlocked.ring);
    EXPECT_TRUE(opened.plain.starts_with(NOTES));
    EXPECT_TRUE(unlocked.ring.drop(old.current().id));
  }
  for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(canary::freedHolding(slot), 0) << "slot " << slot;
  canary::stopWatching();
}

}  // namespace
}  // namespace chengyu::testing
