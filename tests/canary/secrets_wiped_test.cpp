// No secret outlives the memory that held it: through three runs of the
// program (log in, edit, save, set a password, add a category, switch, copy
// and let the clipboard forget, close; log in with that password, look
// through the history, copy from its preview and restore the oldest
// version, copy, Ctrl+G, Ctrl+L and log in again, switch, cut, save, close;
// log in, empty the notes and close with the password typed into the hidden
// box) no freed block may
// still hold the password, the notes (as GBK, or as UTF-16 on their way to
// the clipboard), their sealed bytes or a generated password. The key is
// fixed, so sealed bytes are as good as the notes themselves.
//
// The runs go through the main window's handlers over the test twins, which
// must wipe what they hold as the program does.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "cipher.h"
#include "closing.h"
#include "clipboard_watch.h"
#include "fake_random_source.h"
#include "freed_memory_scan.h"
#include "main_form.h"
#include "memory_file_system.h"
#include "password_generator.h"
#include "wipe.h"
#include "wired_main_window.h"

namespace chengyu::testing {
namespace {

constexpr std::string_view KEY = "q:\\";
constexpr std::string_view WORK = "\xB9\xA4\xD7\xF7";  // 工作, a user category

// The canaries. Their first 16 bytes are what the scan looks for; bytes 4 to
// 11 of a file's notes fill the second 8-byte block of its sealed frame, so
// those eight bytes sealed are the notes' sealed canary.
constexpr std::string_view DEFAULT_NOTES = "Nd7Kq2Vx9Lp4Wz8B QQ: 88123\r\n\xC3\xDC\xC2\xEB: default";  // 密码
constexpr std::string_view CATEGORY_NOTES = "Nc3Jm8Rt5Ys1Hf6G mail: work@example.cn\r\npin: 4417";
constexpr std::string_view EDIT = "\r\n\xD0\xC2: one more line";  // 新
constexpr std::size_t PLAIN_PATTERN = 16;

enum Slot : std::size_t {
  PASSWORD,
  DEFAULT_PLAIN,
  CATEGORY_PLAIN,
  DEFAULT_SEALED,
  CATEGORY_SEALED,
  DEFAULT_UTF16,
  CATEGORY_UTF16,
  GENERATED,
};
constexpr std::pair<Slot, const char*> CANARIES[] = {
    {PASSWORD, "the password"},
    {DEFAULT_PLAIN, "the default notes"},
    {CATEGORY_PLAIN, "the category's notes"},
    {DEFAULT_SEALED, "the default notes sealed"},
    {CATEGORY_SEALED, "the category's notes sealed"},
    {DEFAULT_UTF16, "the default notes as UTF-16"},
    {CATEGORY_UTF16, "the category's notes as UTF-16"},
    {GENERATED, "the generated password"},
};
static_assert(std::size(CANARIES) <= canary::MAX_PATTERNS);

// A copy of the notes' first characters, the canary and a few more: it
// crosses to the clipboard as UTF-16.
constexpr TextRange NOTES_START{0, 20};

// Block 1 of the sealed frame of `notes`: the frame's bytes 8 to 15.
std::array<char, 8> sealedBlockOf(std::string_view notes) {
  std::string sealed = seal(notes, KEY);
  std::array<char, 8> block{};
  std::memcpy(block.data(), sealed.data() + 8, block.size());
  wipe(sealed);
  return block;
}

// The UTF-16LE bytes of the canary at the start of `notes`, which is ASCII.
std::array<char, 2 * PLAIN_PATTERN> utf16CanaryOf(std::string_view notes) {
  std::array<char, 2 * PLAIN_PATTERN> bytes{};
  for (std::size_t i = 0; i < PLAIN_PATTERN; ++i) bytes[2 * i] = notes[i];
  return bytes;
}

// The password Ctrl+G makes first in a run: every run's generator starts
// from the same seed.
std::array<char, GENERATED_PASSWORD_LENGTH> firstGeneratedPassword() {
  std::array<char, GENERATED_PASSWORD_LENGTH> bytes{};
  FakeRandomSource twin;
  const std::optional<SecretText> password = generatePassword(twin);
  if (!password || password->str().size() != bytes.size()) std::abort();
  std::memcpy(bytes.data(), password->str().data(), bytes.size());
  return bytes;
}

void watchCanaries(std::string_view password) {
  const std::array<char, 8> defaultSealed = sealedBlockOf(DEFAULT_NOTES);
  const std::array<char, 8> categorySealed = sealedBlockOf(CATEGORY_NOTES);
  const auto defaultWide = utf16CanaryOf(DEFAULT_NOTES);
  const auto categoryWide = utf16CanaryOf(CATEGORY_NOTES);
  auto generated = firstGeneratedPassword();
  const std::string_view patterns[] = {
      password,
      DEFAULT_NOTES.substr(0, PLAIN_PATTERN),
      CATEGORY_NOTES.substr(0, PLAIN_PATTERN),
      {defaultSealed.data(), defaultSealed.size()},
      {categorySealed.data(), categorySealed.size()},
      {defaultWide.data(), defaultWide.size()},
      {categoryWide.data(), categoryWide.size()},
      {generated.data(), generated.size()},
  };
  for (const auto& [slot, what] : CANARIES) canary::watch(slot, what, patterns[slot]);
  wipeBytes(generated.data(), generated.size());
}

// One run of the program over `files`: a fresh state, window, boxes and login.
struct ProgramRun : WiredMainWindow {
  using WiredMainWindow::WiredMainWindow;

