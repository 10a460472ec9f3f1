#include "fault_reporter.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <span>
#include <string>

#include "fault_message.h"
#include "fault_texts.h"
#include "gbk_win32.h"
#include "os_version.h"
#include "reporting_turn.h"

namespace chengyu {
namespace {

constexpr UINT FAULT_EXIT_CODE = 0xFFFFFFFF;  // -1
constexpr bool PROCESS_64_BIT = sizeof(void*) == 8;
constexpr int ADDRESS_DIGITS = static_cast<int>(sizeof(void*) * 2);

ReportingTurn turn;

// The thread that runs the program's windows: the one that installed the
// reporter.
DWORD windowThread = 0;

// Room for the report once memory has run out: handed back to the heap just
// before a failed allocation is reported.
constexpr std::size_t EMERGENCY_RESERVE_BYTES = 256 * 1024;
void* emergencyReserve = nullptr;

void releaseEmergencyReserve() {
  std::free(emergencyReserve);
  emergencyReserve = nullptr;
}

// ---- Texts for the box

// The full path of `module`'s file (nullptr: the program's).
std::wstring moduleFileName(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

// ---- Positions

// The module holding `address` and the offset in it, or no module.
std::string positionOfAddress(std::uintptr_t address) {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(address), &module)) return codePosition({}, address);
  const std::string name = narrowToGbkForDisplay(splitProgramPath(moduleFileName(module)).fileName);
  return codePosition(name, address - reinterpret_cast<std::uintptr_t>(module));
}

// ---- The program's windows while the box is up

// The box's task-modal flag disables the windows of the box's own thread,
// which has none: the window thread's windows are disabled here instead, so
// that no input reaches them. Disabling a window sends it messages and waits
// until its thread has taken them, so it is done by the window thread itself
// when the fault is its own (it takes no messages while it waits for the
// box), and by the box's thread otherwise.
constexpr UINT ANSWER_WAIT_MS = 1000;

BOOL CALLBACK disableWindow(HWND window, LPARAM fromOtherThread) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  // A window thread that does not answer would hold the box back for good.
  if (fromOtherThread &&
      !SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_WAIT_MS, nullptr)) {
    return FALSE;
  }
  EnableWindow(window, FALSE);
  return TRUE;
}

void disableProgramWindows() {
  if (!windowThread) return;
  const bool fromOtherThread = GetCurrentThreadId() != windowThread;
  EnumThreadWindows(windowThread, disableWindow, fromOtherThread);
}

struct FiberCall {
  void (*work)();
  void* back;
};

VOID CALLBACK runFiberCall(void* parameter) {
  const auto& call = *static_cast<const FiberCall*>(parameter);
  call.work();
  SwitchToFiber(call.back);
}

// GetCurrentFiber, read from the thread information block as the system's
// inline one does (GCC takes that one's constant address for an
// out-of-bounds read).
void* currentFiber() {
  void* fiber;
#if defined(__x86_64__)
  __asm__("movq %%gs:0x20, %0" : "=r"(fiber));
#else
  __asm__("movl %%fs:0x10, %0" : "=r"(fiber));
#endif
  return fiber;
}

// Runs `work` on this thread, on a stack of its own: after a stack overflow
// the faulting thread has too little left for the window functions (Wine
// ends a process whose exception filter overflows again). Without the
// memory for that stack the work is left undone.
void onFreshStack(void (*work)()) {
  const bool wasFiber = IsThreadAFiber();
  FiberCall call{work, wasFiber ? currentFiber() : ConvertThreadToFiber(nullptr)};
  if (!call.back) return;
  if (void* const fresh = CreateFiber(0, runFiberCall, &call)) {
    SwitchToFiber(fresh);
    DeleteFiber(fresh);
  }
  if (!wasFiber) ConvertFiberToThread();
}

// ---- Reporting

// What a hook knows of a fault; the note is made from it on the box's
// thread, where there is stack to spare.
struct PendingReport {
  std::int32_t code;
  std::string (*makeNote)(const void* facts);
  const void* facts;
  // The fault is the window thread's own: that thread has disabled its
  // windows itself before waiting for the box.
  bool onWindowThread = false;
};

void showReport(const PendingReport& pending) {
  if (!pending.onWindowThread) disableProgramWindows();
  reportFault(pending.code, pending.makeNote(pending.facts));
}

DWORD WINAPI showOnOwnThread(void* parameter) {
  turn.setBoxThread(GetCurrentThreadId());
  showReport(*static_cast<const PendingReport*>(parameter));
  return 0;
}

// Ends the process with exit code -1 at once: no exit routine, no static
// destructors, nothing saved.
[[noreturn]] void endProcess() {
  TerminateProcess(GetCurrentProcess(), FAULT_EXIT_CODE);
  for (;;) Sleep(INFINITE);  // TerminateProcess does not return for its own process
}

