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
#include "system_library_win32.h"

namespace chengyu {
namespace {

constexpr UINT FAULT_EXIT_CODE = 0xFFFFFFFF;  // -1
constexpr bool PROCESS_64_BIT = sizeof(void*) == 8;
constexpr int ADDRESS_DIGITS = static_cast<int>(sizeof(void*) * 2);

ReportingTurn turn;

// What the fault path needs, made when the reporter is installed, so that a
// fault only records its facts, signals and waits: creating a thread or a
// fiber, or allocating, can fail or hang just when the process is in
// trouble (memory gone, stack used up).
struct Prepared {
  // The thread that runs the program's windows: the one that installed the
  // reporter.
  DWORD windowThread = 0;
  // The box's thread waits for this event from the start.
  HANDLE reportDue = nullptr;
  HANDLE boxThread = nullptr;
  // A fiber with a stack of its own that disables the windows when the
  // window thread faults (see disableOnFreshStack).
  void* disablingFiber = nullptr;
  // Room for the report once memory has run out: handed back to the heap
  // first thing on the fault path.
  void* reserve = nullptr;
};
Prepared prepared;

constexpr std::size_t EMERGENCY_RESERVE_BYTES = 256 * 1024;

void releaseEmergencyReserve() {
  std::free(prepared.reserve);
  prepared.reserve = nullptr;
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
  if (fromOtherThread && !SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_WAIT_MS, nullptr)) {
    return FALSE;
  }
  EnableWindow(window, FALSE);
  return TRUE;
}

void disableProgramWindows() {
  if (!prepared.windowThread) return;
  const bool fromOtherThread = GetCurrentThreadId() != prepared.windowThread;
  EnumThreadWindows(prepared.windowThread, disableWindow, fromOtherThread);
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

// The fiber the window thread ran when it faulted, to go back to.
void* faultingFiber = nullptr;

VOID CALLBACK disableAndGoBack(void*) {
  // The fiber's own stack keeps room for the handling of an overflow of it.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  for (;;) {  // a fiber must never return; it runs once, the process ends after
    disableProgramWindows();
    SwitchToFiber(faultingFiber);
  }
}

// The window thread disables its windows on a stack of its own: after a
// stack overflow it has too little left for the window functions (Wine ends
// a process whose exception filter overflows again). Without the fiber,
// which installFaultReporter could not make, the work is left undone.
void disableOnFreshStack() {
  if (!prepared.disablingFiber || !IsThreadAFiber()) return;
  faultingFiber = currentFiber();
  SwitchToFiber(prepared.disablingFiber);
}

// Only a fiber can switch to another, so the window thread becomes one here
// and stays one for the run; nothing else of the program minds.
void prepareDisablingFiber() {
  if (!IsThreadAFiber() && !ConvertThreadToFiber(nullptr)) return;
  prepared.disablingFiber = CreateFiber(0, disableAndGoBack, nullptr);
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

// Written by the faulting thread before it sets reportDue.
PendingReport pendingReport;

DWORD WINAPI waitThenShow(void* started) {
  SetEvent(static_cast<HANDLE>(started));
  WaitForSingleObject(prepared.reportDue, INFINITE);
  showReport(pendingReport);
  return 0;
}

// The thread is running before the reporter counts as installed: a thread
// that has yet to start still needs the loader and memory for that, which a
// fault may have taken.
void prepareBoxThread() {
  prepared.reportDue = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (prepared.reportDue && started) {
    DWORD id = 0;
    prepared.boxThread = CreateThread(nullptr, 0, waitThenShow, started, 0, &id);
    if (prepared.boxThread) {
      turn.setBoxThread(id);
      WaitForSingleObject(started, INFINITE);
    }
  }
  if (started) CloseHandle(started);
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
  pending.onWindowThread = GetCurrentThreadId() == prepared.windowThread;
  if (pending.onWindowThread) disableOnFreshStack();
  pendingReport = pending;
  if (prepared.boxThread && SetEvent(prepared.reportDue)) {
    WaitForSingleObject(prepared.boxThread, INFINITE);
  } else {
    showReport(pendingReport);  // no box thread to be had: report here
  }
  endProcess();
}

// The turn for a fault, on the faulting thread.
ReportingTurn::Answer takeTurn() { return turn.take(GetCurrentThreadId()); }

// Takes the turn for a fault raised by C++ code; returns when this thread
// reports.
void takeTurnForCpp() {
  switch (takeTurn()) {
    case ReportingTurn::Answer::Report:
      return;
    case ReportingTurn::Answer::PassOn:
      passOn();
    case ReportingTurn::Answer::Wait:
      waitForTheReport();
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
  switch (takeTurn()) {
    case ReportingTurn::Answer::Report:
      break;
    case ReportingTurn::Answer::PassOn:
      return EXCEPTION_CONTINUE_SEARCH;  // the system's own crash handling
    case ReportingTurn::Answer::Wait:
      waitForTheReport();
  }
  StructuredFacts facts{
      record.ExceptionCode, reinterpret_cast<std::uintptr_t>(record.ExceptionAddress), record.NumberParameters, {}};
  std::copy(std::begin(record.ExceptionInformation), std::end(record.ExceptionInformation),
            std::begin(facts.parameters));
  reportAndEnd({static_cast<std::int32_t>(record.ExceptionCode), structuredNote, &facts});
}

// ---- C++: std::terminate and the new handler

// `what` points into the exception, which lives on: the terminating thread
// never leaves its handler.
struct TerminateFacts {
  TerminateCause cause = TerminateCause::NoException;
  std::string_view what;
};

// Rethrows the exception being handled as it is, where rethrow_exception
// would allocate a copy.
TerminateFacts currentExceptionFacts() {
  if (!std::current_exception()) return {};
  try {
    throw;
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
  // Only when memory ran out does the reserve go back to the heap: after any
  // other fault the heap may be what is damaged, and must not be entered.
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
  releaseEmergencyReserve();  // room to compose the message in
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

}  // namespace

void installFaultReporter() {
  prepared.windowThread = GetCurrentThreadId();
  prepared.reserve = std::malloc(EMERGENCY_RESERVE_BYTES);
  prepareBoxThread();
  prepareDisablingFiber();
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
  const std::string message =
      composeFaultMessage({code, note, directory, fileName, osIndex(), wordSizeName(PROCESS_64_BIT, isWow64())});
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
  BOOL wow64 = FALSE;
  if (!win32::bound::isWow64Process(GetCurrentProcess(), &wow64)) return false;
  return wow64 != FALSE;
}

}  // namespace chengyu
