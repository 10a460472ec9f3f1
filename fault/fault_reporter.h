// The fault reporter: an unexpected runtime error becomes one message box
// that tells the user what to pass on to support (the error's code and note,
// the program's path, the Windows version and the word size), and the
// process then ends with exit code -1 (0xFFFFFFFF), without the exit routine
// and without saving anything.
//
// Windows only; the message itself is composed by the portable
// fault_message.h. installFaultReporter is the first thing the process does,
// so that it covers the whole run. Routed to it:
//   - structured exceptions nobody handles (access violation and the like),
//     with the exception code as the code;
//   - uncaught C++ exceptions (std::terminate) and failed allocations (the
//     new handler), with the code 0;
//   - a function bound by name that a system library does not export
//     (failMissingExport), with the code 0.
// The box is shown by a thread of its own while the faulting thread waits
// and runs nothing else: when that is the window thread, the program's
// windows get no messages meanwhile, so none of their handlers can run (or
// save) on top of the fault; and a thread that overflowed its stack can
// still report. That thread, the event it waits for and a memory reserve are
// made by installFaultReporter, so that a fault creates nothing and
// allocates nothing: it records what it knows, signals and waits. When
// memory has run out, the reserve goes back to the heap first, so that the
// message can be composed; after any other fault the heap, which may be what
// is damaged, is left alone until the box's thread runs. A fault raised while a report is under way is never reported
// again (see reporting_turn.h).
// While the box is up, the visible top-level windows of the thread that
// called installFaultReporter (the window thread) are disabled, as a
// task-modal box disables those of its own thread: no input reaches them.
// They are not enabled again; the process ends after the box.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace chengyu {

// Call it on the thread that will run the program's windows, before any
// other thread exists. That thread becomes a fiber for the run (it switches
// to a fiber of the reporter's when it faults); it returns once the box's
// thread is running.
void installFaultReporter();

// Shows the fault message for `code` and `note` (GBK: the error's message,
// CR LF, its position, CR LF; see fault_message.h) in a stop box with OK,
// task-modal and without owner, on the calling thread, and returns 1 once
// the user has closed it. It does not end the process; the hooks do.
std::int32_t reportFault(std::int32_t code, std::string_view note = {});

// Reports that the system libraries do not export `functionName` (code 0,
// "无法找到指定DLL库文件中的输出命令“functionName”", the caller's file and
// line as the position) and ends the process with exit code -1.
[[noreturn]] void failMissingExport(std::string_view functionName,
                                    std::source_location where = std::source_location::current());

// The index into OS_NAME_TABLE (os_version.h) of the running Windows, 0 to 9,
// from the version words of the process environment block.
int osIndex();

// OS_NAME_TABLE at osIndex(), as GBK bytes.
std::string_view osName();

// True when this is a 32-bit process on 64-bit Windows (WOW64). A 64-bit
// build answers false, yet its fault message says "X64": the word size is
// that of the system the program runs on.
bool isWow64();

}  // namespace chengyu
