// fault_probe: a small Windows program for the fault reporter's journey. It
// installs the reporter as the notebook does, registers an exit routine that
// leaves the file "exit-routine-ran" beside the program, and then fails in
// the way its command line names:
//   access-violation  writes to address 0x10
//   throw             throws a std::runtime_error nobody catches
//   bad-alloc         asks operator new for more than any heap holds
//   missing-export    reports a function that no system library exports
//   stack-overflow    recurses without end
//   worker-stack-overflow  another thread recurses without end while this
//                     one waits for it
//   second-fault      throws; while the box is shown, another thread writes
//                     to address 0x20 (after leaving "second-fault-raised")
//   exit              ends normally with exit code 0, running the exit routine
// Anything else ends with exit code 2.
//
// A thread of the program's own code started after the fault was raised
// (the second-fault way aside) leaves the file
// "thread-made-on-the-fault-path": the reporter makes its thread when it is
// installed, so that a fault only signals it. (Wine starts threads of its
// own for the box; those run system code and are not counted.)
//
// "window WAY" first shows a window titled "fault_probe" and runs its message
// loop until the file "fault-now" appears beside the program; then this
// thread fails WAY, or with WAY "worker" another thread writes to address
// 0x10 while this one goes on running the loop.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "fault_reporter.h"
#include "fault_texts.h"

namespace {

std::wstring besideProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.rfind(L'\\') + 1) + name;
}

void leaveFile(const wchar_t* name) {
  const HANDLE file = CreateFileW(besideProgram(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void exitRoutine() { leaveFile(L"exit-routine-ran"); }

// Addresses and sizes the compiler cannot see through, so that every fault
// happens at run time as written.
volatile std::uintptr_t firstAddress = 0x10;
volatile std::uintptr_t secondAddress = 0x20;
volatile std::size_t hugeSize = SIZE_MAX / 2;
volatile bool deeper = true;
void* volatile kept = nullptr;

// Set by the failing thread just before it fails.
std::atomic<bool> faultRaised{false};

// Whether the calling thread's start address lies in this program's image.
// Unknown counts as yes.
bool startsInThisProgram() {
  using Query = LONG(NTAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
  constexpr int START_ADDRESS = 9;  // ThreadQuerySetWin32StartAddress
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  void* start = nullptr;
  if (!query || query(GetCurrentThread(), START_ADDRESS, &start, sizeof start, nullptr) != 0) return true;
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* headers =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const auto* at = static_cast<const unsigned char*>(start);
  return at >= base && at < base + headers->OptionalHeader.SizeOfImage;
}

void NTAPI watchNewThreads(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && faultRaised && startsInThisProgram()) leaveFile(L"thread-made-on-the-fault-path");
}

void writeTo(std::uintptr_t address) { *reinterpret_cast<volatile int*>(address) = 1; }

int recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return (deeper ? recurse(depth + 1) : 0) + frame[0];  // not a tail call
}

DWORD WINAPI recurseWithoutEnd(void*) {
  faultRaised = true;
  return static_cast<DWORD>(recurse(0));
}

DWORD WINAPI faultWhileTheBoxShows(void*) {
  wchar_t title[64];
  const std::string_view gbk = chengyu::fault_texts::TITLE;
  title[MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), title, 63)] = L'\0';
  while (!FindWindowW(L"#32770", title)) Sleep(10);
  leaveFile(L"second-fault-raised");
  writeTo(secondAddress);
  return 0;
}

bool fileBeside(const wchar_t* name) {
  return GetFileAttributesW(besideProgram(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs the message loop until `done` answers true, or for ever.
template <class Done>
void runLoopUntil(Done done) {
  while (!done()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void showWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"FaultProbeWindow";
  RegisterClassW(&windowClass);
  CreateWindowExW(0, windowClass.lpszClassName, L"fault_probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320, 200,
                  nullptr, nullptr, windowClass.hInstance, nullptr);
}

DWORD WINAPI faultElsewhere(void*) {
  faultRaised = true;
  writeTo(firstAddress);
  return 0;
}

// Fails the way named on this thread; returns for "exit" and unknown ways.
int failThisWay(std::wstring_view way) {
  // A thread this probe starts itself on the way is no thread of the fault path.
  faultRaised = way != L"worker-stack-overflow" && way != L"second-fault" && way != L"exit";
  if (way == L"access-violation") {
    writeTo(firstAddress);
  } else if (way == L"throw") {
    throw std::runtime_error("probe throw");
  } else if (way == L"bad-alloc") {
    kept = ::operator new(hugeSize);
  } else if (way == L"missing-export") {
    chengyu::failMissingExport("NoSuchExport");  // the journey finds this line by its text
  } else if (way == L"stack-overflow") {
    return recurse(0);
  } else if (way == L"worker-stack-overflow") {
    WaitForSingleObject(CreateThread(nullptr, 0, recurseWithoutEnd, nullptr, 0, nullptr), INFINITE);
  } else if (way == L"second-fault") {
    CloseHandle(CreateThread(nullptr, 0, faultWhileTheBoxShows, nullptr, 0, nullptr));
    throw std::runtime_error("first fault");
  } else if (way == L"exit") {
    return 0;
  }
  return 2;
}

}  // namespace

// Called by the loader for every thread that starts or ends.
extern "C" {
__attribute__((used, section(".CRT$XLF"))) PIMAGE_TLS_CALLBACK probeThreadWatch = watchNewThreads;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  std::atexit(exitRoutine);
  chengyu::installFaultReporter();

  std::wstring_view way = commandLine;
  if (way.starts_with(L"window ")) {
    way.remove_prefix(7);
    showWindow();
    runLoopUntil([] { return fileBeside(L"fault-now"); });
    if (way == L"worker") {
      CloseHandle(CreateThread(nullptr, 0, faultElsewhere, nullptr, 0, nullptr));
      runLoopUntil([] { return false; });
    }
  }
  return failThisWay(way);
}