  // The user types at the end of the notes.
  void type(std::string_view text) { appendWiped(view.editor, text); }
  bool editorBeginsWith(std::string_view notes) const { return view.editor.starts_with(notes); }
  void atTheEnd() {
    const int end = static_cast<int>(editorCharacters(view.editor).size());
    view.selectInEditor({end, end});
  }
  // Ctrl+C (or Ctrl+X) on `range` of the editor.
  void copy(TextRange range, int key = main_form::KEY_COPY) {
    view.selectInEditor(range);
    app.onCommand(key);
    EXPECT_TRUE(clipboard.text.has_value());
  }
  // The clipboard's count runs out, and it forgets the copy.
  void clipboardForgets() {
    clock.ms += ClipboardWatch::CLEAR_AFTER_MS;
    app.onClipboardTick();
    EXPECT_FALSE(clipboard.text.has_value());
  }
  // Ctrl+L, and the same password typed into the login that follows.
  void lockAndLogInAgain() {
    EXPECT_EQ(app.onLockRequest(LockTrigger::Key, std::nullopt), LockStep::Done);
    EXPECT_EQ(login.runs, 2);
  }
  void closeAndExit() {
    ASSERT_TRUE(app.onClose());
    releaseAppState(state);
  }
};

// The user selects `ascii` in the history window's preview and copies it.
void copyFromPreview(HistorySession& session, std::string_view ascii) {
  std::u16string& selected = session.window.previewSelected;
  wipe(selected);
  selected.reserve(ascii.size());
  for (const char c : ascii) selected.push_back(static_cast<char16_t>(c));
  session.events.onCopy(session.window);
}

constexpr int DEFAULT_ITEM = 1;
constexpr int FIRST_USER_ITEM = 2;

void firstRun(MemoryFileSystem& files, std::string_view password) {
  ProgramRun run(files);
  run.startAndLogIn(START_HOUR_PASSWORD);
  run.type(DEFAULT_NOTES);
  run.app.onCommand(main_form::TOOL_SAVE);

  run.dialogs.settingsUser.push_back([password](SettingsSession& session) {
    session.window.typePasswords(START_HOUR_PASSWORD, password);
    session.clickSave();
  });
  run.app.onCommand(main_form::TOOL_SETTINGS);
  run.dialogs.inputs.push_back({InputResult::Kind::Entered, std::string(WORK)});
  run.app.onCommand(main_form::MENU_ADD);

  ASSERT_TRUE(run.view.userSelects(FIRST_USER_ITEM));
  run.type(CATEGORY_NOTES);
  run.app.onCommand(main_form::TOOL_SAVE);
  run.copy(NOTES_START);
  run.clipboardForgets();
  ASSERT_TRUE(run.view.userSelects(DEFAULT_ITEM));
  EXPECT_TRUE(run.editorBeginsWith(DEFAULT_NOTES));
  run.type(EDIT);
  run.closeAndExit();
  EXPECT_EQ(run.dialogs.savedNotices, 3);
}

void secondRun(MemoryFileSystem& files, std::string_view password) {
  ProgramRun run(files);
  run.startAndLogIn(password);
  run.dialogs.historyUser.push_back([](HistorySession& session) {
    session.select(1);
    session.select(2);
    copyFromPreview(session, DEFAULT_NOTES.substr(0, 20));
    session.pressRestore();
  });
  run.app.onCommand(main_form::KEY_HISTORY);
  EXPECT_TRUE(run.clipboard.text.has_value());
  ASSERT_EQ(run.dialogs.historyOpened.size(), 1u);
  EXPECT_EQ(run.dialogs.historyOpened[0].lines.size(), 3u);
  EXPECT_EQ(run.view.undoSteps, 1);
  EXPECT_TRUE(run.editorBeginsWith(DEFAULT_NOTES));
  run.type(EDIT);
  run.copy(NOTES_START);
  run.atTheEnd();
  run.app.onCommand(main_form::KEY_GENERATE);
  run.lockAndLogInAgain();
  EXPECT_TRUE(run.editorBeginsWith(DEFAULT_NOTES));
  ASSERT_TRUE(run.view.userSelects(FIRST_USER_ITEM));
  EXPECT_TRUE(run.editorBeginsWith(CATEGORY_NOTES));
  run.type(EDIT);
  run.copy(NOTES_START, main_form::KEY_CUT);
  run.app.onCommand(main_form::TOOL_SAVE);
  run.type(EDIT);
  run.closeAndExit();
  EXPECT_FALSE(run.clipboard.text.has_value());
  EXPECT_EQ(run.dialogs.savedNotices, 2);
  EXPECT_TRUE(run.dialogs.boxes.empty());
}

// The user empties the default notes and, knowing the password, has typed it
// into the hidden box: the close asks that box, and is told nothing was saved.
void thirdRun(MemoryFileSystem& files, std::string_view password) {
  ProgramRun run(files);
  run.startAndLogIn(password);
  run.view.setEditorText("");
  run.view.passwordBox.emplace(password);
  run.closeAndExit();
  EXPECT_EQ(run.dialogs.boxes.size(), 1u);
  EXPECT_EQ(run.dialogs.savedNotices, 0);
}

TEST(SecretsWiped, NoFreedBlockHoldsThePasswordTheNotesOrTheirSealedBytes) {
  // A short password lives inside the string objects that hold it, a long
  // one in a buffer of its own: both roads are watched.
  const std::pair<const char*, std::string_view> passwords[] = {
      {"short password", "Pw9!kQz#Lm"}, {"long password", "Pw9!kQz#Lm:a-longer-one-on-the-heap"}};
  for (const auto& [which, password] : passwords) {
    SCOPED_TRACE(which);
    // A short string moved away keeps all its bytes but the first, which its
    // emptying overwrites: the scan looks for the rest.
    watchCanaries(password.substr(1, 9));
    {
      MemoryFileSystem files;
      firstRun(files, password);
      secondRun(files, password);
      thirdRun(files, password);
    }  // the disk has gone too: every block of the runs is freed by now
    for (const auto& [slot, what] : CANARIES) {
      EXPECT_EQ(canary::freedHolding(slot), 0) << what << " (CANARY_TRACE=1 shows where)";
    }
    canary::stopWatching();
  }
}

// Ctrl+G in notes with text on both sides of the caret, saved and closed:
// the password made up is as secret as the notes. The same seed gives the
// same password, so it is known before the run makes it.
TEST(SecretsWiped, NoFreedBlockHoldsAGeneratedPassword) {
  std::array<char, GENERATED_PASSWORD_LENGTH> expected{};
  {
    FakeRandomSource twin;
    const std::optional<SecretText> password = generatePassword(twin);
    ASSERT_TRUE(password && password->str().size() == expected.size());
    std::memcpy(expected.data(), password->str().data(), expected.size());
  }
  canary::watch(0, "the generated password", {expected.data(), expected.size()});
  {
    MemoryFileSystem files;
    ProgramRun run(files);
    run.startAndLogIn(START_HOUR_PASSWORD);
    run.type(DEFAULT_NOTES);
    run.view.selectInEditor({4, 4});
    run.app.onCommand(main_form::KEY_GENERATE);
    EXPECT_NE(run.view.editor.find(std::string_view(expected.data(), expected.size())), std::string::npos);
    run.closeAndExit();
  }
  EXPECT_EQ(canary::freedHolding(0), 0) << "CANARY_TRACE=1 shows where";
  canary::stopWatching();
  wipeBytes(expected.data(), expected.size());
}

}  // namespace
}  // namespace chengyu::testing
