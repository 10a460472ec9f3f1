// The primitives of the sealed files, through libgcrypt: AES-256-GCM and the
// Argon2id key derivation. Keys, derived keys and plain bytes stay in our own
// buffers and are wiped when they go; libgcrypt's contexts are closed as soon
// as each call is done, and every block libgcrypt allocates is wiped before
// it is freed (its allocation handlers are ours).
//
// libgcrypt's own random gatherer is never used: every random byte comes
// from the RandomSource port, and callers pass nonces and salts in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "wipe.h"

namespace chengyu {

inline constexpr std::size_t KEY_SIZE = 32;    // AES-256
inline constexpr std::size_t NONCE_SIZE = 12;  // GCM's 96-bit nonce
inline constexpr std::size_t TAG_SIZE = 16;    // GCM's full tag
inline constexpr std::size_t SALT_SIZE = 16;

// A 256-bit key, wiped when it goes. Copies are keys too: each wipes itself.
struct SecretKey {
  std::array<unsigned char, KEY_SIZE> bytes{};

  SecretKey() = default;
  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  ~SecretKey() { wipeBytes(bytes.data(), bytes.size()); }
};

// The cost of one Argon2id derivation.
struct KdfCost {
  std::uint32_t memoryKiB = 0;
  std::uint32_t passes = 0;
  std::uint32_t lanes = 0;

  friend bool operator==(const KdfCost&, const KdfCost&) = default;
};

// Initialises libgcrypt once (version check, our allocation handlers, no
// secure memory pool). Every call below does it first; the program's entry
// calls it at start so that the first login pays nothing for it. False when
// the library could not be initialised: then nothing can be sealed.
bool startCrypto();

// Argon2id (version 1.3) of `password` (its bytes as they are: GBK) with
// `salt` at `cost`, 32 bytes into `key`. False when it could not be computed
// (the memory could not be had, an empty password, a cost libgcrypt
// refuses): `key` is zeros. libgcrypt takes some costs Argon2 does not
// define (0 passes): the caller checks the cost against its limits first.
[[nodiscard]] bool deriveKey(std::string_view password, std::span<const unsigned char, SALT_SIZE> salt,
                             const KdfCost& cost, SecretKey& key);

// AES-256-GCM: appends the ciphertext of `plain` (as long as it) and the
// 16-byte tag to `out`, with `aad` authenticated beside it. The nonce must
// never have been used with this key before. False only when libgcrypt
// fails; `out` is then as it was.
[[nodiscard]] bool sealAesGcm(const SecretKey& key, std::span<const unsigned char, NONCE_SIZE> nonce,
                              std::string_view aad, std::string_view plain, std::string& out);

// Opens what sealAesGcm appended (ciphertext then tag) into `plain`, which
// is replaced. False when the tag does not hold (another key, another
// nonce or aad, any changed byte) or the input is shorter than a tag: `plain`
// is then empty, and no byte of the failed attempt is left in memory.
[[nodiscard]] bool openAesGcm(const SecretKey& key, std::span<const unsigned char, NONCE_SIZE> nonce,
                              std::string_view aad, std::string_view sealed, std::string& plain);

}  // namespace chengyu
