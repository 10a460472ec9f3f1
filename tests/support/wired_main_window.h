// The main window's logic wired as the program's entry wires it, over the
// test twins: an in-memory disk, a fixed clock, a fake window, fake boxes, a
// scripted login, a fake folder lock, clipboard and random source. One is
// one run of the program; the disk is the caller's, so that it can outlive
// the run and be found by the next.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "app_state.h"
#include "fake_clipboard.h"
#include "fake_dialogs.h"
#include "fake_folder_lock.h"
#include "fake_login_gate.h"
#include "fake_machine_binding.h"
#include "fake_main_view.h"
#include "fake_random_source.h"
#include "fixed_clock.h"
#include "main_window_handlers.h"
#include "memory_file_system.h"

namespace chengyu::testing {

// The folder the program runs from.
inline const std::string RUN = "C:\\run";
// The login password while none is stored: the fixed clock's hour.
inline constexpr std::string_view START_HOUR_PASSWORD = "7";

struct WiredMainWindow {
  explicit WiredMainWindow(MemoryFileSystem& disk) : files(disk) {
    view.events = &app;
    state.seal.attach(random, machine);
  }
  WiredMainWindow(const WiredMainWindow&) = delete;
  WiredMainWindow& operator=(const WiredMainWindow&) = delete;

  MemoryFileSystem& files;
  FixedClock clock;  // 2024-03-05 07:08:09
  AppState state;
  FakeMainView view;
  FakeDialogs dialogs;
  FakeLoginGate login;
  FakeFolderLock folderLock;
  FakeClipboard clipboard;
  FakeRandomSource random;
  FakeMachineBinding machine;
  MainWindowHandlers app{MainContext{state, files, clock, view, dialogs}, login, folderLock, clipboard, random, RUN};

  // The window created and shown, and `password` typed into the login. The
  // login's list holds the one copy of it that the run makes.
  void startAndLogIn(std::string_view password = START_HOUR_PASSWORD) {
    app.onCreate();
    login.typed.clear();
    login.typed.reserve(1);
    login.typed.emplace_back(std::in_place, password);
    ASSERT_TRUE(app.onFirstActivate());
  }
};

}  // namespace chengyu::testing
