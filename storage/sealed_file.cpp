/*
 * Reads, writes and checks the sealed container whose layout sealed_file.h sets out. parse checks
 * a header without any key; the record kind alone carries the key block, which parseKeyBlock
 * checks. makeKeyRing and unlockKeyRing fill a KeyRing with data keys and their wrapped slots
 * through KeyRingAccess, the class KeyRing befriends. sealFile writes headerFor's bytes, then an
 * AES-GCM body under the ring's current key, with the whole header as associated data.
 * openSealedFile parses again and finds the body's key in the ring, so unlockKeyRing must fill a
 * ring before any other file can be opened.
 */
#include "sealed_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace chengyu {
namespace {

// Magic 8, version, kind, flags, reserved, key id 16, header length 4.
constexpr std::size_t FIXED_HEADER_SIZE = 32;
// The CRC-32 takes the last four header bytes, so the smallest header, one without a key block, is
// 36 bytes.
constexpr std::size_t CHECKSUM_SIZE = 4;
constexpr std::size_t SMALLEST_HEADER = FIXED_HEADER_SIZE + CHECKSUM_SIZE;
// Caps that parse and parseKeyBlock enforce before allocating or deriving anything from what a
// file claims.
constexpr std::uint32_t MOST_HEADER_SIZE = 64 * 1024;
constexpr std::uint32_t MOST_WRAPPED_SIZE = 4 * 1024;
constexpr std::size_t MOST_SLOTS = 4;
// A slot wrapped by the password alone: nonce, the key enciphered, tag.
constexpr std::size_t PASSWORD_WRAPPED_SIZE = NONCE_SIZE + KEY_SIZE + TAG_SIZE;
// Bytes a body adds to the plain text: a nonce in front and a tag after the ciphertext.
constexpr std::size_t BODY_OVERHEAD = NONCE_SIZE + TAG_SIZE;

// zlib's CRC-32 (reflected, polynomial 0xEDB88320), by a table of bytes.
constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Shifts out one bit at a time; the reflected form consumes each byte from its low bit.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  // For "123456789" this gives the standard check value 0xCBF43926.
  for (const char byte : bytes) c = CRC_TABLE[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putU32(std::string& out, std::uint32_t value) {
  // Little-endian: 0x12345678 goes out as the bytes 78 56 34 12.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Reads the four bytes from the highest down, the inverse of putU32; the caller makes sure at +
  // 4 fits.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

template <std::size_t N>
std::string_view viewOf(const std::array<unsigned char, N>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), N};
}

template <std::size_t N>
void copyInto(std::array<unsigned char, N>& to, std::string_view from) {
  // Copies exactly N bytes, so every caller first makes sure `from` holds at least N.
  std::memcpy(to.data(), from.data(), N);
}

// Takes bytes from the front of a view; any take past the end fails it.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  std::string_view take(std::size_t size) {
    // Written as a subtraction so that a huge size read from the file cannot overflow at_ + size.
    if (!ok_ || size > bytes_.size() - at_) {
      ok_ = false;
      // Once failed, every later take, u32 and u8 gives empty or zero, so a parser may read a
      // whole run and check ok() once.
      return {};
    }
    const std::string_view taken = bytes_.substr(at_, size);
    at_ += size;
    return taken;
  }
  std::uint32_t u32() {
    const std::string_view taken = take(4);
    return ok_ ? getU32(taken, 0) : 0;
  }
  std::uint8_t u8() {
    const std::string_view taken = take(1);
    return ok_ ? static_cast<std::uint8_t>(taken[0]) : 0;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

struct Parsed {
  // Stays DamagedHeader until parse reaches its last step, so each early return reports damage
  // unless it sets another status.
  SealedStatus status = SealedStatus::DamagedHeader;
  SealedHeader header;
  std::vector<std::string_view> wrapped;  // per slot, in header order
};

bool isZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// The key block of a record: cost, salt, slots, up to the checksum.
bool parseKeyBlock(std::string_view block, Parsed& parsed) {
  SealedHeader& header = parsed.header;
  Cursor cursor(block);
  header.cost.memoryKiB = cursor.u32();
  header.cost.passes = cursor.u32();
  header.cost.lanes = cursor.u32();
  const std::string_view salt = cursor.take(SALT_SIZE);
  const std::uint8_t count = cursor.u8();
  // A block with no slot, or with more than the ring can hold, is refused before anything is
  // copied.
  if (!cursor.ok() || count < 1 || count > MOST_SLOTS) return false;
  // Safe only after the ok() check: a failed take gives an empty view.
  copyInto(header.salt, salt);
  if (header.flags & PROTECT_PASSWORD) {
    if (!withinReadLimits(header.cost)) return false;
  } else if (header.cost != KdfCost{} || !isZero(salt)) {
    return false;
  }
  for (std::uint8_t i = 0; i < count; ++i) {
    KeyId id{};
    const std::string_view idBytes = cursor.take(KEY_ID_SIZE);
    const std::uint32_t size = cursor.u32();
    const std::string_view wrapped = cursor.take(size);
    // The id, size and slot are all taken before this check, relying on the cursor giving empty
    // views and zero once it has failed.
    if (!cursor.ok() || size == 0 || size > MOST_WRAPPED_SIZE) return false;
    // Without the machine, the password's wrapping is all there is: its size is known.
    if (header.flags == PROTECT_PASSWORD && size != PASSWORD_WRAPPED_SIZE) return false;
    copyInto(id, idBytes);
    // Repeated ids are refused, matching the check makeKeyRing makes before writing.
    if (std::find(header.slotIds.begin(), header.slotIds.end(), id) != header.slotIds.end()) return false;
    header.slotIds.push_back(id);
    parsed.wrapped.push_back(wrapped);
  }
  // The body's own key is among the slots.
  return cursor.atEnd() &&
         std::find(header.slotIds.begin(), header.slotIds.end(), header.keyId) != header.slotIds.end();
}

Parsed parse(std::string_view bytes) {
  Parsed parsed;
  SealedHeader& header = parsed.header;
  if (bytes.empty()) return parsed;  // a sealed file is never empty
  if (!isSealed(bytes)) {
    parsed.status = SealedStatus::NotSealed;
    return parsed;
  }
  // The magic alone, with no version byte after it, counts as a damaged header.
  if (bytes.size() <= SEALED_MAGIC.size()) return parsed;
  header.version = static_cast<std::uint8_t>(bytes[SEALED_MAGIC.size()]);
  if (header.version != SEALED_VERSION) {
    parsed.status = SealedStatus::UnknownVersion;
    return parsed;
  }
  if (bytes.size() < SMALLEST_HEADER) return parsed;
  // The fixed layout puts the magic at 0 to 7, version at 8, kind 9, flags 10, reserved 11, key id
  // 12 to 27, and length at 28 to 31.
  header.length = getU32(bytes, 28);
  // The length must fit inside the file, so bytes.size() - length cannot wrap later in
  // openSealedFile.
  if (header.length < SMALLEST_HEADER || header.length > MOST_HEADER_SIZE || header.length > bytes.size()) {
    return parsed;
  }
  const std::string_view covered = bytes.substr(0, header.length - CHECKSUM_SIZE);
  // The checksum is taken before any field after the version is trusted; it covers every header
  // byte before itself.
  if (crc32(covered) != getU32(bytes, header.length - CHECKSUM_SIZE)) return parsed;

  const auto kind = static_cast<std::uint8_t>(bytes[9]);
  header.flags = static_cast<std::uint8_t>(bytes[10]);
  const auto reserved = static_cast<std::uint8_t>(bytes[11]);
  copyInto(header.keyId, bytes.substr(12, KEY_ID_SIZE));
  // At least one protection must be set and no unknown bit: 0x03 passes, 0x00 and 0x04 fail.
  const bool knownFlags = header.flags != 0 && (header.flags & ~(PROTECT_PASSWORD | PROTECT_MACHINE)) == 0;
  if (kind < 1 || kind > 3 || !knownFlags || reserved != 0) return parsed;
  header.kind = static_cast<SealedKind>(kind);
  const std::string_view block = covered.substr(FIXED_HEADER_SIZE);
  // A notes or damaged-copy header has no key block, so its length must be exactly 36.
  if (header.kind == SealedKind::Record ? !parseKeyBlock(block, parsed) : !block.empty()) return parsed;
  parsed.status = SealedStatus::Opened;
  return parsed;
}

// The header of a file of `kind` sealed under the ring's current key.
std::string headerFor(SealedKind kind, const KeyRing& ring, const std::vector<KeyId>& ids, const KdfCost& cost,
                      std::string_view salt, const std::vector<std::string_view>& wrapped) {
  std::string header(SEALED_MAGIC);
  header.push_back(static_cast<char>(SEALED_VERSION));
  header.push_back(static_cast<char>(kind));
  // The ring's flags become the file's flags, so every file written under one ring shows one
  // protection.
  header.push_back(static_cast<char>(ring.flags()));
  header.push_back('\0');
  header.append(viewOf(ring.current().id));
  // A placeholder, patched in place once the header's full size is known.
  putU32(header, 0);  // the length, set below
  if (kind == SealedKind::Record) {
    putU32(header, cost.memoryKiB);
    putU32(header, cost.passes);
    putU32(header, cost.lanes);
    header.append(salt);
    // Fits in a byte because a ring holds at most MOST_SLOTS keys; ids and wrapped run in step,
    // one entry per slot.
    header.push_back(static_cast<char>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      header.append(viewOf(ids[i]));
      putU32(header, static_cast<std::uint32_t>(wrapped[i].size()));
      header.append(wrapped[i]);
    }
  }
  const auto length = static_cast<std::uint32_t>(header.size() + CHECKSUM_SIZE);
  // Counts the checksum yet to be appended: a header without a key block records 36 here.
  for (int i = 0; i < 4; ++i) header[28 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
  // The CRC is computed after the length is patched, so it covers the length too.
  putU32(header, crc32(header));
  return header;
}

}  // namespace

// Gives sealFile and the ring's makers what the ring keeps to itself.
class KeyRingAccess {
 public:
  static const auto& slots(const KeyRing& ring) { return ring.slots_; }
  static const KdfCost& cost(const KeyRing& ring) { return ring.cost_; }
  static const auto& salt(const KeyRing& ring) { return ring.salt_; }
  static void set(KeyRing& ring, std::uint8_t flags, const KdfCost& cost, std::string_view salt) {
    // Clears first, so old keys are wiped before the new flags, cost and salt go in.
    ring.clear();
    ring.flags_ = flags;
    ring.cost_ = cost;
    copyInto(ring.salt_, salt);
  }
  static void add(KeyRing& ring, const DataKey& key, std::string wrapped) {
    ring.keys_.push_back(key);
    ring.slots_.push_back({key.id, std::move(wrapped)});
  }
};

bool withinReadLimits(const KdfCost& cost) {
  // WRITE_COST (65536 KiB, 3 passes, 1 lane) passes; 8 KiB with 2 lanes fails, since two lanes
  // need at least 16.
  return cost.lanes >= 1 && cost.lanes <= MOST_KDF_LANES && cost.passes >= 1 && cost.passes <= MOST_KDF_PASSES &&
         cost.memoryKiB >= 8 * cost.lanes && cost.memoryKiB <= MOST_KDF_MEMORY_KIB;
}

bool isSealed(std::string_view bytes) { return bytes.starts_with(SEALED_MAGIC); }

HeaderRead readSealedHeader(std::string_view bytes) {
  Parsed parsed = parse(bytes);
  return {parsed.status, std::move(parsed.header)};
}

const DataKey* KeyRing::find(const KeyId& id) const {
  for (const DataKey& key : keys_) {
    if (key.id == id) return &key;
  }
  return nullptr;
}

std::vector<KeyId> KeyRing::ids() const {
  std::vector<KeyId> ids;
  for (const DataKey& key : keys_) ids.push_back(key.id);
  return ids;
}

bool KeyRing::drop(const KeyId& id) {
  // Starts at 1 so the current key, always first, is never dropped; keys_ and slots_ share
  // indexes, so both lose the same entry.
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    if (keys_[i].id != id) continue;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

void KeyRing::clear() {
  keys_.clear();  // each key wipes itself
  slots_.clear();
  flags_ = 0;
  cost_ = {};
  salt_.fill(0);
}

RingMade makeKeyRing(std::uint8_t flags, std::string_view password, std::span<const DataKey> carried,
                     MachineBinding& machine, RandomSource& random, KeyRing& ring, const KdfCost& cost,
                     const DataKey* current) {
  // Cleared first so that every failing return leaves the ring empty; the new ring is built in
  // `made` and moved in only when complete.
  ring.clear();
  // carried.size() + 1 counts the current key too, so at most MOST_SLOTS - 1 keys can be carried.
  if (flags == 0 || (flags & ~(PROTECT_PASSWORD | PROTECT_MACHINE)) != 0 || carried.size() + 1 > MOST_SLOTS ||
      !withinReadLimits(cost)) {
    return RingMade::Failed;
  }
  std::vector<DataKey> keys(1);
  if (current) {
    keys[0] = *current;
  } else if (!random.fill(keys[0].id) || !random.fill(keys[0].key.bytes)) {
    return RingMade::NoRandomBytes;
  }
  keys.insert(keys.end(), carried.begin(), carried.end());
  // A reader refuses a block with two slots of one id.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (keys[i].id == keys[j].id) return RingMade::Failed;
    }
  }

  const bool byPassword = flags & PROTECT_PASSWORD;
  std::array<unsigned char, SALT_SIZE> salt{};
  SecretKey passwordKey;
  if (byPassword) {
    if (!random.fill(salt)) return RingMade::NoRandomBytes;
    // One salt and one derivation serve all slots; each slot gets its own nonce below.
    if (!deriveKey(password, salt, cost, passwordKey)) return RingMade::Failed;
  }
  KeyRing made;
  // Without a password the cost is zero and the salt stays zero, which parseKeyBlock demands.
  KeyRingAccess::set(made, flags, byPassword ? cost : KdfCost{}, viewOf(salt));
  for (const DataKey& key : keys) {
    std::string inner;  // the key as the machine protects it: secret when bare
    if (byPassword) {
      std::array<unsigned char, NONCE_SIZE> nonce{};
      if (!random.fill(nonce)) return RingMade::NoRandomBytes;
      inner.append(viewOf(nonce));
      // The key id is the associated data, so a slot moved under another id fails to open; inner
      // becomes nonce, ciphertext and tag, PASSWORD_WRAPPED_SIZE bytes.
      if (!sealAesGcm(passwordKey, nonce, viewOf(key.id), viewOf(key.key.bytes), inner)) return RingMade::Failed;
    } else {
      inner.append(viewOf(key.key.bytes));
    }
    std::optional<std::string> wrapped;
    if (flags & PROTECT_MACHINE) {
      wrapped = machine.protect(inner, viewOf(key.id));
      // With a password inner holds only the wrapped key, without one the bare key; either way it
      // is wiped once the machine has it.
      wipe(inner);
      if (!wrapped || wrapped->empty() || wrapped->size() > MOST_WRAPPED_SIZE) return RingMade::MachineRefused;
    } else {
      wrapped = std::move(inner);
    }
    KeyRingAccess::add(made, key, std::move(*wrapped));
  }
  ring = std::move(made);
  return RingMade::Made;
}

