// The password generator: its characters (no look-alikes, every allowed one
// reachable), the length and the four kinds over many draws, the random bytes
// it must skip so that no character is favoured, whole passwords thrown away
// when a kind is missing, and sources that fail or never give a password;
// then Ctrl+G in the main window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "categories.h"
#include "fake_random_source.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "password_generator.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

constexpr std::string_view LOOK_ALIKES = "0Oo1lI";
constexpr std::string_view SYMBOLS = "!@#$%^&*-_=+";

std::string alphabet() {
  std::string all;
  for (const std::string_view kind : PASSWORD_KINDS) all += kind;
  return all;
}

// Empty when `password` is valid, else what is wrong with it.
std::string faultsOf(std::string_view password) {
  std::string faults;
  if (password.size() != GENERATED_PASSWORD_LENGTH) faults += "length " + std::to_string(password.size()) + "; ";
  if (password.find_first_not_of(alphabet()) != std::string_view::npos) faults += "a character of no kind; ";
  for (const std::string_view kind : PASSWORD_KINDS) {
    if (password.find_first_of(kind) == std::string_view::npos) faults += "no character of " + std::string(kind) + "; ";
  }
  return faults;
}

TEST(PasswordGenerator, DrawsFromLettersDigitsAndSymbolsWithoutLookAlikes) {
  std::string expected;
  for (char c = '!'; c <= '~'; ++c) {
    const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool wanted =
        alphanumeric ? LOOK_ALIKES.find(c) == std::string_view::npos : SYMBOLS.find(c) != std::string_view::npos;
    if (wanted) expected += c;
  }
  std::string all = alphabet();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, expected);  // sorted: a character twice would show here too

  // Each kind is one class of characters.
  const std::vector<bool (*)(char)> classes{
      [](char c) { return c >= 'A' && c <= 'Z'; },
      [](char c) { return c >= 'a' && c <= 'z'; },
      [](char c) { return c >= '0' && c <= '9'; },
      [](char c) { return SYMBOLS.find(c) != std::string_view::npos; },
  };
  for (std::size_t k = 0; k < PASSWORD_KINDS.size(); ++k) {
    for (const char c : PASSWORD_KINDS[k]) EXPECT_TRUE(classes[k](c)) << "kind " << k << ": " << c;
  }
}

TEST(PasswordGenerator, ManyDrawsAreValidDifferentAndReachEveryCharacter) {
  for (const std::uint32_t seed : {1u, 7u, 2024u}) {
    SCOPED_TRACE(seed);
    FakeRandomSource random(seed);
    std::set<std::string> passwords;
    std::set<char> seen;
    constexpr int DRAWS = 2000;
    for (int i = 0; i < DRAWS; ++i) {
      const std::optional<SecretText> password = generatePassword(random);
      ASSERT_TRUE(password);
      ASSERT_EQ(faultsOf(password->str()), "") << password->str();
      passwords.insert(password->str());
      seen.insert(password->str().begin(), password->str().end());
    }
    EXPECT_EQ(passwords.size(), std::size_t{DRAWS});
    EXPECT_EQ(seen.size(), alphabet().size());
  }
}

// The bytes that give `password`: each character's place in the kinds taken
// in order, raised by a multiple of their count, after bytes that must be
// skipped (from 256 less 256 modulo the count up).
std::vector<unsigned char> bytesFor(std::string_view password, std::vector<unsigned char> skipped) {
  const std::string all = alphabet();
  const auto firstSkipped = static_cast<unsigned>(256 - 256 % all.size());
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < password.size(); ++i) {
    const unsigned skip = firstSkipped + static_cast<unsigned>(i) % (256 - firstSkipped);
    for (const unsigned char s : skipped) bytes.push_back(s);
    bytes.push_back(static_cast<unsigned char>(skip));
    const auto place = static_cast<unsigned>(all.find(password[i]));
    bytes.push_back(static_cast<unsigned char>(place + all.size() * (i % 3)));  // 0 to 203
  }
  return bytes;
}

TEST(PasswordGenerator, SkipsTheBytesThatWouldFavourSomeCharacters) {
  const std::string wanted = "Kx7#Pq9@Zm3%Tb5+";
  ASSERT_EQ(faultsOf(wanted), "");
  FakeRandomSource random;
  random.script = bytesFor(wanted, {255});
  const std::optional<SecretText> password = generatePassword(random);
  ASSERT_TRUE(password);
  EXPECT_EQ(password->str(), wanted);
}

TEST(PasswordGenerator, APasswordMissingAKindIsDrawnAgainWhole) {
  const std::string wanted = "Ab3$cd4%Ef5^gH6&";
  const std::vector<std::string> lacking{
      "abcdefghijkmnpqr",  // letters of one case only
      "ABCDEFGH23456789",  // no lower case, no symbol
      "Abcdefgh2345678x",  // no symbol
  };
  for (const std::string& first : lacking) {
    SCOPED_TRACE(first);
    FakeRandomSource random;
    random.script = bytesFor(first, {});
    const std::vector<unsigned char> then = bytesFor(wanted, {});
    random.script.insert(random.script.end(), then.begin(), then.end());
    const std::optional<SecretText> password = generatePassword(random);
    ASSERT_TRUE(password);
    EXPECT_EQ(password->str(), wanted);
  }
}

