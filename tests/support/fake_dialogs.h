// The in-memory twin of Dialogs: it records every box and every notice the
// logic shows, answers questions as the test scripted them, and plays the
// user inside each opening of the settings and history windows.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs.h"
#include "find_all_window.h"
#include "gbk_iconv.h"
#include "history_window.h"
#include "settings_window.h"
#include "wipe.h"

namespace chengyu::testing {

struct Box {
  std::string text;     // GBK
  std::string caption;  // GBK
  BoxKind kind = BoxKind::Information;
  bool operator==(const Box&) const = default;
};

// Bytes outside printable ASCII as \xNN, so that a failing comparison of GBK
// texts can be read.
std::ostream& operator<<(std::ostream& out, const Box& box);

// The settings window as the user sees it: what is typed in each box and
// whether each option is checked. A text that is nullopt holds a character
// with no GBK form. It opens with every box empty and nothing checked.
class FakeSettingsView final : public SettingsView {
 public:
  FakeSettingsView() = default;
  FakeSettingsView(const FakeSettingsView&) = default;
  FakeSettingsView& operator=(const FakeSettingsView&) = delete;
  // What was typed is wiped, as the real boxes are.
  ~FakeSettingsView() override {
    for (auto* box : {&title, &oldPassword, &newPassword, &confirmPassword}) {
      if (*box) wipe(**box);
    }
  }

  std::optional<std::string> title{std::string()};
  bool bind = false;
  bool idleClose = false;
  bool encrypt = false;
  bool saveEnabled = true;
  int busyShown = 0;  // times the wait cursor was shown
  std::optional<std::string> oldPassword{std::string()};
  std::optional<std::string> newPassword{std::string()};
  std::optional<std::string> confirmPassword{std::string()};

  // The same new password in both boxes, as a user sets one.
  void typePasswords(std::string_view old, std::string_view fresh) {
    type(oldPassword, old);
    type(newPassword, fresh);
    type(confirmPassword, fresh);
  }

  std::optional<std::string> titleText() override { return title; }
  void setTitleText(std::string_view text) override { title = std::string(text); }
  bool bindChecked() override { return bind; }
  void setBindChecked(bool checked) override { bind = checked; }
  bool idleCloseChecked() override { return idleClose; }
  void setIdleCloseChecked(bool checked) override { idleClose = checked; }
  bool encryptChecked() override { return encrypt; }
  void setEncryptChecked(bool checked) override { encrypt = checked; }
  void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
  void showBusy(bool busy) override { busyShown += busy ? 1 : 0; }
  std::optional<std::string> oldPasswordText() override { return oldPassword; }
  std::optional<std::string> newPasswordText() override { return newPassword; }
  std::optional<std::string> confirmPasswordText() override { return confirmPassword; }

 private:
  // What was in the box is wiped, as the box's new text replaces it.
  static void type(std::optional<std::string>& box, std::string_view text) {
    if (!box) box.emplace();
    wipe(*box);
    box->assign(text);
  }
};

// One opening of the settings window, as a test script sees it.
struct SettingsSession {
  FakeSettingsView& window;
  SettingsEvents& events;
  void clickSave() { events.onSave(window); }
};

// The history window as the user sees it: the list's lines and selection,
// the preview, the hint and whether 恢复(&R) can be pressed.
class FakeHistoryView final : public HistoryView {
 public:
  FakeHistoryView() = default;
  FakeHistoryView(const FakeHistoryView&) = default;
  FakeHistoryView& operator=(const FakeHistoryView&) = delete;
  ~FakeHistoryView() override {
    wipe(preview);
    wipe(previewSelected);
  }

  std::vector<std::string> lines;
  int selected = -1;
  std::string preview;
  std::string hint;
  bool restoreEnabled = true;
  bool closed = false;
  std::u16string previewSelected;  // what the user selected in the preview

  void setVersionLines(const std::vector<std::string>& shown) override {
    lines = shown;
    selected = -1;
  }
  int selectedVersion() override { return selected; }
  void selectVersion(int index) override { selected = index; }
  void setPreviewText(std::string_view notes) override {
    wipe(preview);
    preview.assign(notes);
  }
  void setHintText(std::string_view text) override { hint.assign(text); }
  std::u16string previewSelection() override { return previewSelected; }
  void setRestoreEnabled(bool enabled) override { restoreEnabled = enabled; }
  void closeWindow() override { closed = true; }
};

// One opening of the history window, as a test script sees it.
struct HistorySession {
  FakeHistoryView& window;
  HistoryEvents& events;
  void select(int index) {
    window.selected = index;
    events.onSelectionChanged(window);
  }
  // The button, or Enter, which presses it even while it is disabled.
  void pressRestore() { events.onRestore(window); }
};

// The find-all window as the user sees it: the search box, the list's lines
// and selection, the status line, whether 转到(&G) can be pressed and
// whether its ticks run.
class FakeFindAllView final : public FindAllView {
 public:
  FakeFindAllView() = default;
  FakeFindAllView(const FakeFindAllView&) = default;
  FakeFindAllView& operator=(const FakeFindAllView&) = delete;
  ~FakeFindAllView() override {
    wipe(searchBox);
    for (std::string& line : lines) wipe(line);
  }