Unlocked unlockKeyRing(std::string_view bytes, std::string_view password, MachineBinding& machine) {
  Unlocked result;
  const Parsed parsed = parse(bytes);
  const SealedHeader& header = parsed.header;
  result.status = parsed.status;
  if (parsed.status != SealedStatus::Opened) return result;
  // From here on, a return that sets no status reports a damaged header.
  result.status = SealedStatus::DamagedHeader;
  if (header.kind != SealedKind::Record) return result;

  // The machine's layer is the outer one: a refusal is known before any
  // derivation.
  std::vector<std::string> inner(parsed.wrapped.size());
  struct WipeAll {
    std::vector<std::string>& strings;
    // Wipes every unwrapped slot on every return, early or late.
    ~WipeAll() {
      for (auto& s : strings) wipe(s);
    }
  } wipeInner{inner};
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (!(header.flags & PROTECT_MACHINE)) {
      inner[i].assign(parsed.wrapped[i]);
      continue;
    }
    switch (machine.unprotect(parsed.wrapped[i], viewOf(header.slotIds[i]), inner[i])) {
      case MachineBinding::Unprotected::Opened: break;
      case MachineBinding::Unprotected::Refused: result.status = SealedStatus::OtherMachine; return result;
      case MachineBinding::Unprotected::Unavailable: result.status = SealedStatus::Unavailable; return result;
    }
  }

  // The body's key is the current one: it goes first (parseKeyBlock made
  // sure it is among the slots).
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < header.slotIds.size(); ++i) {
    if (header.slotIds[i] == header.keyId) {
      // The body's slot goes to the front and the others keep their order, so the rebuilt ring has
      // the current key first, as keys_ requires.
      order.insert(order.begin(), i);
    } else {
      order.push_back(i);
    }
  }
  // No key is ever wrapped under an empty password (a new one needs at least
  // ten bytes), and the derivation refuses one: it is simply wrong.
  if ((header.flags & PROTECT_PASSWORD) && password.empty()) {
    result.status = SealedStatus::WrongPassword;
    return result;
  }
  SecretKey passwordKey;
  // A derivation that fails tells nothing about the password, so it reports Unavailable rather
  // than WrongPassword.
  if ((header.flags & PROTECT_PASSWORD) && !deriveKey(password, header.salt, header.cost, passwordKey)) {
    result.status = SealedStatus::Unavailable;
    return result;
  }
  KeyRing ring;
  KeyRingAccess::set(ring, header.flags, header.cost, viewOf(header.salt));
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::size_t i = order[n];
    DataKey key;
    key.id = header.slotIds[i];
    if (header.flags & PROTECT_PASSWORD) {
      std::string opened;
      const std::string_view slot = inner[i];
      const bool open =
          slot.size() == PASSWORD_WRAPPED_SIZE &&
          openAesGcm(passwordKey,
                     std::span<const unsigned char, NONCE_SIZE>(reinterpret_cast<const unsigned char*>(slot.data()),
                                                                NONCE_SIZE),
                     viewOf(key.id), slot.substr(NONCE_SIZE), opened);
      if (!open) {
        // One derivation opens every slot or none: a slot alone failing is damage.
        result.status = n == 0 ? SealedStatus::WrongPassword : SealedStatus::DamagedHeader;
        return result;
      }
      copyInto(key.key.bytes, opened);
      wipe(opened);
    } else {
      // Without a password each slot is the bare key, so any other size is a damaged header.
      if (inner[i].size() != KEY_SIZE) return result;
      copyInto(key.key.bytes, inner[i]);
    }
    // Keeps the file's wrapped slot as it is, so dat.dll can be written again without deriving.
    KeyRingAccess::add(ring, key, std::string(parsed.wrapped[i]));
  }
  // Opening the body proves the unwrapped current key right; only then are ring and record handed
  // out.
  OpenedFile body = openSealedFile(bytes, SealedKind::Record, ring);
  result.status = body.status;
  if (body.status != SealedStatus::Opened) return result;
  result.record.swap(body.plain);
  result.ring = std::move(ring);
  return result;
}

