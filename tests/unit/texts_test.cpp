// The fixed texts are written as GBK hex escapes; each is turned back into
// Chinese here with the C library's own converter and held against the text
// as a person reads it, so that one wrong escape shows.
#include "texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "gbk_iconv.h"
#include "store_record.h"

namespace chengyu {
namespace {

using testing::utf8FromGbk;


// The about text as a person reads it.
constexpr const char* ABOUT_TEXT_UTF8 =
    "为什么要写这个程序？\r\n"
    "\r\n"
    "0、很多人把密码用明文记在邮箱里、网络记事本里或者电脑上的文本文件里，这样非常不安全。\r\n"
    "\r\n"
    "1、我用的密码很多，而且各不相同（到处都用同一个密码并不安全，一个网站泄露，所有账号都会暴露），有些密码很少用，时间一长就忘了，所以写了这个保管密码的程序。\r\n"
    "\r\n"
    "2、原理：笔记、标题和密码都加密保存在文件里（只有分类的名称是明文），用别的软件打开只能看到乱码，不知道登录密码也无法在本程序里查看。\r\n"
    "\r\n"
    "3、关闭程序前忘了保存也没关系，程序会自己保存。数据都在程序旁边的 inc 文件夹里，换电脑时要把程序和整个 inc 文件夹一起复制过去，只复制 dat.dll 会丢失所有分类。\r\n"
    "\r\n"
    "4、可以搜索，找到的文字会高亮显示。\r\n"
    "\r\n"
    "5、动态密码：第一次保存笔记之前，登录密码是程序启动时的小时数，过一阵就会变，即使被人看到输入也没关系。第一次保存时会把程序启动时的小时数记成密码，请尽早在设置里换成自己的密码，以后就一直用这个密码。\r\n"
    "\r\n"
    "安全\r\n"
    "\r\n"
    "1、请只从 https://chengyu.example/support 获取本程序，不要使用来历不明的副本。\r\n"
    "\r\n"
    "2、本程序没有任何联网功能，连使用统计都没有。如果发现它在联网，说明程序被修改过或者电脑中了病毒，请立即停止使用并修改各处的密码。\r\n"
    "\r\n"
    "3、本程序无法抵挡机器码级别的破解，但这种攻击的可能性很小，用来防止身边的人偷看已经绰绰有余。\r\n"
    "\r\n"
    "4、建议：记录密码时，在只有自己知道的位置插入干扰字符，这样即使别人看到明文也无法登录。干扰字符的个数和位置请另外记住。例如密码是123456，在第4、5位插入字母a和b，记成123ab456，使用时只有自己知道要去掉a和b。\r\n"
    "\r\n"
    "5、请保管好数据文件（整个 inc 文件夹），不要外泄。\r\n"
    "\r\n"
    "更多帮助请访问 https://chengyu.example/support";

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
      TEXT(ALREADY_RUNNING, "程序已在运行"),
      TEXT(EMPTY_NOT_SAVED, "内容为空不保存"),
      TEXT(SAVE_FAILED, "保存失败"),
      TEXT(SAVE_FAILED_QUIT, "保存失败，仍要退出吗？"),
      TEXT(UNHOLDABLE_CONTENT, "内容包含无法保存的字符，请修改后再保存"),
      TEXT(UNHOLDABLE_CONTENT_QUIT, "内容包含无法保存的字符，请修改后再保存，仍要退出吗？"),
      TEXT(NOTES_NOT_SAVED, "笔记未能保存"),
      TEXT(SETTINGS_CAPTION, "设置"),
      TEXT(GROUP_BASIC, "基本设置"),
      TEXT(TITLE_LABEL, "程序标题："),
      TEXT(BIND_OPTION, "绑定数据只能本机使用(复制到其它电脑无法打开)"),
      TEXT(IDLE_CLOSE_OPTION, "窗口没有焦点30秒后自动关闭"),
      TEXT(GROUP_PASSWORD, "密码设置"),
      TEXT(OLD_PASSWORD_LABEL, "旧的密码："),
      TEXT(NEW_PASSWORD_LABEL, "新的密码："),
      TEXT(CONFIRM_PASSWORD_LABEL, "确认密码："),
      TEXT(PASSWORDS_DIFFER, "两次密码输入不一致"),
      TEXT(PASSWORD_EMPTY, "密码不能为空"),
      TEXT(OLD_PASSWORD_WRONG, "旧密码错误,如果您未修改过，默认为程序启动时的当前小时数。"),
      TEXT(PASSWORD_TOO_SHORT, "新密码必须至少6位"),
      TEXT(SETTINGS_SAVED, "保存完成。"),
      TEXT(UNHOLDABLE_SETTINGS, "标题或密码包含无法保存的字符"),
      TEXT(ABOUT_CAPTION, "关于"),
      TEXT(SUPPORT_ADDRESS, "https://chengyu.example/support"),
      TEXT(ABOUT_TEXT, ABOUT_TEXT_UTF8),
      TEXT(FONT_YAHEI, "微软雅黑"),
      TEXT(FONT_SONG, "宋体"),
      TEXT(NAME_SHORT_ALIAS, "分类名不能以 ~ 加数字结尾"),
      TEXT(CATEGORY_MESSAGE_BEFORE, "分类 ["),
      TEXT(CATEGORY_DAMAGED_AFTER,
           "] 的文件无法读取，可能已损坏。原文件保持不变：这个分类现在不能编辑，也不会保存；删除这个分类时，它的文件会移到 bak 文件夹。"),
      TEXT(LISTED_NAME_AFTER,
           "] 的名称不能用作文件名（config.ini 可能被手工修改过），它的笔记不会被读取或保存；删除这个分类只会删除 config.ini 中的这一行。"),
      TEXT(DATA_FILE_DAMAGED,
           "数据文件 inc\\dat.dll 已损坏或无法读取，里面的笔记、设置和密码无法使用，登录密码暂时是程序启动时的小时数。原文件不会被覆盖：保存前会先把它原样保留在 bak 文件夹中（以 Damaged_ 开头）。"),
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
