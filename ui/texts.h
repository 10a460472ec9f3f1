// The program's fixed texts as GBK bytes, the form in which windows and the
// core handle every text. Each is written in hex escapes with the text itself
// in the comment; a unit test checks every one against its Chinese.
#pragma once

#include <string_view>

namespace chengyu::texts {

// Main window
inline constexpr std::string_view CAPTION_DESIGN = "\xB3\xCE\xD3\xEC\xC3\xDC\xC2\xEB\xB1\xBE V3";  // 澄屿密码本 V3: the form's caption, replaced at creation
inline constexpr std::string_view CAPTION_LOCKED = "\xC7\xEB\xB5\xC7\xC2\xBC";  // 请登录: while the login is open
inline constexpr std::string_view CAPTION_DEFAULT = "\xB3\xCE\xD3\xEC\xC3\xDC\xC2\xEB\xB1\xBE\xB5\xD8\xB4\xE6\xB4\xA2\xC6\xF7";  // 澄屿密码本地存储器: when no title is stored
inline constexpr std::string_view COVER_TEXT = "\r\n\r\n\r\n\r\n\xC7\xEB\xCF\xC8\xB5\xC7\xC2\xBC";  // \r\n\r\n\r\n\r\n请先登录: four line breaks put it on the fifth line
inline constexpr std::string_view CATEGORY_ROOT = "\xB7\xD6\xC0\xE0";  // 分类: the reserved top-level tree item
inline constexpr std::string_view CATEGORY_DEFAULT = "\xC4\xAC\xC8\xCF\xB7\xD6\xC0\xE0";  // 默认分类: its reserved child
inline constexpr std::string_view SEARCH_BUTTON = "\xCB\xD1\xCB\xF7(&C)";  // 搜索(&C)
inline constexpr std::string_view HELP_BUTTON = "\xB0\xEF\xD6\xFA(&H)";  // 帮助(&H)
inline constexpr std::string_view SETTINGS_BUTTON = "\xC9\xE8\xD6\xC3\xB3\xCC\xD0\xF2(&M)";  // 设置程序(&M)
inline constexpr std::string_view SAVE_BUTTON = "\xB1\xA3\xB4\xE6(&S)";  // 保存(&S)
inline constexpr std::string_view ENTER_BUTTON = "Enter(&E)";
inline constexpr std::string_view TOOL_SAVE = "\xB1\xA3\xB4\xE6";  // 保存: toolbar buttons, shown as tooltips
inline constexpr std::string_view TOOL_SETTINGS = "\xC9\xE8\xD6\xC3";  // 设置
inline constexpr std::string_view TOOL_HELP = "\xB0\xEF\xD6\xFA";  // 帮助
inline constexpr std::string_view MENU_ADD = "\xCC\xED\xBC\xD3\xB7\xD6\xC0\xE0(&A)";  // 添加分类(&A): the tree's pop-up menu
inline constexpr std::string_view MENU_RENAME = "\xD0\xDE\xB8\xC4\xB7\xD6\xC0\xE0(&M)";  // 修改分类(&M)
inline constexpr std::string_view MENU_DELETE = "\xC9\xBE\xB3\xFD\xB7\xD6\xC0\xE0(&D)";  // 删除分类(&D)

// Login window
inline constexpr std::string_view LOGIN_CAPTION = "Login";
inline constexpr std::string_view LOGIN_LABEL = "Password";
inline constexpr std::string_view LOGIN_ENTER = "Enter(&E)";
inline constexpr std::string_view LOGIN_CANCEL = "Cancel(&C)";

// Messages
inline constexpr std::string_view SAVED_NOTICE = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";  // 保存成功
inline constexpr std::string_view NOTICE_CAPTION = "\xCC\xE1\xCA\xBE";  // 提示: caption of notices and refusals
inline constexpr std::string_view QUESTION_CAPTION = "\xC8\xB7\xC8\xCF\xA3\xBF";  // 确认？: caption of questions
inline constexpr std::string_view EMPTY_NOT_SAVED = "\xC4\xDA\xC8\xDD\xCE\xAA\xBF\xD5\xB2\xBB\xB1\xA3\xB4\xE6";  // 内容为空不保存
inline constexpr std::string_view SAVE_FAILED = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";  // 保存失败
inline constexpr std::string_view SAVE_FAILED_QUIT = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xAC\xC8\xD4\xD2\xAA\xCD\xCB\xB3\xF6\xC2\xF0\xA3\xBF";  // 保存失败，仍要退出吗？
inline constexpr std::string_view UNHOLDABLE_CONTENT = "\xC4\xDA\xC8\xDD\xB0\xFC\xBA\xAC\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xB5\xC4\xD7\xD6\xB7\xFB\xA3\xAC\xC7\xEB\xD0\xDE\xB8\xC4\xBA\xF3\xD4\xD9\xB1\xA3\xB4\xE6";  // 内容包含无法保存的字符，请修改后再保存
inline constexpr std::string_view UNHOLDABLE_CONTENT_QUIT = "\xC4\xDA\xC8\xDD\xB0\xFC\xBA\xAC\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xB5\xC4\xD7\xD6\xB7\xFB\xA3\xAC\xC7\xEB\xD0\xDE\xB8\xC4\xBA\xF3\xD4\xD9\xB1\xA3\xB4\xE6\xA3\xAC\xC8\xD4\xD2\xAA\xCD\xCB\xB3\xF6\xC2\xF0\xA3\xBF";  // 内容包含无法保存的字符，请修改后再保存，仍要退出吗？

// Fonts
inline constexpr std::string_view FONT_YAHEI = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";  // 微软雅黑
inline constexpr std::string_view FONT_SONG = "\xCB\xCE\xCC\xE5";  // 宋体

// Category tree
inline constexpr std::string_view CATEGORY_NAME_CAPTION = "\xC7\xEB\xCA\xE4\xC8\xEB\xB7\xD6\xC0\xE0\xC3\xFB\xA3\xAC\xB2\xBB\xD2\xAA\xD6\xD8\xB8\xB4\xA3\xAC\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // 请输入分类名，不要重复，不能为空: the input box for category names
inline constexpr std::string_view INPUT_OK = "\xC8\xB7\xB6\xA8";  // 确定
inline constexpr std::string_view INPUT_CANCEL = "\xC8\xA1\xCF\xFB";  // 取消
inline constexpr std::string_view DEFAULT_NOT_RENAMED = "\xC4\xAC\xC8\xCF\xB7\xD6\xC0\xE0\xB2\xBB\xC4\xDC\xD0\xDE\xB8\xC4";  // 默认分类不能修改
inline constexpr std::string_view DEFAULT_NOT_DELETED = "\xC4\xAC\xC8\xCF\xB7\xD6\xC0\xE0\xB2\xBB\xC4\xDC\xC9\xBE\xB3\xFD";  // 默认分类不能删除
inline constexpr std::string_view DELETE_QUESTION_BEFORE = "\xC7\xEB\xCE\xCA\xCA\xC7\xB7\xF1\xD2\xAA\xC9\xBE\xB3\xFD\xB7\xD6\xC0\xE0 [";  // 请问是否要删除分类 [: then the name, then
inline constexpr std::string_view DELETE_QUESTION_AFTER = "] \xB2\xBB\xBF\xC9\xBB\xD6\xB8\xB4\xA1\xA3";  // ] 不可恢复。
inline constexpr std::string_view NAME_TAKEN = "\xD2\xD1\xD3\xD0\xCD\xAC\xC3\xFB\xB5\xC4\xB7\xD6\xC0\xE0\xA3\xAC\xB7\xD6\xC0\xE0\xC3\xFB\xB2\xBB\xC4\xDC\xD6\xD8\xB8\xB4";  // 已有同名的分类，分类名不能重复
inline constexpr std::string_view NAME_RESERVED = "\xD5\xE2\xB8\xF6\xC3\xFB\xB3\xC6\xD3\xC9\xB3\xCC\xD0\xF2\xB1\xA3\xC1\xF4\xA3\xAC\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xB7\xD6\xC0\xE0\xC3\xFB";  // 这个名称由程序保留，不能用作分类名
inline constexpr std::string_view NAME_BAD_CHARACTER = "\xB7\xD6\xC0\xE0\xC3\xFB\xB2\xBB\xC4\xDC\xB0\xFC\xBA\xAC < > : \" / \\ | ? * [ ] = \xBA\xCD\xBF\xD8\xD6\xC6\xD7\xD6\xB7\xFB";  // 分类名不能包含 < > : " / \ | ? * [ ] = 和控制字符
inline constexpr std::string_view NAME_BAD_ENDS = "\xB7\xD6\xC0\xE0\xC3\xFB\xB2\xBB\xC4\xDC\xD2\xD4\xBF\xD5\xB8\xF1\xBB\xF2\xB7\xD6\xBA\xC5\xBF\xAA\xCD\xB7\xA3\xAC\xD2\xB2\xB2\xBB\xC4\xDC\xD2\xD4\xBF\xD5\xB8\xF1\xBB\xF2\xBE\xE4\xB5\xE3\xBD\xE1\xCE\xB2";  // 分类名不能以空格或分号开头，也不能以空格或句点结尾
inline constexpr std::string_view NAME_UNHOLDABLE = "\xB7\xD6\xC0\xE0\xC3\xFB\xB0\xFC\xBA\xAC\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xB5\xC4\xD7\xD6\xB7\xFB";  // 分类名包含无法保存的字符
inline constexpr std::string_view NAME_TOO_LONG = "\xB7\xD6\xC0\xE0\xC3\xFB\xCC\xAB\xB3\xA4\xA3\xAC\xC7\xEB\xB8\xC4\xB6\xCC\xD2\xBB\xD0\xA9";  // 分类名太长，请改短一些
inline constexpr std::string_view NAME_FILE_EXISTS = "\xD2\xD1\xD3\xD0\xCD\xAC\xC3\xFB\xB5\xC4\xB7\xD6\xC0\xE0\xCE\xC4\xBC\xFE\xA3\xAC\xB2\xBB\xC4\xDC\xB8\xC4\xB3\xC9\xD5\xE2\xB8\xF6\xC3\xFB\xB3\xC6";  // 已有同名的分类文件，不能改成这个名称

}  // namespace chengyu::texts
