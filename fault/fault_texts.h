// The fault reporter's fixed texts as GBK bytes, written like the program's
// other texts: hex escapes with the text itself in the comment. A unit test
// turns each back into Chinese, so that one wrong escape shows.
//
// A hex escape swallows every hex digit after it, so a text that goes on with
// a letter A-F or a digit right after an escape is split into two literals.
#pragma once

#include <string_view>

namespace chengyu::fault_texts {

// The box
inline constexpr std::string_view TITLE = "\xB3\xCC\xD0\xF2\xB3\xF6\xCF\xD6\xC1\xCB\xB9\xCA\xD5\xCF\xA3\xAC\xC7\xEB\xC1\xAA\xCF\xB5\xBC\xBC\xCA\xF5\xD6\xA7\xB3\xD6";  // 程序出现了故障，请联系技术支持
inline constexpr std::string_view SUPPORT_LABEL = "\xBC\xBC\xCA\xF5\xD6\xA7\xB3\xD6:   ";  // 技术支持:   (three blanks)

// Where users get help: the fault message's last line and the about text.
inline constexpr std::string_view SUPPORT_ADDRESS = "https://chengyu.example/support";

// Notes: the error's message
inline constexpr std::string_view MISSING_EXPORT_BEFORE = "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBD\xD6\xB8\xB6\xA8" "DLL\xBF\xE2\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4\xCA\xE4\xB3\xF6\xC3\xFC\xC1\xEE\xA1\xB0";  // 无法找到指定DLL库文件中的输出命令“
inline constexpr std::string_view MISSING_EXPORT_AFTER = "\xA1\xB1";  // ”
inline constexpr std::string_view UNCAUGHT_CPP_EXCEPTION = "\xCE\xB4\xB4\xA6\xC0\xED\xB5\xC4" "C++\xD2\xEC\xB3\xA3";  // 未处理的C++异常
inline constexpr std::string_view ABNORMAL_TERMINATION = "\xB3\xCC\xD0\xF2\xD2\xEC\xB3\xA3\xD6\xD5\xD6\xB9";  // 程序异常终止: std::terminate with no exception
inline constexpr std::string_view OUT_OF_MEMORY = "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3";  // 内存不足
inline constexpr std::string_view COLON = "\xA3\xBA";  // ：(full width)

// Notes: exceptions the processor or the system raised
inline constexpr std::string_view ACCESS_VIOLATION = "\xC4\xDA\xB4\xE6\xB7\xC3\xCE\xCA\xB3\xE5\xCD\xBB";  // 内存访问冲突
inline constexpr std::string_view READING_ADDRESS = "\xB6\xC1\xC8\xA1\xB5\xD8\xD6\xB7 ";  // 读取地址 (one blank)
inline constexpr std::string_view WRITING_ADDRESS = "\xD0\xB4\xC8\xEB\xB5\xD8\xD6\xB7 ";  // 写入地址 (one blank)
inline constexpr std::string_view EXECUTING_ADDRESS = "\xD6\xB4\xD0\xD0\xB5\xD8\xD6\xB7 ";  // 执行地址 (one blank)
inline constexpr std::string_view IN_PAGE_ERROR = "\xD2\xB3\xC3\xE6\xB6\xC1\xC8\xA1\xB4\xED\xCE\xF3";  // 页面读取错误
inline constexpr std::string_view STACK_OVERFLOW = "\xD5\xBB\xD2\xE7\xB3\xF6";  // 栈溢出
inline constexpr std::string_view DIVIDE_BY_ZERO = "\xD5\xFB\xCA\xFD\xB3\xFD\xD2\xD4\xC1\xE3";  // 整数除以零
inline constexpr std::string_view INTEGER_OVERFLOW = "\xD5\xFB\xCA\xFD\xD2\xE7\xB3\xF6";  // 整数溢出
inline constexpr std::string_view FLOAT_ERROR = "\xB8\xA1\xB5\xE3\xD4\xCB\xCB\xE3\xB4\xED\xCE\xF3";  // 浮点运算错误
inline constexpr std::string_view ILLEGAL_INSTRUCTION = "\xB7\xC7\xB7\xA8\xD6\xB8\xC1\xEE";  // 非法指令
inline constexpr std::string_view PRIVILEGED_INSTRUCTION = "\xCC\xD8\xC8\xA8\xD6\xB8\xC1\xEE";  // 特权指令
inline constexpr std::string_view MISALIGNED_DATA = "\xCA\xFD\xBE\xDD\xCE\xB4\xB6\xD4\xC6\xEB";  // 数据未对齐
inline constexpr std::string_view ARRAY_BOUNDS = "\xCA\xFD\xD7\xE9\xD4\xBD\xBD\xE7";  // 数组越界
inline constexpr std::string_view BREAKPOINT = "\xB6\xCF\xB5\xE3";  // 断点
inline constexpr std::string_view HEAP_CORRUPTION = "\xB6\xD1\xCB\xF0\xBB\xB5";  // 堆损坏
inline constexpr std::string_view UNKNOWN_EXCEPTION = "\xCE\xB4\xB4\xA6\xC0\xED\xB5\xC4\xCF\xB5\xCD\xB3\xD2\xEC\xB3\xA3";  // 未处理的系统异常

// Notes: the position, when nothing tells where the error arose
inline constexpr std::string_view UNKNOWN_PLACE = "\xCE\xBB\xD6\xC3\xB2\xBB\xC3\xF7";  // 位置不明

}  // namespace chengyu::fault_texts
