// The sealed file format: a notebook's files while password encryption or
// the binding to this machine is on. docs/file-format.md describes it byte
// by byte; in short:
//
//   magic "\x89CYN\r\n\x1a\n", version 1, kind, protection flags, 0,
//   the id of the data key that seals the body,
//   the header's length H,
//   (main record only) the key block: Argon2id cost and salt, and one slot
//   per data key, each the key wrapped under the notebook's protection,
//   the CRC-32 of the header bytes before it,
//   then nonce, ciphertext, tag: AES-256-GCM under the data key, with all H
//   header bytes as associated data.
//
// The plain bytes are exactly those the DES seal takes: a record's joined
// text, a category's notes (empty notes too).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto.h"
#include "machine_binding.h"
#include "random_source.h"
#include "wipe.h"

namespace chengyu {

// Eight bytes no DES file starts with in practice (a chance of 2^-64): a byte
// with the high bit set, and CR LF, ^Z, LF, which a copy in text mode
// changes.
inline constexpr std::string_view SEALED_MAGIC = "\x89"
                                                 "CYN\r\n\x1a\n";
inline constexpr std::uint8_t SEALED_VERSION = 1;

enum class SealedKind : std::uint8_t {
  Record = 1,         // dat.dll and its bak\Save_ copies: holds the key slots
  CategoryNotes = 2,  // a category's file and its history copies
  DamagedCopy = 3,    // the bytes of a damaged file, kept as bak\Damaged_
};

// The protections, as the flags byte holds them; at least one is set.
inline constexpr std::uint8_t PROTECT_PASSWORD = 0x01;
inline constexpr std::uint8_t PROTECT_MACHINE = 0x02;

// The cost every file is written with, and the range a reader accepts
// before it derives anything: a changed header must not exhaust memory,
// least of all in the 32-bit program.
inline constexpr KdfCost WRITE_COST{64 * 1024, 3, 1};
inline constexpr std::uint32_t MOST_KDF_MEMORY_KIB = 256 * 1024;
inline constexpr std::uint32_t MOST_KDF_PASSES = 10;
inline constexpr std::uint32_t MOST_KDF_LANES = 4;
// Argon2 needs 8 KiB of memory per lane at the least.
bool withinReadLimits(const KdfCost& cost);

inline constexpr std::size_t KEY_ID_SIZE = 16;
using KeyId = std::array<unsigned char, KEY_ID_SIZE>;

// One data key of a notebook and its id (random, never derived from it).
struct DataKey {
  KeyId id{};
  SecretKey key;
};

// True when `bytes` begin with the magic: a sealed file (or a damaged one),
// never a DES file.
bool isSealed(std::string_view bytes);

// What reading a sealed file came to.
enum class SealedStatus {
  Opened,
  NotSealed,       // no magic: a DES file (the DES reader's road)
  UnknownVersion,  // the magic, then a version this program does not know
  DamagedHeader,   // checksum, structure or limits fail; or an empty file
  WrongPassword,   // no key slot opens under the password
  OtherMachine,    // this computer refuses the bound slots
  UnknownKey,      // the body's key is not in the key ring
  DamagedBody,     // the tag fails under the right key
  Unavailable,     // the cipher or the machine service could not run (no
                   // memory, no service): nothing is known about the file
};

// The header, as read without any key.
struct SealedHeader {
  std::uint8_t version = 0;
  SealedKind kind = SealedKind::Record;
  std::uint8_t flags = 0;
  KeyId keyId{};
  std::uint32_t length = 0;  // H: every header byte, checksum included
  // Main record only:
  KdfCost cost;  // all zero without PROTECT_PASSWORD
  std::array<unsigned char, SALT_SIZE> salt{};
  std::vector<KeyId> slotIds;
};

struct HeaderRead {
  SealedStatus status = SealedStatus::NotSealed;  // Opened when the header is sound
  SealedHeader header;
};

// Reads and checks the header (magic, version, checksum, structure, limits)
// and nothing else: no key is needed, nothing is derived.
HeaderRead readSealedHeader(std::string_view bytes);

// The data keys a notebook's files may be sealed with, each wrapped in the
// key block that dat.dll carries: the key that new writes use, and while a
// conversion runs the key(s) some files still need. Every key is wiped when
// the ring goes. The block is made once (one derivation) and written again
// unchanged with every dat.dll.
class KeyRing {
 public:
  KeyRing() = default;
  KeyRing(KeyRing&&) = default;
  KeyRing& operator=(KeyRing&&) = default;

