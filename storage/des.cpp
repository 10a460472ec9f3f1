// DES written from the tables of FIPS 46-3.
//
// The block function works on the two halves of a block in the layout of the
// classic table-driven implementations: after the initial permutation each
// half is rotated left by one bit, so that every group of six expanded bits
// can be cut out with a shift and a mask, and the S-boxes are merged with the
// permutation P into eight tables of 64 words (built at compile time from the
// standard's own tables). Blocks go through the rounds four at a time (see
// applyToBlocks). The key schedule runs bit by bit, once per call.
#include "des.h"

#include <bit>

namespace chengyu::des {
namespace {

// The standard's tables keep the layout it prints them in.
// clang-format off
// Substitution boxes S1..S8: row r (0-3), column c (0-15) at [16 * r + c].
constexpr std::uint8_t S_BOXES[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Permutation P: output bit i (1-based) is input bit P[i - 1].
constexpr std::uint8_t P_TABLE[32] = {16, 7,  20, 21, 29, 12, 28, 17, 1,  15, 23,
                                      26, 5,  18, 31, 10, 2,  8,  24, 14, 32, 27,
                                      3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Permuted choice 1: the 56 key bits kept, C then D.
constexpr std::uint8_t PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                  10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                  63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                  14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Permuted choice 2: the 48 bits of a round key, taken from C and D.
constexpr std::uint8_t PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                                  23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                                  41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                                  44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::uint8_t LEFT_SHIFTS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// clang-format on

// Bit i (1-based, bit 1 the most significant) of a 32-bit word.
constexpr std::uint32_t bit32(int i) { return 0x80000000u >> (i - 1); }

// SP[j][v]: S-box j+1 applied to the six bits v, its four output bits put in
// their place in the 32-bit output, then permuted by P, then rotated left by
// one bit to match the rotated halves of the block function.
using SpTables = std::array<std::array<std::uint32_t, 64>, 8>;

constexpr SpTables makeSpTables() {
  SpTables tables{};
  for (int box = 0; box < 8; ++box) {
    for (int v = 0; v < 64; ++v) {
      const int row = ((v >> 4) & 2) | (v & 1);
      const int column = (v >> 1) & 15;
      const std::uint32_t sOut = std::uint32_t{S_BOXES[box][16 * row + column]} << (28 - 4 * box);
      std::uint32_t permuted = 0;
      for (int i = 1; i <= 32; ++i) {
        if (sOut & bit32(P_TABLE[i - 1])) permuted |= bit32(i);
      }
      tables[box][v] = std::rotl(permuted, 1);
    }
  }
  return tables;
}

constexpr SpTables SP = makeSpTables();

// Exchanges the bits of `a` selected by `mask << shift` with the bits of `b`
// selected by `mask`: the building block of the initial and final permutations.
inline void swapBits(std::uint32_t& a, std::uint32_t& b, int shift, std::uint32_t mask) {
  const std::uint32_t t = ((a >> shift) ^ b) & mask;
  b ^= t;
  a ^= t << shift;
}

inline std::uint32_t loadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

inline void storeBigEndian(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// One round: the expanded right half, combined with the round key, through
// the merged S-box and P tables. Groups 1, 3, 5, 7 come from the right half
// rotated right by four bits, groups 2, 4, 6, 8 from the half as it is.
inline std::uint32_t feistel(std::uint32_t right, std::uint32_t key1, std::uint32_t key2) {
  const std::uint32_t a = std::rotr(right, 4) ^ key1;
  const std::uint32_t b = right ^ key2;
  return SP[0][(a >> 24) & 63] | SP[2][(a >> 16) & 63] | SP[4][(a >> 8) & 63] | SP[6][a & 63] | SP[1][(b >> 24) & 63] |
         SP[3][(b >> 16) & 63] | SP[5][(b >> 8) & 63] | SP[7][b & 63];
}

// The initial permutation, leaving both halves rotated left by one bit.
inline void initialPermutation(std::uint32_t& left, std::uint32_t& right) {
  swapBits(left, right, 4, 0x0F0F0F0Fu);
  swapBits(left, right, 16, 0x0000FFFFu);
  swapBits(right, left, 2, 0x33333333u);
  swapBits(right, left, 8, 0x00FF00FFu);
  right = std::rotl(right, 1);
  const std::uint32_t t = (left ^ right) & 0xAAAAAAAAu;
  left ^= t;
  right ^= t;
  left = std::rotl(left, 1);
}

// The final permutation, the inverse of the initial one, from rotated halves.
inline void finalPermutation(std::uint32_t& left, std::uint32_t& right) {
  right = std::rotr(right, 1);
  const std::uint32_t t = (left ^ right) & 0xAAAAAAAAu;
  left ^= t;
  right ^= t;
  left = std::rotr(left, 1);
  swapBits(left, right, 8, 0x00FF00FFu);
  swapBits(left, right, 2, 0x33333333u);
  swapBits(right, left, 16, 0x0000FFFFu);
  swapBits(right, left, 4, 0x0F0F0F0Fu);
}

// Runs N consecutive blocks from `in` through the rounds into `out` (which
// may be `in`: every block is read before any is written). Each round of one block waits on
// the round before it, so a lone block leaves the processor idle most of the
// time; taking the blocks through the rounds side by side lets their
// independent lookups overlap. Every block is still enciphered by itself.
template <std::size_t N>
inline void applyToBlocks(const std::array<std::uint32_t, 32>& words, const std::uint8_t* in, std::uint8_t* out) {
  std::uint32_t left[N];
  std::uint32_t right[N];
  for (std::size_t i = 0; i < N; ++i) {
    left[i] = loadBigEndian(in + 8 * i);
    right[i] = loadBigEndian(in + 8 * i + 4);
    initialPermutation(left[i], right[i]);
  }
  for (std::size_t round = 0; round < 16; round += 2) {
    for (std::size_t i = 0; i < N; ++i) {
      left[i] ^= feistel(right[i], words[2 * round], words[2 * round + 1]);
    }
    for (std::size_t i = 0; i < N; ++i) {
      right[i] ^= feistel(left[i], words[2 * round + 2], words[2 * round + 3]);
    }
  }
  // The halves leave exchanged, as the last round does not swap them.
  for (std::size_t i = 0; i < N; ++i) {
    finalPermutation(left[i], right[i]);
    storeBigEndian(out + 8 * i, right[i]);
    storeBigEndian(out + 8 * i + 4, left[i]);
  }
}

}  // namespace

KeySchedule::KeySchedule(const Key& key, Direction direction) {
  // C and D, 28 bits each, in the low bits of two words (bit 28 = first bit).
  std::uint32_t c = 0;
  std::uint32_t d = 0;
  auto keyBit = [&key](int i) { return (key[(i - 1) / 8] >> (7 - (i - 1) % 8)) & 1u; };
  for (int i = 0; i < 28; ++i) {
    c |= keyBit(PC1[i]) << (27 - i);
    d |= keyBit(PC1[i + 28]) << (27 - i);
  }
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < LEFT_SHIFTS[round]; ++s) {
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFFu;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFFu;
    }
    auto cdBit = [c, d](int i) { return i <= 28 ? (c >> (28 - i)) & 1u : (d >> (56 - i)) & 1u; };
    // Six bits per S-box group: group g gets round-key bits 6g+1 .. 6g+6.
    std::uint32_t groups[8] = {};
    for (int i = 0; i < 48; ++i) groups[i / 6] |= cdBit(PC2[i]) << (5 - i % 6);
    const std::uint32_t key1 = (groups[0] << 24) | (groups[2] << 16) | (groups[4] << 8) | groups[6];
    const std::uint32_t key2 = (groups[1] << 24) | (groups[3] << 16) | (groups[5] << 8) | groups[7];
    const int slot = direction == Direction::Encrypt ? round : 15 - round;
    words_[2 * slot] = key1;
    words_[2 * slot + 1] = key2;
  }
}

void KeySchedule::apply(std::uint8_t* data, std::size_t blockCount) const { apply(data, data, blockCount); }

void KeySchedule::apply(const std::uint8_t* in, std::uint8_t* out, std::size_t blockCount) const {
  // Four at a time measured fastest on x86-64: two still leave the processor
  // waiting, eight no longer fit its registers.
  constexpr std::size_t GROUP = 4;
  for (; blockCount >= GROUP; blockCount -= GROUP, in += 8 * GROUP, out += 8 * GROUP) {
    applyToBlocks<GROUP>(words_, in, out);
  }
  for (; blockCount > 0; --blockCount, in += 8, out += 8) applyToBlocks<1>(words_, in, out);
}

}  // namespace chengyu::des
