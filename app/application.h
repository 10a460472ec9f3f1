// The main window's handlers, wired to the state and the ports: the one
// place where the window's events meet the logic of every part.
#pragma once

#include <string>

#include "editor_search.h"
#include "idle_close.h"
#include "login_window.h"
#include "main_context.h"

namespace chengyu {

class Application final : public MainEvents {
 public:
  Application(MainContext ctx, LoginGate& login, std::string runDir)
      : ctx_(ctx), login_(login), runDir_(std::move(runDir)) {}

  // The first activation, run once when the window is first shown. False
  // when the login was cancelled: the program then ends without saving.
  bool onFirstActivate();

  void onCreate() override;
  void onSize() override;
  void onCommand(int id) override;
  bool onTreeSelectionChanging(int newIndex) override;
  void onTreeSelectionChanged() override;
  bool onIdleTick(bool inForeground, bool modalOpen, int elapsedMs) override;
  bool onClose() override;
  bool onQueryEndSession() override;
  void onEndSession(bool ending) override;

 private:
  MainContext ctx_;
  LoginGate& login_;
  std::string runDir_;
  NoteSearch search_;
  bool hiddenForSession_ = false;  // by a log-off query, until the session ends or goes on
  IdleWatch idle_;
  bool unlocked_ = false;
};

}  // namespace chengyu
