// Calls that libgcrypt and libgpg-error could make and the program never
// does, answered here so that they import nothing.
//
// The program has no network code at all and reads no registry value.
// Debian's static libgpg-error can send its log to a TCP socket (socket,
// connect, send, recv and their helpers from WS2_32.dll), looks up registry
// values and the user's name for its own settings (ADVAPI32.dll), and
// libgcrypt's own random gatherer reads performance data from the registry.
// The program asks for none of it: no log goes anywhere, and every random
// byte comes from the RandomSource port. The linker would still add both
// DLLs to the import table for code that merely lies beside what we call.
//
// These definitions fill the import slots those calls go through instead:
// each fails as the Windows function fails (no socket, no key, no name), so
// no connection can ever be made and no registry value is ever read, and
// the program imports neither DLL. A slot is the pointer that a call into a
// DLL jumps through, named "__imp_" and the function's name (on i686 also
// decorated with the stdcall argument size). As object files on the link
// line they are taken before any import library is searched.
#include <cstdint>

namespace {

using Socket = std::uintptr_t;
using Key = void*;
constexpr Socket INVALID_SOCKET_VALUE = ~Socket{0};
constexpr int SOCKET_ERROR_VALUE = -1;
constexpr unsigned long INADDR_NONE_VALUE = 0xFFFFFFFFul;
constexpr long ERROR_FILE_NOT_FOUND_VALUE = 2;
constexpr long ERROR_INVALID_HANDLE_VALUE = 6;

extern "C" {
// WS2_32
Socket __stdcall refusedSocket(int, int, int) { return INVALID_SOCKET_VALUE; }
int __stdcall refusedConnect(Socket, const void*, int) { return SOCKET_ERROR_VALUE; }
int __stdcall refusedSend(Socket, const char*, int, int) { return SOCKET_ERROR_VALUE; }
int __stdcall refusedRecv(Socket, char*, int, int) { return SOCKET_ERROR_VALUE; }
int __stdcall refusedCloseSocket(Socket) { return SOCKET_ERROR_VALUE; }
int __stdcall refusedIoctlSocket(Socket, long, unsigned long*) { return SOCKET_ERROR_VALUE; }
unsigned long __stdcall refusedInetAddr(const char*) { return INADDR_NONE_VALUE; }
// Byte order cannot fail: this one does what WS2_32's does.
unsigned short __stdcall swappedShort(unsigned short value) {
  return static_cast<unsigned short>((value >> 8) | (value << 8));
}

// ADVAPI32
long __stdcall refusedRegOpenKeyExA(Key, const char*, unsigned long, unsigned long, Key* opened) {
  if (opened) *opened = nullptr;
  return ERROR_FILE_NOT_FOUND_VALUE;
}
long __stdcall refusedRegQueryValueExA(Key, const char*, unsigned long*, unsigned long*, unsigned char*,
                                       unsigned long*) {
  return ERROR_INVALID_HANDLE_VALUE;  // no key is ever open
}
long __stdcall refusedRegCloseKey(Key) { return ERROR_INVALID_HANDLE_VALUE; }
int __stdcall refusedGetUserNameW(wchar_t*, unsigned long*) { return 0; }
}

}  // namespace

#if defined(__i386__)
#define SLOT_NAME(function, argumentBytes) "__imp__" #function "@" #argumentBytes
#else
#define SLOT_NAME(function, argumentBytes) "__imp_" #function
#endif
#define IMPORT_SLOT(function, argumentBytes, definition) \
  extern "C" decltype(&definition) const slot_##function __asm__(SLOT_NAME(function, argumentBytes)) = &definition

IMPORT_SLOT(socket, 12, refusedSocket);
IMPORT_SLOT(connect, 12, refusedConnect);
IMPORT_SLOT(send, 16, refusedSend);
IMPORT_SLOT(recv, 16, refusedRecv);
IMPORT_SLOT(closesocket, 4, refusedCloseSocket);
IMPORT_SLOT(ioctlsocket, 12, refusedIoctlSocket);
IMPORT_SLOT(inet_addr, 4, refusedInetAddr);
IMPORT_SLOT(htons, 4, swappedShort);
IMPORT_SLOT(RegOpenKeyExA, 20, refusedRegOpenKeyExA);
IMPORT_SLOT(RegQueryValueExA, 24, refusedRegQueryValueExA);
IMPORT_SLOT(RegCloseKey, 4, refusedRegCloseKey);
IMPORT_SLOT(GetUserNameW, 8, refusedGetUserNameW);
