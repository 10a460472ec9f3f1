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
#include "../unit/main_window_harness.h"
#include "closing.h"
#include "main_form.h"
#include "sealed_file.h"

namespace chengyu::testing {
namespace {

constexpr std::string_view PASSWORD = "Sk3!canary-password";
constexpr std::string_view NOTES = "canary notes: the bank's PIN is 4711";
constexpr KdfCost COST{64, 1, 1};

std::string_view bytesOf(const SecretKey& key) { return {reinterpret_cast<const char*>(key.bytes.data()), KEY_SIZE}; }

// A new ring's first random bytes (its key id, data key and salt) scripted
// from `first` on, and so the keys it will hold, known before it is made.
struct ScriptedKeys {
  explicit ScriptedKeys(unsigned char first) {
    scripted.script.resize(KEY_ID_SIZE + KEY_SIZE + SALT_SIZE);
    for (std::size_t i = 0; i < scripted.script.size(); ++i) {
      scripted.script[i] = static_cast<unsigned char>(first + i);
    }
    std::copy_n(scripted.script.begin() + KEY_ID_SIZE, KEY_SIZE, dataKey.bytes.begin());
    std::array<unsigned char, SALT_SIZE> salt{};
    std::copy_n(scripted.script.begin() + KEY_ID_SIZE + KEY_SIZE, SALT_SIZE, salt.begin());
    derived = deriveKey(PASSWORD, salt, COST, passwordKey);
  }
  FakeRandomSource scripted;
  SecretKey dataKey, passwordKey;
  bool derived = false;
};

// Ctrl+L and the login again with the password the login's list holds, the
// notes back; the close and the exit.
void lockLogInAgainAndClose(TestedMainWindow& w) {
  EXPECT_EQ(w.app.onLockRequest(LockTrigger::Key, std::nullopt), LockStep::Done);
  EXPECT_TRUE(w.view.editor.starts_with(NOTES));
  ASSERT_TRUE(w.app.onClose());
  releaseAppState(w.state);
}

// No freed block held a watched secret; the watch ends.
void expectNoSecretFreed() {
  for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(canary::freedHolding(slot), 0) << "slot " << slot;
  canary::stopWatching();
}

TEST(SealedWiping, NoStepFreesABlockStillHoldingASecret) {
  ASSERT_TRUE(startCrypto());
  ScriptedKeys keys(0xA0);
  ASSERT_TRUE(keys.derived);
  FakeRandomSource& scripted = keys.scripted;
  const SecretKey &dataKey = keys.dataKey, &passwordKey = keys.passwordKey;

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
    ASSERT_EQ(
        makeKeyRing(PROTECT_PASSWORD | PROTECT_MACHINE, PASSWORD, {&old.current(), 1}, machine, scripted, ring, COST),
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
  expectNoSecretFreed();
}

// A run of the program over a password-sealed notebook: the login, a save of
// the default notes, Ctrl+L and the login again, the close and the exit.
TEST(SealedWiping, NoFreedBlockHoldsASecretAfterALoginASaveAndALock) {
  ASSERT_TRUE(startCrypto());
  ScriptedKeys keys(0x30);
  ASSERT_TRUE(keys.derived);
  FakeRandomSource& scripted = keys.scripted;
  const SecretKey &dataKey = keys.dataKey, &passwordKey = keys.passwordKey;

  canary::watch(0, "the password", PASSWORD.substr(1));
  canary::watch(1, "the derived key", bytesOf(passwordKey));
  canary::watch(2, "the data key", bytesOf(dataKey));
  canary::watch(3, "the notes", NOTES);
  {
    TestedMainWindow w;
    {
      NotebookSeal seal(KEY);
      seal.attach(scripted, w.machine);
      KeyRing ring;
      ASSERT_EQ(makeKeyRing(PROTECT_PASSWORD, PASSWORD, {}, w.machine, scripted, ring, COST), RingMade::Made);
      seal.protect(std::move(ring));
      StoreRecord record;
      record.content.reserve(NOTES.size() + 300);
      record.content.append(NOTES).append(300, 'x');
      record.password = PASSWORD;
      ASSERT_EQ(writeStoreRecord(w.files, DATA, record, seal), RecordWrite::Written);
    }
    w.app.onCreate();
    // Put in place, not copied: a temporary would go unwiped.
    w.login.typed.resize(1);
    w.login.typed[0].emplace(PASSWORD);
    ASSERT_TRUE(w.app.onFirstActivate());
    EXPECT_TRUE(w.view.editor.starts_with(NOTES));
    appendWiped(w.view.editor, " and more");
    w.app.onCommand(main_form::KEY_SAVE);
    lockLogInAgainAndClose(w);
  }
  expectNoSecretFreed();
}

// Password encryption turned on in the settings window over a notebook of
// DES files: the question, the key's derivation at the cost every file is
// written with, the conversion of every file in work ticks, Ctrl+L and the
// login with the new password, the close and the exit.
TEST(SealedWiping, NoFreedBlockHoldsASecretAfterTurningEncryptionOn) {
  ASSERT_TRUE(startCrypto());
  constexpr std::string_view OLD = "old-canary-password";
  constexpr std::string_view NEW = "Sk3!canary-new-password";
  // The change draws the key standing for the DES files first, then the new
  // ring's key id, data key and salt.
  std::vector<unsigned char> script(KEY_SIZE + KEY_ID_SIZE + KEY_SIZE + SALT_SIZE);
  for (std::size_t i = 0; i < script.size(); ++i) script[i] = static_cast<unsigned char>(0x60 + i);
  SecretKey dataKey, passwordKey;
  std::copy_n(script.begin() + KEY_SIZE + KEY_ID_SIZE, KEY_SIZE, dataKey.bytes.begin());
  std::array<unsigned char, SALT_SIZE> salt{};
  std::copy_n(script.end() - SALT_SIZE, SALT_SIZE, salt.begin());
  ASSERT_TRUE(deriveKey(NEW, salt, WRITE_COST, passwordKey));

  canary::watch(0, "the new password", NEW);
  canary::watch(1, "the derived key", bytesOf(passwordKey));
  canary::watch(2, "the data key", bytesOf(dataKey));
  canary::watch(3, "the notes", NOTES);
  {
    TestedMainWindow w;
    w.random.script = script;
    {
      StoreRecord record;
      record.content.reserve(NOTES.size() + 300);
      record.content.append(NOTES).append(300, 'x');
      record.password = OLD;
      w.storeRecord(record);
    }
    w.login.typed.resize(1);
    w.login.typed[0].emplace(OLD);
    w.app.onCreate();
    ASSERT_TRUE(w.app.onFirstActivate());
    w.dialogs.answers = {Answer::Yes};
    w.dialogs.settingsUser.push_back([&w, NEW, OLD](SettingsSession& user) {
      user.window.encrypt = true;
      user.window.typePasswords(OLD, NEW);
      user.clickSave();
      for (int tick = 0; tick < 100 && w.view.workTicking; ++tick) w.app.onWorkTick(std::nullopt);
    });
    w.app.onCommand(main_form::SETTINGS);
    ASSERT_FALSE(w.view.workTicking);
    ASSERT_EQ(w.state.seal.protection(), PROTECT_PASSWORD);
    ASSERT_EQ(w.state.seal.ring().current().key.bytes, dataKey.bytes);
    std::fill(w.random.script.begin(), w.random.script.end(), 0);  // the test's own copy of the key
    w.login.typed[0].emplace(NEW);  // in place of the old one, which no watch looks for
    lockLogInAgainAndClose(w);
  }
  expectNoSecretFreed();
}

}  // namespace
}  // namespace chengyu::testing
