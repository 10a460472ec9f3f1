#include "system_library_win32.h"

#include <string>

#include "function_by_name.h"

namespace chengyu::win32 {

HMODULE loadSystemLibrary(std::wstring_view name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the room the folder would need: the
  // buffer holds nothing then.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  return LoadLibraryW(path.c_str());
}

namespace bound {
namespace {

struct SystemLibrary {
  const wchar_t* name;
  // In every process of ours from its start: where the system folder cannot
  // be read, the copy the process holds is used (finding it loads nothing).
  bool inEveryProcess;
};

constexpr SystemLibrary KERNEL32{L"kernel32.dll", true};
constexpr SystemLibrary USER32{L"user32.dll", true};
constexpr SystemLibrary BCRYPT{L"bcrypt.dll", false};
constexpr SystemLibrary WTSAPI32{L"wtsapi32.dll", false};
constexpr SystemLibrary CRYPT32{L"crypt32.dll", false};

// The address of `function` in `library`, or null. A library loaded for a
// function it lacks is released again; one that has it stays loaded.
template <typename Function>
Function bind(const SystemLibrary& library, const char* function) {
  HMODULE module = loadSystemLibrary(library.name);
  const bool loaded = module != nullptr;
  if (!module && library.inEveryProcess) module = GetModuleHandleW(library.name);
  void* const address = module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
  if (!address && loaded) FreeLibrary(module);
  return reinterpret_cast<Function>(address);
}

// What an NTSTATUS function answers for a procedure it cannot find.
constexpr LONG STATUS_PROCEDURE_NOT_FOUND = static_cast<LONG>(0xC000007AUL);

// FunctionByName's loading and finding, on Win32. The names are ASCII.
class Win32SystemLibraries final : public SystemLibraries {
 public:
  Library load(std::string_view name) override { return loadSystemLibrary(std::wstring(name.begin(), name.end())); }
  void* find(Library library, std::string_view function) override {
    const std::string name(function);
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
  }
  void release(Library library) override { FreeLibrary(static_cast<HMODULE>(library)); }
};

}  // namespace

BOOL setDefaultDllDirectories(DWORD flags) {
  static const auto function = bind<BOOL(WINAPI*)(DWORD)>(KERNEL32, "SetDefaultDllDirectories");
  return function ? function(flags) : FALSE;
}

BOOL isWow64Process(HANDLE process, BOOL* wow64) {
  static const auto function = bind<BOOL(WINAPI*)(HANDLE, PBOOL)>(KERNEL32, "IsWow64Process");
  return function ? function(process, wow64) : FALSE;
}

BOOL systemParametersInfoForDpi(UINT action, UINT parameter, void* value, UINT winIni, UINT dpi) {
  static const auto function = bind<BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT)>(USER32, "SystemParametersInfoForDpi");
  return function ? function(action, parameter, value, winIni, dpi) : FALSE;
}

UINT getDpiForWindow(HWND window) {
  static const auto function = bind<UINT(WINAPI*)(HWND)>(USER32, "GetDpiForWindow");
  return function ? function(window) : 0;
}

LONG bcryptGenRandom(void* algorithm, unsigned char* buffer, ULONG size, ULONG flags) {
  static const auto function = bind<LONG(WINAPI*)(void*, unsigned char*, ULONG, ULONG)>(BCRYPT, "BCryptGenRandom");
  return function ? function(algorithm, buffer, size, flags) : STATUS_PROCEDURE_NOT_FOUND;
}

BOOL wtsRegisterSessionNotification(HWND window, DWORD flags) {
  static const auto function = bind<BOOL(WINAPI*)(HWND, DWORD)>(WTSAPI32, "WTSRegisterSessionNotification");
  return function ? function(window, flags) : FALSE;
}

BOOL wtsUnRegisterSessionNotification(HWND window) {
  static const auto function = bind<BOOL(WINAPI*)(HWND)>(WTSAPI32, "WTSUnRegisterSessionNotification");
  return function ? function(window) : FALSE;
}

BOOL cryptProtectData(DATA_BLOB* in, const wchar_t* description, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
  using Function = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, PVOID, DWORD, DATA_BLOB*);
  static const auto function = bind<Function>(CRYPT32, "CryptProtectData");
  return function ? function(in, description, entropy, nullptr, nullptr, flags, out) : FALSE;
}

BOOL cryptUnprotectData(DATA_BLOB* in, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
  using Function = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, PVOID, DWORD, DATA_BLOB*);
  static const auto function = bind<Function>(CRYPT32, "CryptUnprotectData");
  return function ? function(in, nullptr, entropy, nullptr, nullptr, flags, out) : FALSE;
}

bool cryptDataAvailable() {
  static const bool available = bind<FARPROC>(CRYPT32, "CryptUnprotectData") != nullptr;
  return available;
}

MessageBoxTimeoutFunction messageBoxTimeoutW() {
  // Kept for the run once found; a search that found nothing is not kept.
  static FunctionByName function{MESSAGE_BOX_TIMEOUT};
  Win32SystemLibraries libraries;
  return reinterpret_cast<MessageBoxTimeoutFunction>(function.address(libraries));
}

}  // namespace bound
}  // namespace chengyu::win32
