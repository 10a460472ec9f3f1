// The data cipher: frame sizes, the validity window, key folding and
// mirroring, and block locality, held against OpenSSL's DES where the
// expected bytes come from a standard DES.
#include "cipher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "openssl_des.h"

namespace chengyu {
namespace {

using testing::opensslDesEcb;

constexpr std::array<std::uint8_t, 8> ZERO_KEY{};

// The frame seal builds: length word, plain bytes, zero fill.
std::string frameOf(const std::string& plain, std::int32_t lengthWord, std::size_t frameSize) {
  std::string frame(frameSize, '\0');
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((static_cast<std::uint32_t>(lengthWord) >> (8 * i)) & 0xFF);
  frame.replace(4, plain.size(), plain);
  return frame;
}

std::string randomBytes(std::mt19937& random, std::size_t n) {
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(random());
  return s;
}

TEST(Cipher, SealedSizeIsTheFrameRoundedToWholeBlocks) {
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0},   {1, 8},   {4, 8},   {5, 16},
                                                       {12, 16}, {13, 24}, {20, 24}, {1000, 1008}};
  for (const auto& [plain, sealed] : cases) {
    EXPECT_EQ(seal(std::string(plain, 'x'), "q:\\").size(), sealed) << plain << " plain bytes";
  }
}

TEST(Cipher, UnsealGivesBackWhatWasSealedForAnyPassword) {
  std::mt19937 random(7);
  for (std::size_t n : {1u, 3u, 4u, 5u, 8u, 11u, 12u, 13u, 64u, 1021u}) {
    const std::string plain = randomBytes(random, n);
    for (const std::string& password :
         {std::string("q:\\"), std::string(), std::string("\xC3\xDC\xC2\xEB long password 1234")}) {
      EXPECT_EQ(unseal(seal(plain, password), password), plain) << n << " bytes";
    }
  }
}

TEST(Cipher, EmptyAndOddLengthsUnsealToNothing) {
  for (std::size_t n : {0u, 7u, 9u, 15u}) {
    EXPECT_EQ(unseal(std::string(n, 'a'), "q:\\"), "") << n << " bytes";
  }
}

// A 16-byte frame carries 5 to 12 plain bytes; any other length word makes
// the whole file read as nothing.
TEST(Cipher, LengthWordOutsideTheFrameWindowUnsealsToNothing) {
  const std::string plain = "0123456789AB";
  const std::pair<std::int32_t, bool> cases[] = {{-1, false}, {0, false}, {4, false},  {5, true},
                                                 {9, true},   {12, true}, {13, false}, {1 << 30, false}};
  for (const auto& [word, accepted] : cases) {
    const std::string sealed = opensslDesEcb(ZERO_KEY, frameOf(plain, word, 16));
    EXPECT_EQ(unseal(sealed, ""), accepted ? plain.substr(0, static_cast<std::size_t>(word)) : "")
        << "length word " << word;
  }
}

TEST(Cipher, EightByteFrameCarriesOneToFourBytes) {
  const std::string plain = "abcd";
  const std::pair<std::int32_t, bool> cases[] = {{0, false}, {1, true}, {4, true}, {5, false}, {INT32_MIN, false}};
  for (const auto& [word, accepted] : cases) {
    const std::string sealed = opensslDesEcb(ZERO_KEY, frameOf(plain, word, 8));
    EXPECT_EQ(unseal(sealed, ""), accepted ? plain.substr(0, static_cast<std::size_t>(word)) : "")
        << "length word " << word;
  }
}

TEST(Cipher, FillBytesAreNotExamined) {
  std::string frame = frameOf("abcdef", 6, 16);
  frame.replace(10, 6, "FILLED");
  EXPECT_EQ(unseal(opensslDesEcb(ZERO_KEY, frame), ""), "abcdef");
}