std::string sealFile(SealedKind kind, std::string_view plain, const KeyRing& ring, RandomSource& random) {
  if (ring.empty()) return {};
  std::vector<KeyId> ids;
  std::vector<std::string_view> wrapped;
  for (const auto& slot : KeyRingAccess::slots(ring)) {
    ids.push_back(slot.id);
    wrapped.push_back(slot.wrapped);
  }
  std::string sealed =
      headerFor(kind, ring, ids, KeyRingAccess::cost(ring), viewOf(KeyRingAccess::salt(ring)), wrapped);
  const std::size_t headerSize = sealed.size();
  std::array<unsigned char, NONCE_SIZE> nonce{};
  if (!random.fill(nonce)) return {};
  sealed.reserve(headerSize + BODY_OVERHEAD + plain.size());
  sealed.append(viewOf(nonce));
  // A separate copy of the header, so the associated data is not read from the string the cipher
  // appends to.
  const std::string header = sealed.substr(0, headerSize);
  // The whole header, checksum included, is associated data: any change to it makes the tag fail.
  if (!sealAesGcm(ring.current().key, nonce, header, plain, sealed)) return {};
  return sealed;
}

OpenedFile openSealedFile(std::string_view bytes, SealedKind expected, const KeyRing& ring) {
  OpenedFile result;
  const Parsed parsed = parse(bytes);
  result.status = parsed.status;
  if (parsed.status != SealedStatus::Opened) return result;
  const SealedHeader& header = parsed.header;
  if (header.kind != expected) {
    result.status = SealedStatus::DamagedHeader;
    return result;
  }
  // Safe because parse made sure the length is no more than the file's size; a body too short for
  // nonce and tag is damage.
  if (bytes.size() - header.length < BODY_OVERHEAD) {
    result.status = SealedStatus::DamagedBody;
    return result;
  }
  const DataKey* key = ring.find(header.keyId);
  if (!key) {
    result.status = SealedStatus::UnknownKey;
    return result;
  }
  const std::string_view body = bytes.substr(header.length);
  const std::span<const unsigned char, NONCE_SIZE> nonce(reinterpret_cast<const unsigned char*>(body.data()),
                                                         NONCE_SIZE);
  // The associated data is the first H bytes, the same ones sealFile fed in.
  const bool open = openAesGcm(key->key, nonce, bytes.substr(0, header.length), body.substr(NONCE_SIZE), result.plain);
  result.status = open ? SealedStatus::Opened : SealedStatus::DamagedBody;
  return result;
}

}  // namespace chengyu