  std::string searchBox;          // GBK
  bool searchUnholdable = false;  // the box holds a character with no GBK form
  std::vector<std::string> lines;
  int selected = -1;
  std::string status;
  bool goToEnabled = true;
  bool ticking = false;
  int ticksStarted = 0;
  bool closed = false;

  std::optional<std::string> searchText() override {
    if (searchUnholdable) return std::nullopt;
    return searchBox;
  }
  void setSearchText(std::u16string_view text) override {
    wipe(searchBox);
    searchBox = gbkFromUtf16(text);
  }
  void clearLines() override {
    for (std::string& line : lines) wipe(line);
    lines.clear();
    selected = -1;
  }
  void addLines(const std::vector<WipedString>& more) override { lines.insert(lines.end(), more.begin(), more.end()); }
  int selectedLine() override { return selected; }
  std::u16string selectedLineText() override {
    if (selected < 0 || selected >= static_cast<int>(lines.size())) return {};
    return utf16FromGbk(lines[static_cast<std::size_t>(selected)]);
  }
  void setStatusText(std::string_view text) override { status.assign(text); }
  void setGoToEnabled(bool enabled) override { goToEnabled = enabled; }
  void startTicks() override {
    ticking = true;
    ++ticksStarted;
  }
  void stopTicks() override { ticking = false; }
  // The window's timer goes with it.
  void closeWindow() override {
    closed = true;
    ticking = false;
  }
};

// One opening of the find-all window, as a test script sees it.
struct FindAllSession {
  FakeFindAllView& window;
  FindAllEvents& events;
  void type(std::string_view text) { window.searchBox.assign(text); }
  // The button, or Enter in the search box.
  void pressFind() { events.onFind(window); }
  void tick() {
    if (window.ticking) events.onTick(window);
  }
  // The ticks until the search ends; how many it took.
  int tickToTheEnd() {
    int ticks = 0;
    for (; window.ticking && ticks < 100000; ++ticks) events.onTick(window);
    return ticks;
  }
  void select(int line) {
    window.selected = line;
    events.onSelectionChanged(window);
  }
  // 转到(&G), a double click or Enter on the selected line.
  void goTo(int line) {
    select(line);
    events.onGoTo(window);
  }
  void copy(int line) {
    select(line);
    events.onCopy(window);
  }
  // 关闭(&C), Esc or the close box: no event, the window goes.
  void close() { window.closeWindow(); }
};

class FakeDialogs final : public Dialogs {
 public:
  std::vector<Box> boxes;  // in the order shown
  int savedNotices = 0;
  // The user's answers to questions, taken in order. A question with no
  // answer left throws: the test did not expect it.
  std::deque<Answer> answers;
  // Runs while each message box shows, before its answer: what else may
  // reach the program meanwhile (a log-off query, a session lock).
  std::function<void(const Box&)> whileShown;

  // What the user does in each input box, taken in order; an input box with
  // nothing scripted throws. The captions asked are kept.
  std::deque<InputResult> inputs;
  std::vector<std::string> inputCaptions;

  Answer messageBox(std::string_view text, std::string_view caption, BoxKind kind) override;
  void showSavedNotice() override { ++savedNotices; }
  // Timed notices, in the order shown (GBK).
  std::vector<std::string> timedNotices;

  // What the user does in each opening of the settings window, in order; an
  // opening with nothing scripted is closed at once. Each opening's window is
  // kept as its creation filled it.
  std::deque<std::function<void(SettingsSession&)>> settingsUser;
  std::vector<FakeSettingsView> settingsOpened;

  int aboutOpenings = 0;

  // What the user does in each opening of the history window, in order; an
  // opening with nothing scripted is closed at once. Each opening's window is
  // kept as it was when it closed.
  std::deque<std::function<void(HistorySession&)>> historyUser;
  std::vector<FakeHistoryView> historyOpened;

  // What the user does in each opening of the find-all window, in order;
  // an opening with nothing scripted is closed at once. Each opening's
  // window is kept as it was when it closed.
  std::deque<std::function<void(FindAllSession&)>> findAllUser;
  std::vector<FakeFindAllView> findAllOpened;

  InputResult inputBox(std::string_view caption) override;
  void showTimedNotice(std::string_view text) override { timedNotices.emplace_back(text); }
  void showSettingsWindow(SettingsEvents& events) override;
  void showAboutWindow() override { ++aboutOpenings; }
  void showHistoryWindow(HistoryEvents& events) override;
  void showFindAllWindow(FindAllEvents& events) override;
};

}  // namespace chengyu::testing
