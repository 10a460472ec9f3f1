// The fixed texts are written as GBK hex escapes; each is turned back into
// Chinese here with the C library's own converter and held against the text
// as a person reads it, so that one wrong escape shows.
#include "texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "store_record.h"

namespace chengyu {
namespace {

// The UTF-8 form of a GBK text; nullopt when it is no valid GBK.
std::optional<std::string> utf8FromGbk(std::string_view gbk) {
  const iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(gbk);
  std::string out(gbk.size() * 2 + 4, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

#define TEXT(name, utf8) {#name, name, utf8}

TEST(FixedTexts, EveryGbkTextSpellsItsChinese) {
  using namespace texts;
  const struct {
    const char* name;
    std::string_view gbk;
    const char* utf8;
  } cases[] = {
      TEXT(CAPTION_DESIGN, "澄屿密码本 V3"),
      TEXT(CAPTION_LOCKED, "请登录"),
      TEXT(CAPTION_DEFAULT, "澄屿密码本地存储器"),
      TEXT(COVER_TEXT, "\r\n\r\n\r\n\r\n请先登录"),
      TEXT(CATEGORY_ROOT, "分类"),
      TEXT(CATEGORY_DEFAULT, "默认分类"),
      TEXT(SEARCH_BUTTON, "搜索(&C)"),
      TEXT(HELP_BUTTON, "帮助(&H)"),
      TEXT(SETTINGS_BUTTON, "设置程序(&M)"),
      TEXT(SAVE_BUTTON, "保存(&S)"),
      TEXT(ENTER_BUTTON, "Enter(&E)"),
      TEXT(TOOL_SAVE, "保存"),
      TEXT(TOOL_SETTINGS, "设置"),
      TEXT(TOOL_HELP, "帮助"),
      TEXT(MENU_ADD, "添加分类(&A)"),
      TEXT(MENU_RENAME, "修改分类(&M)"),
      TEXT(MENU_DELETE, "删除分类(&D)"),
      TEXT(LOGIN_CAPTION, "Login"),
      TEXT(LOGIN_LABEL, "Password"),
      TEXT(LOGIN_ENTER, "Enter(&E)"),
      TEXT(LOGIN_CANCEL, "Cancel(&C)"),
      TEXT(SAVED_NOTICE, "保存成功"),
      TEXT(NOTICE_CAPTION, "提示"),
      TEXT(QUESTION_CAPTION, "确认？"),
      TEXT(EMPTY_NOT_SAVED, "内容为空不保存"),
      TEXT(SAVE_FAILED, "保存失败"),
      TEXT(SAVE_FAILED_QUIT, "保存失败，仍要退出吗？"),
      TEXT(UNHOLDABLE_CONTENT, "内容包含无法保存的字符，请修改后再保存"),
      TEXT(UNHOLDABLE_CONTENT_QUIT, "内容包含无法保存的字符，请修改后再保存，仍要退出吗？"),
      TEXT(FONT_YAHEI, "微软雅黑"),
      TEXT(FONT_SONG, "宋体"),
      TEXT(TRUE_TEXT, "真"),
      TEXT(FALSE_TEXT, "假"),
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8FromGbk(c.gbk), std::optional<std::string>(c.utf8)) << c.name;
  }
}

#undef TEXT

}  // namespace
}  // namespace chengyu
