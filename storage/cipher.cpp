#include "cipher.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "des.h"
#include "wipe.h"

namespace chengyu {
namespace {

constexpr std::size_t BLOCK = 8;
constexpr std::size_t LENGTH_WORD = 4;

std::uint8_t* bytesOf(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

}  // namespace

std::array<std::uint8_t, 8> desKeyOf(std::string_view password) {
  std::array<std::uint8_t, 8> key = foldKey(password);
  for (auto& byte : key) {
    std::uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (byte & (1u << bit)) mirrored |= static_cast<std::uint8_t>(0x80u >> bit);
    }
    byte = mirrored;
  }
  return key;
}

std::array<std::uint8_t, 8> foldKey(std::string_view password) {
  std::array<std::uint8_t, 8> key{};
  for (std::size_t i = 0; i < password.size(); ++i) {
    key[i % 8] ^= static_cast<std::uint8_t>(password[i]);
  }
  return key;
}

std::string seal(std::string_view plain, std::string_view password) {
  if (plain.empty()) return {};
  if (plain.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - BLOCK) {
    throw std::length_error("seal: input too long for the length word");
  }
  const std::size_t frameSize = (plain.size() + LENGTH_WORD + BLOCK - 1) / BLOCK * BLOCK;
  std::string frame(frameSize, '\0');
  const auto length = static_cast<std::uint32_t>(plain.size());
  for (std::size_t i = 0; i < LENGTH_WORD; ++i) {
    frame[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  std::memcpy(frame.data() + LENGTH_WORD, plain.data(), plain.size());
  des::KeySchedule(desKeyOf(password), des::KeySchedule::Direction::Encrypt).apply(bytesOf(frame), frameSize / BLOCK);
  return frame;
}

std::string unseal(std::string_view sealed, std::string_view password) {
  const std::size_t size = sealed.size();
  if (size == 0 || size % BLOCK != 0) return {};
  const auto* in = reinterpret_cast<const std::uint8_t*>(sealed.data());
  const des::KeySchedule schedule(desKeyOf(password), des::KeySchedule::Direction::Decrypt);
  // The first block alone: its length word decides, and its other half is
  // the start of the notes.
  std::uint8_t first[BLOCK];
  schedule.apply(in, first, 1);
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < LENGTH_WORD; ++i) word |= std::uint32_t{first[i]} << (8 * i);
  const auto length = static_cast<std::int64_t>(static_cast<std::int32_t>(word));
  const auto n = static_cast<std::int64_t>(size);
  // Accepts exactly the lengths whose frame is `size` bytes long.
  if (length <= 0 || n >= length + 12 || length > n - 4) {
    wipeBytes(first, sizeof first);
    return {};
  }
  // The rest goes straight to its place in the result, behind the length
  // word: one buffer, no second copy of the notes to wipe and free.
  std::string plain(size - LENGTH_WORD, '\0');
  std::memcpy(plain.data(), first + LENGTH_WORD, BLOCK - LENGTH_WORD);
  wipeBytes(first, sizeof first);
  schedule.apply(in + BLOCK, bytesOf(plain) + (BLOCK - LENGTH_WORD), size / BLOCK - 1);
  // The fill after the notes is cleared before it becomes spare capacity.
  wipeBytes(plain.data() + length, plain.size() - static_cast<std::size_t>(length));
  plain.resize(static_cast<std::size_t>(length));
  return plain;
}

}  // namespace chengyu