// A source that gives the same byte for ever.
class StuckSource final : public RandomSource {
 public:
  explicit StuckSource(unsigned char value) : value_(value) {}
  std::size_t given = 0;
  bool fill(std::span<unsigned char> bytes) override {
    std::fill(bytes.begin(), bytes.end(), value_);
    given += bytes.size();
    return true;
  }

 private:
  unsigned char value_;
};

TEST(PasswordGenerator, GivesNothingWhenTheSourceFailsOrIsStuck) {
  for (const int failFrom : {0, 1, 2}) {
    SCOPED_TRACE(failFrom);
    FakeRandomSource random;
    random.failFrom = failFrom;
    random.script.assign(100, 0xFF);  // skipped: the first requests give no character
    EXPECT_FALSE(generatePassword(random));
  }
  // No password ever comes out of these; the generator must give up, not hang.
  for (const unsigned char value : {0x00, 0xFF}) {
    SCOPED_TRACE(int{value});
    StuckSource stuck(value);
    EXPECT_FALSE(generatePassword(stuck));
    EXPECT_LE(stuck.given, 65536u);
  }
}

// ---- Ctrl+G in the main window

constexpr std::string_view NOTES = "abc\r\ndef";

TEST(GenerateCommand, ReplacesTheSelectionAsOneUndoStepAndFocusesTheEditor) {
  TestedMainWindow w;
  w.startAndLogIn();
  w.view.editor = NOTES;
  w.view.selection = {2, 4};  // "c" and the line break
  w.view.focus = Focus::SearchBox;
  w.app.onCommand(main_form::KEY_GENERATE);

  ASSERT_TRUE(w.view.editor.starts_with("ab") && w.view.editor.ends_with("def")) << w.view.editor;
  const std::string first = w.view.editor.substr(2, w.view.editor.size() - 5);
  EXPECT_EQ(faultsOf(first), "") << first;
  EXPECT_EQ(w.view.selected(), (std::pair{18, 18}));  // the caret after it
  EXPECT_EQ(w.view.undoSteps, 1);
  EXPECT_EQ(w.view.focus, Focus::Editor);
  EXPECT_TRUE(w.dialogs.boxes.empty());

  // Again at the caret: a second, different password after the first.
  w.app.onCommand(main_form::KEY_GENERATE);
  const std::string second = w.view.editor.substr(18, 16);
  EXPECT_EQ(faultsOf(second), "") << second;
  EXPECT_NE(second, first);
  EXPECT_EQ(w.view.editor, "ab" + first + second + "def");
  EXPECT_EQ(w.view.undoSteps, 2);
}

Box notice(std::string_view text) { return {std::string(text), std::string(texts::NOTICE_CAPTION)}; }

// 生活, a category whose file cannot be unsealed.
const std::string LIFE = "\xC9\xFA\xBB\xEE";

struct Refusal {
  const char* what;
  void (*arrange)(TestedMainWindow&);
  std::vector<Box> told;
};

TEST(GenerateCommand, InsertsNothingWhereNothingMayGoOrNoPasswordCame) {
  const Refusal cases[] = {
      {"the source fails", [](TestedMainWindow& w) { w.random.failFrom = 0; }, {notice(texts::PASSWORD_NOT_GENERATED)}},
      {"the notes shown are read-only",
       [](TestedMainWindow& w) {
         w.registerCategories({LIFE});
         w.files.files[categoryFilePath(INC, LIFE)] = std::string(16, 'x');
         w.view.addTreeItem(0, LIFE);
         ASSERT_TRUE(w.view.userSelects(2));
         w.dialogs.boxes.clear();  // told when shown; told again below
         w.view.editor = NOTES;
       },
       {notice(std::string(texts::CATEGORY_MESSAGE_BEFORE) + LIFE + std::string(texts::CATEGORY_DAMAGED_AFTER))}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    TestedMainWindow w;
    w.startAndLogIn();
    w.view.editor = NOTES;
    c.arrange(w);
    w.view.selection = {1, 1};
    w.view.focus = Focus::SearchBox;
    w.app.onCommand(main_form::KEY_GENERATE);
    EXPECT_EQ(w.view.editor, NOTES);
    EXPECT_EQ(w.view.undoSteps, 0);
    EXPECT_EQ(w.dialogs.boxes, c.told);
    EXPECT_EQ(w.view.focus, Focus::Editor);
  }
}

TEST(GenerateCommand, DoesNothingBeforeTheLogin) {
  TestedMainWindow w;
  w.app.onCreate();
  w.app.onCommand(main_form::KEY_GENERATE);
  EXPECT_EQ(w.view.editor, "");
  EXPECT_EQ(w.view.undoSteps, 0);
  EXPECT_EQ(w.random.requests, 0);
  EXPECT_TRUE(w.dialogs.boxes.empty());
}

}  // namespace
}  // namespace chengyu
