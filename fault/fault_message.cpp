/*
 * Builds the text pieces of the fault box. composeFaultMessage lays out a FaultReport, and
 * faultNote joins a message and a position into its note. The position comes from sourcePosition
 * or codePosition, and the message from exceptionMessage, terminateMessage or
 * missingExportMessage. The helpers keep no state and may be called in any order.
 */
#include "fault_message.h"

#include <algorithm>
#include <iterator>

#include "fault_texts.h"
#include "os_version.h"

namespace chengyu {
namespace {

using namespace fault_texts;

// Writes upper-case hex with a 0x prefix, padded with zeros to at least `digits`. The do-while
// always writes one digit, so 0 becomes "0x0". For 0x1A2B with 8 digits, it writes B, 2, A and 1,
// then zeros until there are eight: "0x00001A2B".
std::string hex(std::uint64_t value, int digits) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), DIGITS[value & 0xF]);
    value >>= 4;
  } while (value != 0 || static_cast<int>(text.size()) < digits);
  return "0x" + text;
}

// Exception codes as the system's headers name them; written out here so
// that this file stays portable.
constexpr std::uint32_t ACCESS_VIOLATION_CODE = 0xC0000005;
// These two codes are the only ones whose parameters exceptionMessage reads; the other codes
// appear only in the table.
constexpr std::uint32_t IN_PAGE_ERROR_CODE = 0xC0000006;

struct KnownException {
  std::uint32_t code;
  std::string_view message;
};

// Searched front to back by code. Several floating-point codes share one message.
constexpr KnownException KNOWN_EXCEPTIONS[] = {
    {ACCESS_VIOLATION_CODE, ACCESS_VIOLATION},
    {IN_PAGE_ERROR_CODE, IN_PAGE_ERROR},
    {0xC00000FD, STACK_OVERFLOW},
    {0xC0000094, DIVIDE_BY_ZERO},
    {0xC0000095, INTEGER_OVERFLOW},
    {0xC000008C, ARRAY_BOUNDS},
    {0xC000008D, FLOAT_ERROR},  // denormal operand
    {0xC000008E, FLOAT_ERROR},  // divide by zero
    {0xC000008F, FLOAT_ERROR},  // inexact result
    {0xC0000090, FLOAT_ERROR},  // invalid operation
    {0xC0000091, FLOAT_ERROR},  // overflow
    {0xC0000092, FLOAT_ERROR},  // stack check
    {0xC0000093, FLOAT_ERROR},  // underflow
    {0xC000001D, ILLEGAL_INSTRUCTION},
    {0xC0000096, PRIVILEGED_INSTRUCTION},
    {0x80000002, MISALIGNED_DATA},
    {0x80000003, BREAKPOINT},
    {0xC0000374, HEAP_CORRUPTION},
};

// An access violation's and an in-page error's first parameter says what
// the instruction did: 0 read, 1 write, 8 execute (data execution
// prevention); the second is the address it touched.
std::string_view accessText(std::uint64_t kind) {
  switch (kind) {
    case 0:
      return READING_ADDRESS;
    case 1:
      return WRITING_ADDRESS;
    case 8:
      return EXECUTING_ADDRESS;
    // Any other kind gives an empty text, and exceptionMessage then leaves out both the access and
    // the address.
    default:
      return {};
  }
}

}  // namespace

std::string composeFaultMessage(const FaultReport& report) {
  std::string message;
  // The code is written in decimal, so a negative platform number keeps its sign, and 0 reads "0".
  message += "ErrorCode:  " + std::to_string(report.code) + "\r\nErrorNote:  ";
  message += report.note;
  message += "\r\n";
  message += "Path:  ";
  message += report.programDirectory;
  message += "\\";
  message += report.programFileName;
  message += "\r\n";
  message += "OS: ";
  message += osNameAt(report.osIndex);
  // The index follows its name, so both the table entry and the raw number show.
  message += " , " + std::to_string(report.osIndex) + " , ";
  message += report.wordSize;
  message += "\r\n\r\n";
  message += SUPPORT_LABEL;
  message += SUPPORT_ADDRESS;
  return message;
}

std::string faultNote(std::string_view message, std::string_view position) {
  std::string note(message);
  note += "\r\n";
  note += position;
  note += "\r\n";
  return note;
}

std::string sourcePosition(std::string_view sourceFile, std::uint_least32_t line) {
  const std::size_t slash = sourceFile.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? sourceFile : sourceFile.substr(slash + 1);
  return std::string(name) + ", " + std::to_string(line);
}

std::string codePosition(std::string_view moduleName, std::uint64_t offset) {
  // The minimum of one digit leaves the offset unpadded: 0x1A2B stays "0x1A2B", and 0 gives "0x0".
  return std::string(moduleName.empty() ? UNKNOWN_PLACE : moduleName) + ", " + hex(offset, 1);
}

std::string missingExportMessage(std::string_view functionName) {
  std::string message(MISSING_EXPORT_BEFORE);
  message += functionName;
  message += MISSING_EXPORT_AFTER;
  return message;
}

std::string exceptionMessage(std::uint32_t code, std::span<const std::uint64_t> parameters, int addressDigits) {
  const auto* known = std::find_if(std::begin(KNOWN_EXCEPTIONS), std::end(KNOWN_EXCEPTIONS),
                                   [&](const KnownException& e) { return e.code == code; });
  // An unknown code gets only the generic text; its parameters are never read.
  if (known == std::end(KNOWN_EXCEPTIONS)) return std::string(UNKNOWN_EXCEPTION);
  std::string message(known->message);
  const bool namesAccess = code == ACCESS_VIOLATION_CODE || code == IN_PAGE_ERROR_CODE;
  // The access and address are added only for those two codes, with at least two parameters and a
  // kind of 0, 1 or 8. A write to 0x10 with 16 digits adds the write text and
  // "0x0000000000000010".
  if (namesAccess && parameters.size() >= 2 && !accessText(parameters[0]).empty()) {
    message += COLON;
    message += accessText(parameters[0]);
    message += hex(parameters[1], addressDigits);
  }
  return message;
}

std::string terminateMessage(TerminateCause cause, std::string_view what) {
  switch (cause) {
    case TerminateCause::NoException:
      return std::string(ABNORMAL_TERMINATION);
    case TerminateCause::AllocationFailure:
      return std::string(OUT_OF_MEMORY);
    case TerminateCause::StdException:
      // A StdException with an empty what() falls through to the generic text, as OtherException
      // does.
      if (!what.empty()) return std::string(UNCAUGHT_CPP_EXCEPTION) + std::string(COLON) + printableAscii(what);
      break;
    case TerminateCause::OtherException:
      break;
  }
  return std::string(UNCAUGHT_CPP_EXCEPTION);
}

std::string printableAscii(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text) {
    // Where char is signed, bytes above 0x7F read as negative and fail the first test; where it is
    // unsigned, they fail the second. Either way they become "?".
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return text;
}

ProgramPath splitProgramPath(std::wstring_view path) {
  const std::size_t slash = path.rfind(L'\\');
  // Only backslashes split the path, so a path without one is all file name, with an empty folder.
  if (slash == std::wstring_view::npos) return {{}, std::wstring(path)};
  std::wstring_view directory = path.substr(0, slash);
  while (!directory.empty() && directory.back() == L'\\') directory.remove_suffix(1);
  return {std::wstring(directory), std::wstring(path.substr(slash + 1))};
}

}  // namespace chengyu