// The report is under way on another thread, and it ends the process.
[[noreturn]] void waitForTheReport() {
  for (;;) Sleep(INFINITE);
}

// The report has failed: the C runtime ends the process its own way.
[[noreturn]] void passOn() { std::abort(); }

[[noreturn]] void reportAndEnd(PendingReport pending) {
  pending.onWindowThread = GetCurrentThreadId() == windowThread;
  if (pending.onWindowThread) onFreshStack(disableProgramWindows);
  if (const HANDLE thread = CreateThread(nullptr, 0, showOnOwnThread, &pending, 0, nullptr)) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  } else {
    showReport(pending);  // no thread to be had: report here
  }
  endProcess();
}

// Takes the turn for a fault raised by C++ code; returns when this thread
// reports.
void takeTurnForCpp() {
  switch (turn.take(GetCurrentThreadId())) {
    case ReportingTurn::Answer::Report: return;
    case ReportingTurn::Answer::PassOn: passOn();
    case ReportingTurn::Answer::Wait: waitForTheReport();
  }
}

// ---- Structured exceptions

struct StructuredFacts {
  DWORD code;
  std::uintptr_t address;
  DWORD parameterCount;
  ULONG_PTR parameters[EXCEPTION_MAXIMUM_PARAMETERS];
};

std::string structuredNote(const void* facts) {
  const auto& f = *static_cast<const StructuredFacts*>(facts);
  std::uint64_t parameters[EXCEPTION_MAXIMUM_PARAMETERS] = {};
  const std::size_t count = std::min<std::size_t>(f.parameterCount, EXCEPTION_MAXIMUM_PARAMETERS);
  std::copy_n(std::begin(f.parameters), count, std::begin(parameters));
  return faultNote(exceptionMessage(f.code, std::span(parameters, count), ADDRESS_DIGITS),
                   positionOfAddress(f.address));
}

// On x86_64 libgcc raises these to throw a C++ exception and continues when
// no frame catches it; __cxa_throw then calls std::terminate, which reports.
// The C runtime's own filter, which ours replaces, lets them continue too.
bool isGccUnwinding(const EXCEPTION_RECORD& record) {
  constexpr DWORD GCC_MAGIC = 0x20474343;  // "GCC" with the customer bit
  return (record.ExceptionCode & 0x20FFFFFF) == GCC_MAGIC && (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0;
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  if (isGccUnwinding(record)) return EXCEPTION_CONTINUE_EXECUTION;
  switch (turn.take(GetCurrentThreadId())) {
    case ReportingTurn::Answer::Report: break;
    case ReportingTurn::Answer::PassOn: return EXCEPTION_CONTINUE_SEARCH;  // the system's own crash handling
    case ReportingTurn::Answer::Wait: waitForTheReport();
  }
  StructuredFacts facts{record.ExceptionCode, reinterpret_cast<std::uintptr_t>(record.ExceptionAddress),
                        record.NumberParameters, {}};
  std::copy(std::begin(record.ExceptionInformation), std::end(record.ExceptionInformation),
            std::begin(facts.parameters));
  reportAndEnd({static_cast<std::int32_t>(record.ExceptionCode), structuredNote, &facts});
}

// ---- C++: std::terminate and the new handler

struct TerminateFacts {
  TerminateCause cause = TerminateCause::NoException;
  std::string what;
};

TerminateFacts currentExceptionFacts() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return {};
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return {TerminateCause::AllocationFailure, {}};
  } catch (const std::exception& e) {
    return {TerminateCause::StdException, e.what()};
  } catch (...) {
  }
  return {TerminateCause::OtherException, {}};
}

std::string terminateNote(const void* facts) {
  const auto& f = *static_cast<const TerminateFacts*>(facts);
  return faultNote(terminateMessage(f.cause, f.what), fault_texts::UNKNOWN_PLACE);
}

[[noreturn]] void onTerminate() {
  takeTurnForCpp();
  const TerminateFacts facts = currentExceptionFacts();
  if (facts.cause == TerminateCause::AllocationFailure) releaseEmergencyReserve();
  reportAndEnd({0, terminateNote, &facts});
}

std::string allocationNote(const void*) {
  return faultNote(terminateMessage(TerminateCause::AllocationFailure), fault_texts::UNKNOWN_PLACE);
}

// Called by operator new when the heap has no room: reports instead of
// throwing std::bad_alloc through code that never expects it.
void onAllocationFailure() {
  takeTurnForCpp();
  releaseEmergencyReserve();
  reportAndEnd({0, allocationNote, nullptr});
}

// ---- Failures our own code detects

struct MissingExportFacts {
  std::string_view functionName;
  std::source_location where;
};

