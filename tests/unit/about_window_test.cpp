// The about window: its text keeps the shape users read it in (CR LF lines,
// an empty line between paragraphs, two headed sections of numbered
// paragraphs, a closing line) and says nothing untrue of this program; the
// toolbar's "帮助" and 按钮5 open it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

#include "gbk_iconv.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "password_generator.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The about text in UTF-8, split into its lines.
std::vector<std::string> aboutLines() {
  const std::optional<std::string> text = utf8FromGbk(texts::ABOUT_TEXT);
  if (!text) return {};
  return linesOf(*text);
}

TEST(AboutText, IsAbout2100BytesOfGbkInCrLfLines) {
  const std::string_view text = texts::ABOUT_TEXT;
  EXPECT_GE(text.size(), 2050u);
  EXPECT_LE(text.size(), 2150u);
  ASSERT_TRUE(utf8FromGbk(text)) << "not valid GBK";
  // Every line break is CR LF: no CR or LF alone.
  std::string rest(text);
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;) rest.replace(at, 2, "|");
  EXPECT_EQ(rest.find_first_of("\r\n"), std::string::npos);
  EXPECT_FALSE(text.ends_with("\r\n"));
}

TEST(AboutText, ParagraphsStandApartByOneEmptyLine) {
  const std::vector<std::string> lines = aboutLines();
  ASSERT_GT(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // Text on even lines, the empty line between on odd ones.
    EXPECT_EQ(lines[i].empty(), i % 2 == 1) << lines[i];
  }
}

TEST(AboutText, TwoHeadedSectionsOfNumberedParagraphsThenTheClosingLine) {
  std::vector<std::string> paragraphs;
  for (const std::string& line : aboutLines()) {
    if (!line.empty()) paragraphs.push_back(line);
  }
  const std::vector<std::string> starts{
      "为什么要写这个程序？",
      "0、",
      "1、",
      "2、",
      "3、",
      "4、",
      "5、",
      "6、",
      "安全",
      "1、",
      "2、",
      "3、",
      "4、",
      "5、",
      "6、",
      "更多帮助请访问 ",
  };
  ASSERT_EQ(paragraphs.size(), starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_TRUE(paragraphs[i].starts_with(starts[i])) << paragraphs[i];
  }
  EXPECT_EQ(paragraphs[8], "安全");  // a heading, no paragraph
  EXPECT_TRUE(paragraphs.back().ends_with(texts::SUPPORT_ADDRESS));
}

TEST(AboutText, PromisesNothingThisProgramDoesNotDo) {
  const std::string text = utf8FromGbk(texts::ABOUT_TEXT).value_or("");
  // No digital signature is claimed: the build carries none. The advice is
  // to get the program from the support address instead.
  EXPECT_EQ(text.find("签名"), std::string::npos);
  EXPECT_NE(text.find("请只从 " + std::string(texts::SUPPORT_ADDRESS) + " 获取本程序"), std::string::npos);
  // Moving to another computer takes the whole inc folder: dat.dll alone
  // would lose every category.
  EXPECT_NE(text.find("整个 inc 文件夹一起复制"), std::string::npos);
  // The start hour is the password only until the first save keeps it: the
  // text must not promise an hourly change for good. What that save keeps is
  // the hour the program was started in, not the hour of the save.
  EXPECT_NE(text.find("第一次保存时会把程序启动时的小时数记成密码"), std::string::npos);
  // Both protections are off until the user ticks them; the bind box is named
  // as the settings window shows it; a forgotten password is gone for good;
  // category names stay readable under either.
  const std::string bindOption = utf8FromGbk(texts::BIND_OPTION).value_or("");
  const std::string bindLabel = bindOption.substr(0, bindOption.find('('));
  ASSERT_FALSE(bindLabel.empty());
  for (const std::string& said :
       {std::string("两项保护，默认都不开启"), "勾选“" + bindLabel + "”后，数据只能在这台电脑上打开",
        std::string("没有任何办法找回密码"), std::string("分类的名称就是 inc 文件夹里的文件名，不会加密")}) {
    EXPECT_NE(text.find(said), std::string::npos) << said;
  }
}

TEST(AboutText, NamesEveryKeyboardCommandWithWhatItDoes) {
  const std::string text = utf8FromGbk(texts::ABOUT_TEXT).value_or("");
  // The length told is the length made.
  const std::string generate = "Ctrl+G 在光标处生成 " + std::to_string(GENERATED_PASSWORD_LENGTH) + " 位随机密码";
  for (const std::string& key : {std::string("Ctrl+S 保存"), std::string("Ctrl+F 查找"), std::string("F3 查找下一个"),
                                 std::string("Ctrl+H 历史版本"), std::string("Ctrl+L 锁定"), generate}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
}

TEST(AboutWindow, HelpButtonsOpenItAndNothingElse) {
  TestedMainWindow w;
  w.startAndLogIn();
  for (const int id : {int{main_form::TOOL_HELP}, int{main_form::HELP}}) w.app.onCommand(id);
  EXPECT_EQ(w.dialogs.aboutOpenings, 2);
  EXPECT_TRUE(w.dialogs.settingsOpened.empty());
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_TRUE(w.dialogs.timedNotices.empty());
}

}  // namespace
}  // namespace chengyu
