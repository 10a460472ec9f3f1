// fault_probe: a small Windows program for the fault reporter's journey. It
// installs the reporter as the notebook does, registers an exit routine that
// leaves the file "exit-routine-ran" beside the program, and then fails in
// the way its command line names:
//   access-violation  writes to address 0x10
//   throw             throws a std::runtime_error nobody catches
//   bad-alloc         asks operator new for more than any heap holds
//   missing-export    reports a function that no system library exports
//   stack-overflow    recurses without end
//   second-fault      throws; while the box is shown, another thread writes
//                     to address 0x20 (after leaving "second-fault-raised")
//   exit              ends normally with exit code 0, running the exit routine
// Anything else ends with exit code 2.
#include <windows.h>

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
  const HANDLE file =
      CreateFileW(besideProgram(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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

void writeTo(std::uintptr_t address) { *reinterpret_cast<volatile int*>(address) = 1; }

int recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return (deeper ? recurse(depth + 1) : 0) + frame[0];  // not a tail call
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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  std::atexit(exitRoutine);
  chengyu::installFaultReporter();

  const std::wstring way = commandLine;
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
  } else if (way == L"second-fault") {
    CloseHandle(CreateThread(nullptr, 0, faultWhileTheBoxShows, nullptr, 0, nullptr));
    throw std::runtime_error("first fault");
  } else if (way == L"exit") {
    return 0;
  }
  return 2;
}
