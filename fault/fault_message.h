// The fault message and the notes that go into it, as GBK bytes; the
// Windows side (fault_reporter_win32.cpp) gathers the facts and shows it.
//
// A note is the error's message, CR LF, its position, CR LF. The position
// says where the error arose, as two items separated by ", ":
//   - an error our own code raises (failMissingExport): the source file's
//     name and the line, "dialogs_win32.cpp, 120";
//   - an exception the processor or the system raised: the module that holds
//     the failing instruction and the instruction's offset in it,
//     "ChengyuNotebook.exe, 0x1A2B", which the linker's map file turns into a
//     function; with no module there, "位置不明" and the absolute address;
//   - an uncaught C++ exception or a failed allocation: the C++ runtime keeps
//     no place for those, so the position is "位置不明" alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace chengyu {

struct FaultReport {
  std::int32_t code = 0;  // the platform's error number; 0 when there is none
  std::string_view note;
  std::string_view programDirectory;  // without a trailing backslash
  std::string_view programFileName;
  int osIndex = 0;
  std::string_view wordSize;  // "X64" or "X86"
};

// The box's text, line by line: "ErrorCode:  " and the code; "ErrorNote:  "
// and the note; "Path:  " and the program's full path; "OS: " and the name,
// index and word size, separated by " , "; an empty line; "技术支持:   " and
// the support address. The name is always the one OS_NAME_TABLE gives for
// the index, so the two never disagree.
std::string composeFaultMessage(const FaultReport& report);

// message CR LF position CR LF.
std::string faultNote(std::string_view message, std::string_view position);

// "file, line": the name of `sourceFile` without its folders (either slash).
std::string sourcePosition(std::string_view sourceFile, std::uint_least32_t line);

// "module, 0x1A2B"; with an empty module name, "位置不明, " and the address.
std::string codePosition(std::string_view moduleName, std::uint64_t offset);

// 无法找到指定DLL库文件中的输出命令“name”
std::string missingExportMessage(std::string_view functionName);

// What a structured exception is, from its code and its parameters as the
// exception record holds them. An access violation or an in-page error names
// the access and the address (`addressDigits` hex digits, the width of a
// pointer); codes this table does not know read "未处理的系统异常" (the code
// itself is on the line above).
std::string exceptionMessage(std::uint32_t code, std::span<const std::uint64_t> parameters, int addressDigits);

// Why std::terminate was called, as far as the running exception tells.
enum class TerminateCause {
  NoException,        // called directly, or for a reason of the runtime's own
  AllocationFailure,  // an uncaught std::bad_alloc
  StdException,       // another uncaught std::exception: what() follows
  OtherException,     // an uncaught exception of another type
};
std::string terminateMessage(TerminateCause cause, std::string_view what = {});

// `bytes` with everything but printable ASCII replaced by "?": what() of an
// exception may be in any encoding, and the box reads GBK.
std::string printableAscii(std::string_view bytes);

// The program file's folder (without trailing backslashes) and name.
struct ProgramPath {
  std::wstring directory;
  std::wstring fileName;
};
ProgramPath splitProgramPath(std::wstring_view path);

}  // namespace chengyu
