// Our DES against published known answers and against OpenSSL's libcrypto.
#include "des.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "openssl_des.h"

namespace chengyu {
namespace {

// Reads two hex digits per byte; a trailing single digit would be read as a byte of its own.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Copies the decoded bytes into the key; every table here gives 16 digits, eight bytes.
des::Key keyFromHex(const std::string& hex) {
  const std::string bytes = fromHex(hex);
  des::Key key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

// apply takes a count of 8-byte blocks, so bytes past the last whole block would be left
// unchanged. data is taken by value and returned transformed.
std::string run(const des::Key& key, std::string data, des::KeySchedule::Direction direction) {
  des::KeySchedule(key, direction).apply(reinterpret_cast<std::uint8_t*>(data.data()), data.size() / 8);
  return data;
}

struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published single-DES vectors: the all-zero key and block, the textbook
// example, and entries of the NBS variable-plaintext and variable-key tests.
constexpr KnownAnswer KNOWN_ANSWERS[] = {
    {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
};

TEST(Des, MatchesPublishedKnownAnswersBothWays) {
  for (const auto& v : KNOWN_ANSWERS) {
    SCOPED_TRACE(v.key);
    const des::Key key = keyFromHex(v.key);
    // Each vector is checked forward and back: the encryption gives the cipher and the decryption
    // returns the plain block.
    EXPECT_EQ(run(key, fromHex(v.plain), des::KeySchedule::Direction::Encrypt), fromHex(v.cipher));
    EXPECT_EQ(run(key, fromHex(v.cipher), des::KeySchedule::Direction::Decrypt), fromHex(v.plain));
  }
}

TEST(Des, MatchesOpenSslOnRandomKeysAndBlocks) {
  // The fixed seed makes every run draw the same keys and blocks, so a mismatch can be repeated by
  // its round number.
  std::mt19937_64 random(20261212);
  for (int round = 0; round < 500; ++round) {
    des::Key key;
    for (auto& b : key) b = static_cast<std::uint8_t>(random());
    // Lengths cycle through one to five blocks, so multi-block input is compared too.
    std::string data(8 * (1 + round % 5), '\0');
    for (auto& c : data) c = static_cast<char>(random());
    const std::string ours = run(key, data, des::KeySchedule::Direction::Encrypt);
    // opensslDesEcb encrypts each block on its own, so agreement holds block by block; the round
    // trip back must then restore data.
    ASSERT_EQ(ours, testing::opensslDesEcb(key, data)) << "round " << round;
    ASSERT_EQ(run(key, ours, des::KeySchedule::Direction::Decrypt), data) << "round " << round;
  }
}

}  // namespace
}  // namespace chengyu
