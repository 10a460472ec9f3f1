// Closing the main window (close box, Alt+F4, Esc, log-off): it saves as the
// save command does, asks before quitting when the notes could not be kept,
// and the exit routine wipes AppState.
#include "closing.h"

#include <gtest/gtest.h>

#include <functional>

#include "main_window_harness.h"
#include "texts.h"

namespace chengyu {
namespace {

using namespace testing;

const std::string OLD_NOTES = "QQ: 12345\r\n\xC3\xDC\xC2\xEB: abc";  // 密码 (password)

void startWorking(TestedMainWindow& w) {
  w.storeRecord({OLD_NOTES, "", "", "", "s3cret"});
  w.startAndLogIn("s3cret");
}

Box question(std::string_view text) {
  return {std::string(text), std::string(texts::QUESTION_CAPTION), BoxKind::Question};
}

TEST(Closing, SavesLikeTheSaveButtonHidesTheWindowAndShowsTheNotice) {
  const std::pair<const char*, std::function<bool(Application&)>> roads[] = {
      {"close box, Alt+F4 or Esc", [](Application& app) { return app.onClose(); }},
      {"log-off or shutdown", [](Application& app) { return app.onQueryEndSession(); }},
  };
  for (const auto& [road, close] : roads) {
    SCOPED_TRACE(road);
    TestedMainWindow w;
    startWorking(w);
    const std::string before = w.files.files.at(DATA);
    w.view.editor += "\r\nnew line";

    EXPECT_TRUE(close(w.app));

    EXPECT_EQ(w.storedRecord(), (Members{w.view.editor, "", "", "", "s3cret"}));
    EXPECT_EQ(w.files.files.at(BAK + "\\Save_20240305_070809"), before);
    EXPECT_FALSE(w.view.visible);
    EXPECT_EQ(w.dialogs.savedNotices, 1);
    EXPECT_TRUE(w.dialogs.boxes.empty());
  }
}

TEST(Closing, NotesThatCouldNotBeSavedAskBeforeQuitting) {
  const struct {
    const char* why;
    std::function<void(TestedMainWindow&)> spoil;
    std::string_view question;
  } cases[] = {
      {"the write fails",
       [](TestedMainWindow& w) {
         w.files.failOn = "dat.dll";
         w.files.replaceFails = true;
       },
       texts::SAVE_FAILED_QUIT},
      {"a character with no GBK form", [](TestedMainWindow& w) { w.view.unholdable = true; },
       texts::UNHOLDABLE_CONTENT_QUIT},
      {"the record separator", [](TestedMainWindow& w) { w.view.editor += "***{***}**"; },
       texts::UNHOLDABLE_CONTENT_QUIT},
  };
  for (const auto& c : cases) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
      SCOPED_TRACE(std::string(c.why) + (answer == Answer::Yes ? ", quit anyway" : ", stay"));
      TestedMainWindow w;
      startWorking(w);
      w.view.editor += "\r\nnew line";
      const std::string notes = w.view.editor;
      const std::string before = w.files.files.at(DATA);
      c.spoil(w);
      w.dialogs.answers = {answer};

      EXPECT_EQ(w.app.onClose(), answer == Answer::Yes);

      EXPECT_EQ(w.dialogs.boxes, std::vector<Box>{question(c.question)});
      EXPECT_EQ(w.view.visible, answer == Answer::No);
      EXPECT_EQ(w.view.editor.substr(0, notes.size()), notes);  // the notes stay in the window
      EXPECT_EQ(w.files.files.at(DATA), before);
      EXPECT_EQ(w.dialogs.savedNotices, 0);
    }
  }
}

TEST(Closing, EmptyReservedNotesWriteNothingAndTellOnlyWhoTypedThePassword) {
  const struct {
    std::optional<std::string> passwordBox;
    bool told;
  } cases[] = {
      {"", false},
      {"s3cret", true},
      {"s3cret ", false},
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passwordBox.value_or("(no GBK form)"));
    TestedMainWindow w;
    startWorking(w);
    w.view.editor.clear();
    w.view.passwordBox = c.passwordBox;
    const auto before = w.files.files;

    EXPECT_TRUE(w.app.onClose());

    EXPECT_EQ(w.files.files, before);
    EXPECT_FALSE(w.view.visible);
    EXPECT_EQ(w.dialogs.savedNotices, 0);
    const std::vector<Box> told{{std::string(texts::EMPTY_NOT_SAVED),
                                 std::string(texts::NOTICE_CAPTION), BoxKind::Information}};
    EXPECT_EQ(w.dialogs.boxes, c.told ? told : std::vector<Box>{});
  }
}

TEST(Closing, LogOffWhileTheLoginIsOpenAgreesWithoutSaving) {
  TestedMainWindow w;
  w.storeRecord({OLD_NOTES, "", "", "", "s3cret"});
  w.app.onCreate();
  const auto before = w.files.files;
  w.login.typed = {"wrong"};
  w.login.afterWrongPassword = [&w] { EXPECT_TRUE(w.app.onQueryEndSession()); };

  EXPECT_FALSE(w.app.onFirstActivate());

  EXPECT_EQ(w.login.attempts.size(), 1u);
  EXPECT_EQ(w.files.files, before);
  EXPECT_TRUE(w.view.visible);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.dialogs.savedNotices, 0);
}

TEST(Closing, CancelledLogOffShowsTheWindowAgainAndAnEndedOneWipesTheState) {
  TestedMainWindow w;
  startWorking(w);
  ASSERT_TRUE(w.app.onQueryEndSession());
  ASSERT_FALSE(w.view.visible);

  w.app.onEndSession(false);
  EXPECT_TRUE(w.view.visible);
  EXPECT_EQ(w.state.password, "s3cret");

  w.app.onEndSession(true);
  EXPECT_TRUE(w.state.password.empty());
  EXPECT_TRUE(w.state.defaultContent.empty());
}

TEST(ReleaseAppState, OverwritesEveryTextWithZerosAndEmptiesIt) {
  AppState state;
  SecretText* const fields[] = {&state.configPath,      &state.dataPath,       &state.backupDir,
                                &state.storeKey,        &state.password,       &state.title,
                                &state.currentCategory, &state.defaultContent, &state.bindFlag,
                                &state.idleCloseFlag,   &state.enteredPassword};
  // Longer than any string keeps inside itself, so the bytes live in a buffer
  // that the emptied text still holds and this test can look into.
  const std::string secret(64, 'S');
  std::vector<const char*> buffers;
  for (SecretText* text : fields) {
    *text = secret;
    buffers.push_back(text->str().data());
  }

  releaseAppState(state);

  for (std::size_t k = 0; k < std::size(fields); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(fields[k]->empty());
    if (fields[k]->str().data() != buffers[k]) {
      ADD_FAILURE() << "the text let go of its buffer; its bytes cannot be checked";
      continue;
    }
    EXPECT_EQ(std::string(buffers[k], secret.size()), std::string(secret.size(), '\0'));
  }
}

}  // namespace
}  // namespace chengyu
