// Which Windows the program runs on, as the fault message names it: the
// decision from words the running system holds, apart from the reading of
// them (fault_reporter_win32.cpp), so that every case can be tried here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fault_texts.h"

namespace chengyu {

// The Windows names the fault message uses, indexed by osIndex, as GBK
// bytes. Index 0 is "未知" (unknown), for every system the table does not
// know, newer ones included.
inline constexpr std::array<std::string_view, 10> OS_NAME_TABLE = {
    fault_texts::OS_UNKNOWN, "Win95", "Win98", "WinME", "WinNT", "Win2000", "WinXP", "Win2003", "Vista", "Win7",
};

// What osIndex looks at. Windows 9x keeps its process environment block in
// the shared upper half of the address space, so the top bit of that block's
// address tells the families apart; each family then has its own words.
struct OsWords {
  bool pebAddressTopBit = false;
  // Windows 9x: the 32-bit words at 0x58, 0x54 and 0x7C of the current
  // thread's information block.
  std::uint32_t tib58 = 0;
  std::uint32_t tib54 = 0;
  std::uint32_t tib7C = 0;
  // NT: the version numbers recorded in the process environment block.
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
};

// The index into OS_NAME_TABLE for these words, 0 to 9.
int osIndexFromWords(const OsWords& words);

// OS_NAME_TABLE at `index`; "未知" outside 0 to 9.
std::string_view osNameAt(int index);

// The word size the fault message shows: "X64" when the process runs on
// 64-bit Windows, as a 64-bit process or as a 32-bit one under WOW64;
// "X86" otherwise.
std::string_view wordSizeName(bool process64Bit, bool wow64);

}  // namespace chengyu
