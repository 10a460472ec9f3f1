// The in-memory twin of LoginGate: a user who types the scripted passwords
// one after the other, pressing Enter(&E) after each, and cancels when none
// is left. Each attempt is a fresh login window, as each load makes one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "login_window.h"
#include "wipe.h"

namespace chengyu::testing {

class FakeLoginView final : public LoginView {
 public:
  explicit FakeLoginView(std::optional<std::string> typed) : typed(std::move(typed)) {}
  FakeLoginView(const FakeLoginView&) = default;
  FakeLoginView& operator=(const FakeLoginView&) = delete;
  ~FakeLoginView() override {
    if (typed) wipe(*typed);
  }
  std::optional<std::string> typed;  // nullopt: a character with no GBK form
  int closeLaterCalls = 0;

  std::optional<std::string> passwordText() override { return typed; }
  void closeLater() override { ++closeLaterCalls; }
  // Each change of the wait cursor, in order.
  std::vector<bool> busy;
  void showBusy(bool on) override { busy.push_back(on); }
};

class FakeLoginGate final : public LoginGate {
 public:
  std::vector<std::optional<std::string>> typed;  // one password per attempt
  // Runs after each wrong password, while the login window is still open.
  std::function<void()> afterWrongPassword;
  // Runs as each login window opens, before anything is typed: a test may
  // script that opening's passwords here.
  std::function<void()> onOpen;

  int runs = 0;
  std::vector<FakeLoginView> attempts;  // as the check left them

  ~FakeLoginGate() override {
    for (auto& password : typed) {
      if (password) wipe(*password);
    }
  }

  bool run(const std::function<bool(LoginView&)>& check) override {
    ++runs;
    if (onOpen) onOpen();
    for (const auto& password : typed) {
      attempts.emplace_back(password);
      if (check(attempts.back())) return true;
      if (afterWrongPassword) afterWrongPassword();
    }
    return false;  // the user gives up and presses Cancel(&C)
  }
};

}  // namespace chengyu::testing
