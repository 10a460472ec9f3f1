// The fault reporter's portable part: the message as the box shows it, the
// notes, the Windows-version table from given words, the word size, the
// turn that keeps a second fault from being reported, and the Windows names.
//
// Texts go in and come out as GBK, the form the reporter composes in; the
// cases are written in Chinese and converted with the C library's iconv, so
// that they read as the user reads the box.
#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fault_message.h"
#include "gbk_iconv.h"
#include "os_version.h"
#include "reporting_turn.h"

namespace chengyu {
namespace {

// UTF-8 of GBK bytes; nullopt when they are no valid GBK.
std::optional<std::string> utf8(std::string_view gbk) { return testing::convertText("UTF-8", "GBK", gbk); }

// GBK bytes of a UTF-8 text written in a test.
std::string gbk(std::string_view utf8Text) {
  // A text with no GBK form is a test failure; the test then goes on with an empty text.
  const auto bytes = testing::convertText("GBK", "UTF-8", utf8Text);
  if (!bytes) ADD_FAILURE() << "no GBK form: " << utf8Text;
  return bytes.value_or("");
}

// ---- The message

TEST(FaultMessage, ReadsAsTheBoxShowsIt) {
  // Each case gives the parts the reporter receives and the whole message expected, in UTF-8. The
  // code is shown as a signed decimal, the directory and file name are joined by one backslash,
  // and the OS line gives name, index and word size.
  const struct {
    const char* what;
    std::int32_t code;
    const char* note;
    const char* directory;
    const char* fileName;
    int osIndex;
    const char* wordSize;
    const char* message;
  } cases[] = {
      {"an access violation on Windows 7 x64: the code as a negative decimal", static_cast<std::int32_t>(0xC0000005u),
       "内存访问冲突：写入地址 0x0000000000000010\r\nChengyuNotebook.exe, 0x1A2B\r\n", "C:\\Tools\\澄屿",
       "ChengyuNotebook.exe", 9, "X64",
       "ErrorCode:  -1073741819\r\n"
       "ErrorNote:  内存访问冲突：写入地址 0x0000000000000010\r\n"
       "ChengyuNotebook.exe, 0x1A2B\r\n"
       "\r\n"
       "Path:  C:\\Tools\\澄屿\\ChengyuNotebook.exe\r\n"
       "OS: Win7 , 9 , X64\r\n"
       "\r\n"
       "技术支持:   https://chengyu.example/support"},
      {"an empty note, a program at the root of a drive, Windows XP 32-bit", 0, "", "D:", "密码本.exe", 6, "X86",
       "ErrorCode:  0\r\n"
       "ErrorNote:  \r\n"
       "Path:  D:\\密码本.exe\r\n"
       "OS: WinXP , 6 , X86\r\n"
       "\r\n"
       "技术支持:   https://chengyu.example/support"},
      {"the smallest code, an unknown Windows", INT32_MIN, "x\r\n1, 2\r\n", "\\\\server\\share", "a.exe", 0, "X64",
       "ErrorCode:  -2147483648\r\n"
       "ErrorNote:  x\r\n1, 2\r\n"
       "\r\n"
       "Path:  \\\\server\\share\\a.exe\r\n"
       "OS: 未知 , 0 , X64\r\n"
       "\r\n"
       "技术支持:   https://chengyu.example/support"},
      {"the largest code, Windows ME", INT32_MAX, "", "C:\\a", "b.exe", 3, "X86",
       "ErrorCode:  2147483647\r\n"
       "ErrorNote:  \r\n"
       "Path:  C:\\a\\b.exe\r\n"
       "OS: WinME , 3 , X86\r\n"
       "\r\n"
       "技术支持:   https://chengyu.example/support"},
      {"an index outside the table: named unknown, the number as given", 1, "", "C:", "b.exe", 12, "X86",
       "ErrorCode:  1\r\n"
       "ErrorNote:  \r\n"
       "Path:  C:\\b.exe\r\n"
       "OS: 未知 , 12 , X86\r\n"
       "\r\n"
       "技术支持:   https://chengyu.example/support"},
  };
  // Inputs go in as GBK and the message comes back to UTF-8; a nullopt there would mean the
  // message is not valid GBK.
  for (const auto& c : cases) {
    const std::string note = gbk(c.note), directory = gbk(c.directory), fileName = gbk(c.fileName);
    const std::string message = composeFaultMessage({c.code, note, directory, fileName, c.osIndex, c.wordSize});
    EXPECT_EQ(utf8(message), std::optional<std::string>(c.message)) << c.what;
  }
}

// With a note of a message and a position, the box has eight lines, in the
// order support reads them.
TEST(FaultMessage, ANoteOfMessageAndPositionGivesEightLines) {
  // The note is a missing-export message plus a source position; sourcePosition keeps only the
  // file's name.
  const std::string note = faultNote(missingExportMessage("MessageBoxTimeoutW"), sourcePosition("ui/notice.cpp", 42));
  const std::string message = composeFaultMessage({0, note, "C:\\run", "ChengyuNotebook.exe", 9, "X64"});
  std::vector<std::string> lines;
  // Splits at each CRLF; the piece after the last one runs to the end, and the loop stops there.
  for (std::size_t start = 0;;) {
    const std::size_t end = message.find("\r\n", start);
    lines.push_back(message.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  const std::vector<std::string> expected = {
      "ErrorCode:  0",
      "ErrorNote:  无法找到指定DLL库文件中的输出命令“MessageBoxTimeoutW”",
      "notice.cpp, 42",
      "",
      "Path:  C:\\run\\ChengyuNotebook.exe",
      "OS: Win7 , 9 , X64",
      "",
      "技术支持:   https://chengyu.example/support",
  };
  // Counts must agree before the lines are compared one by one.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(utf8(lines[i]), std::optional<std::string>(expected[i])) << "line " << i + 1;
  }
}

// ---- Notes

TEST(FaultNotes, PositionsAndMessagesOfOurOwnErrors) {
  // faultNote ends the message and the position each with CRLF, so two empty parts still give two
  // line ends.
  EXPECT_EQ(faultNote("M", "a.cpp, 1"), "M\r\na.cpp, 1\r\n");
  EXPECT_EQ(faultNote("", ""), "\r\n\r\n");

  const struct {
    const char* file;
    std::uint_least32_t line;
    const char* position;
  } sources[] = {
      {"/work/main/ui/dialogs/notice_win32.cpp", 120, "notice_win32.cpp, 120"},
      {"C:\\src\\fault\\probe.cpp", 7, "probe.cpp, 7"},
      {"mixed\\dir/last.cpp", 3, "last.cpp, 3"},
      {"bare.cpp", 1, "bare.cpp, 1"},
  };
  // The position keeps what follows the last slash or backslash, whichever comes later, then a
  // comma and the line number.
  for (const auto& s : sources) EXPECT_EQ(sourcePosition(s.file, s.line), s.position) << s.file;

  // The offset is upper-case hex with no padding, so zero gives 0x0.
  EXPECT_EQ(codePosition("ChengyuNotebook.exe", 0x1A2B), "ChengyuNotebook.exe, 0x1A2B");
  EXPECT_EQ(codePosition("ntdll.dll", 0), "ntdll.dll, 0x0");
  // An empty module name is replaced by the unknown-position text.
  EXPECT_EQ(utf8(codePosition("", 0xDEADBEEF)), std::optional<std::string>("位置不明, 0xDEADBEEF"));

  EXPECT_EQ(utf8(missingExportMessage("MessageBoxTimeoutW")),
            std::optional<std::string>("无法找到指定DLL库文件中的输出命令“MessageBoxTimeoutW”"));
  // An empty export name still gets its quotation marks.
  EXPECT_EQ(utf8(missingExportMessage("")), std::optional<std::string>("无法找到指定DLL库文件中的输出命令“”"));
}

TEST(FaultNotes, StructuredExceptionsNameTheFaultAndTheAccess) {
  // For the memory faults, the first parameter is the access kind (0, 1 and 8 in these cases) and
  // the second the address. addressDigits sets the zero padding. Other kinds, or missing
  // parameters, leave only the fault's name.
  const struct {
    const char* what;
    std::uint32_t code;
    std::vector<std::uint64_t> parameters;
    int addressDigits;
    const char* message;
  } cases[] = {
      {"a read on x86_64", 0xC0000005, {0, 0x10}, 16, "内存访问冲突：读取地址 0x0000000000000010"},
      {"a write on x86", 0xC0000005, {1, 0x10}, 8, "内存访问冲突：写入地址 0x00000010"},
      {"an execution (DEP)", 0xC0000005, {8, 0x7FFE1234}, 8, "内存访问冲突：执行地址 0x7FFE1234"},
      {"a full 64-bit address", 0xC0000005, {0, 0xFFFFFFFFFFFFFFFFu}, 16, "内存访问冲突：读取地址 0xFFFFFFFFFFFFFFFF"},
      {"an access of unknown kind", 0xC0000005, {3, 0x10}, 16, "内存访问冲突"},
      {"an access violation without parameters", 0xC0000005, {}, 16, "内存访问冲突"},
      {"with only the kind", 0xC0000005, {1}, 16, "内存访问冲突"},
      {"an in-page error", 0xC0000006, {0, 0x2000, 0xC000009C}, 8, "页面读取错误：读取地址 0x00002000"},
      {"parameters of other faults are not addresses", 0xC00000FD, {1, 0x10}, 8, "栈溢出"},
      {"integer division by zero", 0xC0000094, {}, 8, "整数除以零"},
      {"integer overflow", 0xC0000095, {}, 8, "整数溢出"},
      {"a float error", 0xC0000090, {}, 8, "浮点运算错误"},
      {"an illegal instruction", 0xC000001D, {}, 8, "非法指令"},
      {"a privileged instruction", 0xC0000096, {}, 8, "特权指令"},
      {"misaligned data", 0x80000002, {}, 8, "数据未对齐"},
      {"a breakpoint", 0x80000003, {}, 8, "断点"},
      {"array bounds", 0xC000008C, {}, 8, "数组越界"},
      {"heap corruption", 0xC0000374, {}, 8, "堆损坏"},
      {"a Visual C++ exception", 0xE06D7363, {}, 8, "未处理的系统异常"},
      {"code 0", 0, {}, 8, "未处理的系统异常"},
  };
  // Each code maps to its name; codes without one fall back to the general unhandled-exception
  // text.
  for (const auto& c : cases) {
    EXPECT_EQ(utf8(exceptionMessage(c.code, c.parameters, c.addressDigits)), std::optional<std::string>(c.message))
        << c.what;
  }
}

TEST(FaultNotes, TerminateSaysWhatWasThrownInPrintableAscii) {
  const struct {
    TerminateCause cause;
    const char* what;
    const char* message;
  } cases[] = {
      {TerminateCause::NoException, "", "程序异常终止"},
      {TerminateCause::AllocationFailure, "std::bad_alloc", "内存不足"},
      {TerminateCause::StdException, "vector::_M_range_check", "未处理的C++异常：vector::_M_range_check"},
      {TerminateCause::StdException, "", "未处理的C++异常"},
      {TerminateCause::StdException, "caf\xC3\xA9\n\tend", "未处理的C++异常：caf????end"},
      {TerminateCause::OtherException, "", "未处理的C++异常"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8(terminateMessage(c.cause, c.what)), std::optional<std::string>(c.message)) << c.what;
  }
  // printableAscii replaces each byte outside space to '~' with '?'. The two bytes of é, the
  // newline and the tab give the four marks in the case above.
  EXPECT_EQ(printableAscii(std::string_view("a\0b\x7F~ ", 6)), "a?b?~ ");
}

TEST(FaultNotes, TheProgramPathSplitsAtItsLastBackslash) {
  const struct {
    const wchar_t* path;
    const wchar_t* directory;
    const wchar_t* fileName;
  } cases[] = {
      {L"C:\\Tools\\澄屿\\ChengyuNotebook.exe", L"C:\\Tools\\澄屿", L"ChengyuNotebook.exe"},
      {L"C:\\prog.exe", L"C:", L"prog.exe"},
      {L"C:\\dir\\\\prog.exe", L"C:\\dir", L"prog.exe"},
      {L"\\\\server\\share\\prog.exe", L"\\\\server\\share", L"prog.exe"},
      {L"prog.exe", L"", L"prog.exe"},
  };
  // The split falls at the last backslash. A doubled one before the name leaves the directory
  // without either; no backslash at all leaves it empty.
  for (const auto& c : cases) {
    const ProgramPath split = splitProgramPath(c.path);
    EXPECT_EQ(split.directory, c.directory);
    EXPECT_EQ(split.fileName, c.fileName);
  }
}

// ---- The running system

TEST(OsIndex, NtVersionsFromTheProcessBlock) {
  const struct {
    std::uint32_t major, minor;
    int index;
  } cases[] = {
      {3, 51, 4}, {4, 0, 4},  {4, 90, 4},  // NT 3.51, NT 4 (and 4.90 on NT: still NT)
      {5, 0, 5},  {5, 1, 6},  {5, 2, 7},          {5, 3, 0}, {5, 0xFFFFFFFF, 0},  // 2000, XP, 2003, none
      {6, 0, 8},  {6, 1, 9},  {6, 2, 0},          {6, 3, 0}, {6, 0xFFFFFFFF, 0},  // Vista, 7, then 8 and 8.1 unknown
      {7, 0, 0},  {10, 0, 0}, {0xFFFFFFFF, 1, 0},                                 // 10 and anything newer unknown
  };
  for (const auto& c : cases) {
    OsWords words;
    words.majorVersion = c.major;
    words.minorVersion = c.minor;
    // The words checked on the 9x path are set to its mark to show that NT versions ignore them.
    words.tib58 = words.tib54 = words.tib7C = 0x00530000;  // not looked at on NT
    // Major 3 and 4 give 4, 5.0 to 5.2 give 5 to 7, and 6.0 and 6.1 give 8 and 9; every other pair
    // tried gives 0.
    EXPECT_EQ(osIndexFromWords(words), c.index) << c.major << "." << c.minor;
  }
}

TEST(OsIndex, NineXFamilyFromTheThreadBlockInOrder) {
  constexpr std::uint32_t MARK = 0x00530000;
  const struct {
    const char* what;
    std::uint32_t tib58, tib54, tib7C;
    int index;
  } cases[] = {
      {"first test: Win95", MARK, 0, 0, 1},
      {"second test: Win98", 0, MARK, 0, 2},
      {"third test: WinME", 0, 0, MARK, 3},
      {"the first equal word wins", MARK, MARK, MARK, 1},
      {"the second before the third", 0, MARK, MARK, 2},
      {"none equal", 0x00530001, 0x00520000, 0x53000000, 0},
  };
  for (const auto& c : cases) {
    OsWords words;
    // The PEB address's top bit selects the 9x path, where the three words are compared with MARK
    // in order.
    words.pebAddressTopBit = true;
    words.tib58 = c.tib58;
    words.tib54 = c.tib54;
    words.tib7C = c.tib7C;
    words.majorVersion = 6;  // not looked at on 9x
    words.minorVersion = 1;
    // The version words are set to Windows 7's to show they do not decide here.
    EXPECT_EQ(osIndexFromWords(words), c.index) << c.what;
  }
}

TEST(OsIndex, NamesFromTheTableAndUnknownOutsideIt) {
  const struct {
    int index;
    const char* name;
  } cases[] = {
      {0, "未知"},  {1, "Win95"},   {2, "Win98"}, {3, "WinME"}, {4, "WinNT"}, {5, "Win2000"},
      {6, "WinXP"}, {7, "Win2003"}, {8, "Vista"}, {9, "Win7"},  {10, "未知"}, {-1, "未知"},
  };
  // Indices 0 to 9 read from the table; 10 and -1 fall outside it and take the name at index 0.
  for (const auto& c : cases) EXPECT_EQ(utf8(osNameAt(c.index)), std::optional<std::string>(c.name)) << c.index;
}

TEST(OsIndex, TheCasesSupportMeetsMost) {
  const struct {
    const char* what;
    OsWords words;
    bool process64Bit, wow64;
    const char* line;
  } cases[] = {
      {"Windows 7, 64-bit build", {false, 0, 0, 0, 6, 1}, true, false, "Win7 , 9 , X64"},
      {"Windows 7 x64, 32-bit build under WOW64", {false, 0, 0, 0, 6, 1}, false, true, "Win7 , 9 , X64"},
      {"Windows XP, 32-bit", {false, 0, 0, 0, 5, 1}, false, false, "WinXP , 6 , X86"},
      {"Windows ME", {true, 0, 0, 0x00530000, 0, 0}, false, false, "WinME , 3 , X86"},
      {"Windows 10, 64-bit build", {false, 0, 0, 0, 10, 0}, true, false, "未知 , 0 , X64"},
      {"Windows 8, 32-bit", {false, 0, 0, 0, 6, 2}, false, false, "未知 , 0 , X86"},
  };
  for (const auto& c : cases) {
    const int index = osIndexFromWords(c.words);
    const std::string message =
        composeFaultMessage({0, "", "C:", "a.exe", index, wordSizeName(c.process64Bit, c.wow64)});
    // Only the OS line is checked, found anywhere in the composed message.
    const std::string expected = std::string("OS: ") + c.line + "\r\n";
    const auto shown = utf8(message);
    ASSERT_TRUE(shown) << c.what;
    EXPECT_NE(shown->find(expected), std::string::npos) << c.what << "\n" << *shown;
  }
}

// A 64-bit process runs on 64-bit Windows even though it is no WOW64
// process: its word size reads X64 as well.
TEST(OsIndex, WordSize) {
  EXPECT_EQ(wordSizeName(true, false), "X64");
  EXPECT_EQ(wordSizeName(false, true), "X64");
  EXPECT_EQ(wordSizeName(false, false), "X86");
}

// ---- One report per run

TEST(ReportingTurn, OnlyTheFirstFaultIsReported) {
  using Answer = ReportingTurn::Answer;
  ReportingTurn turn;
  // The first thread to take the turn reports; other threads are told to wait.
  EXPECT_EQ(turn.take(7), Answer::Report);
  EXPECT_EQ(turn.take(9), Answer::Wait) << "another thread waits for the report";
  // The reporting thread faulting again, or the thread set by setBoxThread, passes the fault on
  // instead of reporting twice.
  EXPECT_EQ(turn.take(7), Answer::PassOn) << "a fault inside the report passes on";
  turn.setBoxThread(11);
  EXPECT_EQ(turn.take(11), Answer::PassOn) << "a fault while showing the box passes on";
  EXPECT_EQ(turn.take(9), Answer::Wait);
}

TEST(ReportingTurn, ThreadsFaultingAtOnceGetOneReport) {
  for (int round = 0; round < 20; ++round) {
    ReportingTurn turn;
    // Eight threads race for one turn; each round must end with exactly one report and seven
    // waits.
    std::atomic<int> reports = 0, waits = 0;
    std::vector<std::thread> threads;
    for (std::uint32_t id = 1; id <= 8; ++id) {
      // id is copied into each thread, while turn and the counters are shared by reference.
      threads.emplace_back([&, id] {
        const auto answer = turn.take(id);
        if (answer == ReportingTurn::Answer::Report) ++reports;
        if (answer == ReportingTurn::Answer::Wait) ++waits;
      });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(reports, 1);
    ASSERT_EQ(waits, 7);
  }
}

// ---- Texts

// The fault texts themselves are held against their checked bytes with the
// program's other texts (texts_test.cpp); this is the table of names.
TEST(FaultTexts, OsNameTableSpellsItsNames) {
  const char* const names[] = {"未知",    "Win95", "Win98",   "WinME", "WinNT",
                               "Win2000", "WinXP", "Win2003", "Vista", "Win7"};
  // The sizes must agree before the table is indexed by the names' positions.
  ASSERT_EQ(std::size(names), OS_NAME_TABLE.size());
  for (std::size_t i = 0; i < OS_NAME_TABLE.size(); ++i) {
    EXPECT_EQ(utf8(OS_NAME_TABLE[i]), std::optional<std::string>(names[i])) << "OS_NAME_TABLE[" << i << "]";
  }
}

}  // namespace
}  // namespace chengyu