// Frames from a standard DES, of every block count around the four blocks
// deciphered side by side, and with a length word ending in each block.
TEST(Cipher, UnsealOpensStandardDesEcbFramesOfAnySize) {
  std::mt19937 random(11);
  for (std::size_t blocks = 1; blocks <= 13; ++blocks) {
    for (std::size_t fill = 0; fill < 8; ++fill) {
      if (blocks * 8 <= 4 + fill) continue;  // no room for a byte of notes
      const std::size_t length = blocks * 8 - 4 - fill;
      std::string frame = frameOf(randomBytes(random, length), static_cast<std::int32_t>(length), blocks * 8);
      const std::string plain = frame.substr(4, length);
      frame.replace(4 + length, fill, randomBytes(random, fill));  // fill is never looked at
      EXPECT_EQ(unseal(opensslDesEcb(desKeyOf("q:\\"), frame), "q:\\"), plain) << length << " bytes";
    }
  }
}

TEST(Cipher, SealIsStandardDesEcbOfTheFrameUnderTheFoldedMirroredKey) {
  const std::string plain = "account: me\r\npassword: \xC3\xDC\xC2\xEB";  // 密码
  const std::string frame = frameOf(plain, static_cast<std::int32_t>(plain.size()), (plain.size() + 4 + 7) / 8 * 8);
  // The empty password and a doubled 8-byte text both fold to the zero key.
  EXPECT_EQ(seal(plain, ""), opensslDesEcb(ZERO_KEY, frame));
  EXPECT_EQ(seal(plain, "abcdefghabcdefgh"), opensslDesEcb(ZERO_KEY, frame));
  // The store key "q:\" folds to 71 3A 5C; mirrored, 8E 5C 3A.
  EXPECT_EQ(desKeyOf("q:\\"), (std::array<std::uint8_t, 8>{0x8E, 0x5C, 0x3A, 0, 0, 0, 0, 0}));
  EXPECT_EQ(seal(plain, "q:\\"), opensslDesEcb(desKeyOf("q:\\"), frame));
  // The lowest bit of a key byte is the standard's first key bit.
  EXPECT_EQ(seal(plain, "\x01"), opensslDesEcb({0x80, 0, 0, 0, 0, 0, 0, 0}, frame));
}

TEST(Cipher, FoldKeyXorsPasswordBytesCyclically) {
  EXPECT_EQ(foldKey(""), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(foldKey("q:\\"), (std::array<std::uint8_t, 8>{0x71, 0x3A, 0x5C, 0, 0, 0, 0, 0}));
  EXPECT_EQ(foldKey("12345678\x01\x02"), (std::array<std::uint8_t, 8>{'1' ^ 1, '2' ^ 2, '3', '4', '5', '6', '7', '8'}));
}

// The top bit of every key byte lands on a parity position.
TEST(Cipher, PasswordsDifferingOnlyInTopBitsSealAlike) {
  EXPECT_EQ(seal("notes", "\x80\x81\xFF"), seal("notes", std::string("\x00\x01\x7F", 3)));
  EXPECT_NE(seal("notes", "\x40"), seal("notes", ""));
}

TEST(Cipher, ChangingOnePlainByteChangesOnlyItsBlock) {
  const std::string plain(60, 'n');
  const std::string before = seal(plain, "q:\\");
  for (std::size_t j : {0u, 3u, 4u, 11u, 12u, 59u}) {
    std::string changed = plain;
    changed[j] = 'N';
    const std::string after = seal(changed, "q:\\");
    for (std::size_t block = 0; block < before.size() / 8; ++block) {
      EXPECT_EQ(before.substr(8 * block, 8) != after.substr(8 * block, 8), block == (j + 4) / 8)
          << "byte " << j << ", block " << block;
    }
  }
  // A new length changes block 0 (the length word) even when the blocks after it hold the same bytes.
  EXPECT_NE(seal(plain + "x", "q:\\").substr(0, 8), before.substr(0, 8));
}

}  // namespace
}  // namespace chengyu