std::string missingExportNote(const void* facts) {
  const auto& f = *static_cast<const MissingExportFacts*>(facts);
  return faultNote(missingExportMessage(f.functionName), sourcePosition(f.where.file_name(), f.where.line()));
}

// ---- The running system

// The thread information block is reached through a segment register: fs on
// x86, gs on x86_64. (The compiler's __readfsdword and __readgsqword would do
// the same, but GCC takes their constant addresses for out-of-bounds reads.)
#if defined(__x86_64__)
std::uintptr_t processEnvironmentBlock() {
  std::uintptr_t address;
  __asm__("movq %%gs:0x60, %0" : "=r"(address));
  return address;
}
#else
template <std::uint32_t OFFSET>
std::uint32_t threadBlockWord() {
  std::uint32_t value;
  __asm__("movl %%fs:%c1, %0" : "=r"(value) : "i"(OFFSET));
  return value;
}

std::uintptr_t processEnvironmentBlock() { return threadBlockWord<0x30>(); }
#endif

std::uint32_t wordAt(std::uintptr_t address) {
  std::uint32_t value;
  std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
  return value;
}

// What osIndex decides by. The version numbers sit at 0x118 and 0x11C of the
// 64-bit process environment block, at 0xA4 and 0xA8 of the 32-bit one; a
// Windows 9x block has no such fields, so there the thread information block
// is read instead.
OsWords readOsWords() {
  OsWords words;
  const std::uintptr_t peb = processEnvironmentBlock();
#if defined(__x86_64__)
  words.pebAddressTopBit = (peb >> 63) != 0;  // never: no 9x runs a 64-bit process
  words.majorVersion = wordAt(peb + 0x118);
  words.minorVersion = wordAt(peb + 0x11C);
#else
  words.pebAddressTopBit = (peb >> 31) != 0;
  if (words.pebAddressTopBit) {
    words.tib58 = threadBlockWord<0x58>();
    words.tib54 = threadBlockWord<0x54>();
    words.tib7C = threadBlockWord<0x7C>();
  } else {
    words.majorVersion = wordAt(peb + 0xA4);
    words.minorVersion = wordAt(peb + 0xA8);
  }
#endif
  return words;
}

HMODULE loadKernel32() {
  wchar_t systemDirectory[256];
  const UINT length = GetSystemDirectoryW(systemDirectory, 256);
  // A length of 256 or more is the room the directory would need: the
  // buffer holds nothing then.
  if (length > 0 && length < 256) {
    const std::wstring path = std::wstring(systemDirectory, length) + L"\\kernel32.dll";
    if (const HMODULE library = LoadLibraryW(path.c_str())) return library;
  }
  // Never a search by bare name: kernel32 is in every process already, so
  // finding it loads nothing.
  return GetModuleHandleW(L"kernel32.dll");
}

}  // namespace

void installFaultReporter() {
  windowThread = GetCurrentThreadId();
  emergencyReserve = std::malloc(EMERGENCY_RESERVE_BYTES);
  // Keeps room on this thread's stack for the filter after a stack overflow.
  ULONG stackGuarantee = 64 * 1024;
  SetThreadStackGuarantee(&stackGuarantee);
  SetUnhandledExceptionFilter(onUnhandledException);
  std::set_terminate(onTerminate);
  std::set_new_handler(onAllocationFailure);
}

std::int32_t reportFault(std::int32_t code, std::string_view note) {
  const ProgramPath path = splitProgramPath(moduleFileName(nullptr));
  const std::string directory = narrowToGbkForDisplay(path.directory);
  const std::string fileName = narrowToGbkForDisplay(path.fileName);
  const std::string message = composeFaultMessage(
      {code, note, directory, fileName, osIndex(), wordSizeName(PROCESS_64_BIT, isWow64())});
  MessageBoxW(nullptr, widenGbkForDisplay(message).c_str(), widenGbkForDisplay(fault_texts::TITLE).c_str(),
              MB_OK | MB_ICONHAND | MB_TASKMODAL);
  return 1;
}

void failMissingExport(std::string_view functionName, std::source_location where) {
  takeTurnForCpp();
  const MissingExportFacts facts{functionName, where};
  reportAndEnd({0, missingExportNote, &facts});
}

int osIndex() { return osIndexFromWords(readOsWords()); }

std::string_view osName() { return osNameAt(osIndex()); }

bool isWow64() {
  const HMODULE kernel32 = loadKernel32();
  if (!kernel32) return false;
  using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "IsWow64Process")));
  if (!isWow64Process) return false;
  BOOL wow64 = FALSE;
  // The library stays loaded, as it always is anyway; the handle may be one
  // that was found rather than loaded, so it is never released here.
  if (!isWow64Process(GetCurrentProcess(), &wow64)) return false;
  return wow64 != FALSE;
}

}  // namespace chengyu
