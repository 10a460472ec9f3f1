// The sealed files' primitives: AES-256-GCM against the published answer and
// Argon2id against the independent Python reference, and the system's
// generator that feeds them.
#include "crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "random_source.h"
#include "sealed_reference.h"

namespace chengyu::testing {
namespace {

// Copies as many bytes as the key holds, so the hex must decode to at least that many.
SecretKey keyOf(std::string_view hex) {
  SecretKey key;
  const std::string bytes = fromHex(hex);
  std::memcpy(key.bytes.data(), bytes.data(), key.bytes.size());
  return key;
}

// The same for fixed-size arrays: exactly N bytes are copied from the decoded hex.
template <std::size_t N>
std::array<unsigned char, N> arrayOf(std::string_view hex) {
  std::array<unsigned char, N> array{};
  const std::string bytes = fromHex(hex);
  std::memcpy(array.data(), bytes.data(), N);
  return array;
}

// Test case 16 of the published GCM test vectors (AES-256, 96-bit IV, associated data).
constexpr std::string_view GCM_KEY = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
constexpr std::string_view GCM_NONCE = "cafebabefacedbaddecaf888";
constexpr std::string_view GCM_AAD = "feedfacedeadbeeffeedfacedeadbeefabaddad2";
constexpr std::string_view GCM_PLAIN =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
    "57ba637b39";
// The expected output is the ciphertext followed by the 16-byte tag, written apart on the last
// line; openAesGcm takes it back in this form.
constexpr std::string_view GCM_SEALED =
    "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0a"
    "bcc9f662"
    "76fc6ece0f4e1768cddf8853bb2d551b";

TEST(AesGcm, SealsAndOpensThePublishedAnswer) {
  const SecretKey key = keyOf(GCM_KEY);
  const auto nonce = arrayOf<NONCE_SIZE>(GCM_NONCE);
  // The output starts non-empty to show that sealAesGcm appends rather than replaces.
  std::string sealed = "kept";
  ASSERT_TRUE(sealAesGcm(key, nonce, fromHex(GCM_AAD), fromHex(GCM_PLAIN), sealed));
  EXPECT_EQ(toHex(sealed), toHex("kept") + std::string(GCM_SEALED));  // appended to what was there

  // Here the output starts non-empty to show that openAesGcm replaces what was there.
  std::string plain = "replaced";
  ASSERT_TRUE(openAesGcm(key, nonce, fromHex(GCM_AAD), fromHex(GCM_SEALED), plain));
  EXPECT_EQ(toHex(plain), GCM_PLAIN);
}

TEST(AesGcm, RefusesAnyChangeAndLeavesNothing) {
  const SecretKey key = keyOf(GCM_KEY);
  const auto nonce = arrayOf<NONCE_SIZE>(GCM_NONCE);
  const std::string sealed = fromHex(GCM_SEALED);
  const std::string aad = fromHex(GCM_AAD);
  std::string otherAad = aad;
  otherAad[0] ^= 1;
  // Each altered copy flips a single bit: byte 5 of the ciphertext, or the tag's last byte.
  std::string changedCipher = sealed, changedTag = sealed;
  changedCipher[5] ^= 0x80;
  changedTag.back() ^= 1;
  SecretKey otherKey = key;
  otherKey.bytes[31] ^= 1;
  auto otherNonce = nonce;
  otherNonce[0] ^= 1;

  struct Case {
    const char* what;
    const SecretKey& key;
    std::array<unsigned char, NONCE_SIZE> nonce;
    std::string aad, sealed;
  } cases[] = {
      {"another key", otherKey, nonce, aad, sealed},
      {"another nonce", key, otherNonce, aad, sealed},
      {"other associated data", key, nonce, otherAad, sealed},
      {"a changed ciphertext byte", key, nonce, aad, changedCipher},
      {"a changed tag byte", key, nonce, aad, changedTag},
      {"shorter than a tag", key, nonce, aad, sealed.substr(0, TAG_SIZE - 1)},
  };
  // Every case must be refused, and the output must be emptied rather than keep "held before".
  for (const Case& c : cases) {
    std::string plain = "held before";
    EXPECT_FALSE(openAesGcm(c.key, c.nonce, c.aad, c.sealed, plain)) << c.what;
    EXPECT_EQ(plain, "") << c.what;
  }
}

TEST(AesGcm, EmptyPlainBytesAreATagAlone) {
  const SecretKey key = keyOf(GCM_KEY);
  const auto nonce = arrayOf<NONCE_SIZE>(GCM_NONCE);
  std::string sealed;
  ASSERT_TRUE(sealAesGcm(key, nonce, "header", "", sealed));
  // With no plain bytes, the sealed output is the tag alone.
  EXPECT_EQ(sealed.size(), TAG_SIZE);
  std::string plain = "x";
  EXPECT_TRUE(openAesGcm(key, nonce, "header", sealed, plain));
  EXPECT_EQ(plain, "");
  // One changed character in the associated data is enough to make the tag fail.
  EXPECT_FALSE(openAesGcm(key, nonce, "headex", sealed, plain));
}

TEST(Argon2id, AgreesWithTheReference) {
  const auto salt = arrayOf<SALT_SIZE>("000102030405060708090a0b0c0d0e0f");
  struct Case {
    std::string password;
    KdfCost cost;
  } cases[] = {
      {"\xC3\xDC\xC2\xEB-secret", {64, 1, 1}},  // GBK bytes as they are
      {"p", {8, 1, 1}},                         // the smallest memory for one lane
      {"password", {65, 3, 2}},                 // memory not a multiple of the lanes' blocks
      {"password", {256, 2, 4}},
  };
  for (const Case& c : cases) {
    SecretKey key;
    // Memory is given in KiB and is streamed to the trace if derivation fails.
    ASSERT_TRUE(deriveKey(c.password, salt, c.cost, key)) << c.cost.memoryKiB;
    // The reference gets the same inputs, with the password and 16-byte salt in hex and the costs
    // in decimal; it answers with the key in hex.
    const ReferenceRun reference =
        runSealedReference({"argon2id", toHex(c.password), toHex({reinterpret_cast<const char*>(salt.data()), 16}),
                            std::to_string(c.cost.memoryKiB), std::to_string(c.cost.passes),
                            std::to_string(c.cost.lanes)});
    // A nonzero status means the reference itself failed; its output is shown to explain why.
    ASSERT_EQ(reference.status, 0) << reference.out;
    EXPECT_EQ(toHex({reinterpret_cast<const char*>(key.bytes.data()), KEY_SIZE}), reference.out)
        << c.cost.memoryKiB << " KiB, " << c.cost.passes << " passes, " << c.cost.lanes << " lanes";
  }
}

TEST(Argon2id, AnEmptyPasswordIsAFailureWithAZeroKey) {
  const auto salt = arrayOf<SALT_SIZE>("000102030405060708090a0b0c0d0e0f");
  SecretKey key;
  // The key is filled with 0xAA first, so the check below sees deriveKey zero it on failure.
  key.bytes.fill(0xAA);
  EXPECT_FALSE(deriveKey("", salt, {64, 1, 1}, key));
  EXPECT_EQ(key.bytes, SecretKey().bytes);
}

TEST(PlatformRandomSource, FillsEveryByteAndNeverRepeats) {
  const auto random = makePlatformRandomSource();
  std::array<unsigned char, 64> first{}, second{};
  ASSERT_TRUE(random->fill(first));
  ASSERT_TRUE(random->fill(second));
  // Two 64-byte fills that came out equal, or a first fill that came out all zero, would each be a
  // vanishingly unlikely result for working randomness.
  EXPECT_NE(first, second);
  EXPECT_NE(first, decltype(first){});
}

}  // namespace
}  // namespace chengyu::testing