  bool empty() const { return keys_.empty(); }
  std::uint8_t flags() const { return flags_; }
  // The key new writes use; the ring must not be empty.
  const DataKey& current() const { return keys_.front(); }
  // The key of `id`, or null.
  const DataKey* find(const KeyId& id) const;
  std::vector<KeyId> ids() const;

  // Lets go of a key no file needs any more, and of its slot, without
  // deriving anything. The current key is never dropped: false then, and
  // for an id the ring does not hold.
  bool drop(const KeyId& id);

  // Wipes every key.
  void clear();

 private:
  friend class KeyRingAccess;
  struct Slot {
    KeyId id{};
    std::string wrapped;  // opens only with the protection: not secret
  };
  std::uint8_t flags_ = 0;
  std::vector<DataKey> keys_;  // the current key first
  KdfCost cost_;
  std::array<unsigned char, SALT_SIZE> salt_{};
  std::vector<Slot> slots_;  // in the order keys_ has them
};

enum class RingMade {
  Made,
  NoRandomBytes,   // the system's generator gave none: nothing is made
  MachineRefused,  // the machine service would not protect a slot: nothing is made
  Failed,          // the derivation failed, or the request was unsound
};

// A new ring for the protection `flags`: a new random data key (the current
// one), followed by `carried` keys (a conversion's old ones), each wrapped
// under the new protection. With PROTECT_PASSWORD: one Argon2id derivation
// of `password` (GBK bytes) at `cost` with a fresh salt serves every slot;
// with PROTECT_MACHINE the machine protects each slot (around the
// password's wrapping when both are on). The program always writes at
// WRITE_COST; tests may save time with a cheaper cost within the limits.
// `current`, when given, is the key new writes use instead of a new random
// one (a conversion back to DES files keeps writing under a key it names).
RingMade makeKeyRing(std::uint8_t flags, std::string_view password, std::span<const DataKey> carried,
                     MachineBinding& machine, RandomSource& random, KeyRing& ring,
                     const KdfCost& cost = WRITE_COST, const DataKey* current = nullptr);

struct Unlocked {
  SealedStatus status = SealedStatus::DamagedHeader;
  KeyRing ring;        // filled when Opened
  std::string record;  // the record's plain bytes when Opened

  Unlocked() = default;
  Unlocked(Unlocked&&) = default;
  ~Unlocked() { wipe(record); }
};

// Opens a main record file (dat.dll or a Save_ copy) from the password and
// this machine: checks the header and the cost before deriving, unwraps
// every slot, and opens the body. The ring then holds every key and the
// file's key block, ready to write dat.dll again.
Unlocked unlockKeyRing(std::string_view bytes, std::string_view password, MachineBinding& machine);

// Seals `plain` as a file of `kind` under the ring's current key, with a
// fresh nonce; a record file carries the ring's key block. Empty when no
// nonce could be drawn or the cipher failed: then nothing may be written.
std::string sealFile(SealedKind kind, std::string_view plain, const KeyRing& ring, RandomSource& random);

struct OpenedFile {
  SealedStatus status = SealedStatus::DamagedHeader;
  std::string plain;  // when Opened; may be empty (empty notes)

  OpenedFile() = default;
  OpenedFile(OpenedFile&&) = default;
  ~OpenedFile() { wipe(plain); }
};

// Opens a sealed file of the kind `expected` with the key its header names,
// taken from `ring` (a record's own slots are not used: unlockKeyRing reads
// them). A file of another kind is a damaged header. An empty file is a
// damaged header too: a sealed file is never empty.
OpenedFile openSealedFile(std::string_view bytes, SealedKind expected, const KeyRing& ring);

}  // namespace chengyu
