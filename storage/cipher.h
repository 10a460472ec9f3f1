// The data cipher: every file that keeps notes holds exactly what `seal`
// returns, and nothing around it.
//
// Sealed layout: a frame of a 4-byte little-endian signed length L, the L
// plain bytes and zero fill up to a multiple of 8, enciphered block by block
// with single DES in ECB mode. There is no header, no version and no
// checksum; the frame's length word is the only validity check.
//
// Byte strings are std::string values holding raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chengyu {

// Folds a password of any length into 8 key bytes: byte i of the password is
// XORed into key byte i mod 8. The empty password gives the all-zero key.
std::array<std::uint8_t, 8> foldKey(std::string_view password);

// The standard DES key (FIPS bit order) that the cipher uses for `password`:
// foldKey's bytes with their bits mirrored, since the stored files keep the
// standard's first key bit in the lowest bit of each byte.
std::array<std::uint8_t, 8> desKeyOf(std::string_view password);

// Seals `plain` under `password`. Empty input gives empty output; any other
// input gives ceil((size + 4) / 8) * 8 bytes. Never answers non-empty input
// with empty bytes: a failure to allocate propagates as std::bad_alloc, and
// input too long for the 32-bit length word as std::length_error.
std::string seal(std::string_view plain, std::string_view password);

// Opens what `seal` produced. Returns empty bytes for empty input, for a
// length that is not a multiple of 8, and for a deciphered length word c
// outside the window c > 0, ceil((c + 4) / 8) * 8 == size. There is no other
// check: under a wrong password the result may be any bytes.
std::string unseal(std::string_view sealed, std::string_view password);

}  // namespace chengyu
