#include "os_version.h"

namespace chengyu {
namespace {

// Windows 9x leaves this value in one of three words of the thread
// information block; which word holds it tells 95, 98 and ME apart.
constexpr std::uint32_t NINE_X_MARK = 0x00530000;

int nineXIndex(const OsWords& words) {
  if (words.tib58 == NINE_X_MARK) return 1;  // Win95
  if (words.tib54 == NINE_X_MARK) return 2;  // Win98
  if (words.tib7C == NINE_X_MARK) return 3;  // WinME
  return 0;
}

int ntIndex(std::uint32_t major, std::uint32_t minor) {
  if (major <= 4) return 4;                                          // WinNT
  if (major == 5 && minor <= 2) return 5 + static_cast<int>(minor);  // Win2000, WinXP, Win2003
  if (major == 6 && minor <= 1) return 8 + static_cast<int>(minor);  // Vista, Win7
  return 0;
}

}  // namespace

int osIndexFromWords(const OsWords& words) {
  return words.pebAddressTopBit ? nineXIndex(words) : ntIndex(words.majorVersion, words.minorVersion);
}

std::string_view osNameAt(int index) {
  if (index < 0 || index >= static_cast<int>(OS_NAME_TABLE.size())) return OS_NAME_TABLE[0];
  return OS_NAME_TABLE[static_cast<std::size_t>(index)];
}

std::string_view wordSizeName(bool process64Bit, bool wow64) { return process64Bit || wow64 ? "X64" : "X86"; }

}  // namespace chengyu
