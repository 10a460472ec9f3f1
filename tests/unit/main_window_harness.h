// The main window's logic wired as the program wires it, over the test twins:
// an in-memory disk, a fixed clock, a fake window, fake boxes and a scripted
// login. Each test makes its own, so every journey starts from a fresh
// process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_state.h"
#include "main_window_handlers.h"
#include "categories.h"
#include "fake_clipboard.h"
#include "fake_dialogs.h"
#include "fake_folder_lock.h"
#include "fake_login_gate.h"
#include "fake_machine_binding.h"
#include "fake_random_source.h"
#include "fake_main_view.h"
#include "fixed_clock.h"
#include "memory_file_system.h"
#include "store_record.h"

namespace chengyu::testing {

using Members = std::vector<std::string>;

inline const std::string RUN = "C:\\run";
inline const std::string INC = RUN + "\\inc";
inline const std::string DATA = INC + "\\dat.dll";
inline const std::string CONFIG = INC + "\\config.ini";
inline const std::string BAK = RUN + "\\bak";
inline constexpr std::string_view KEY = "q:\\";

// A user category: 工作 (work).
inline const std::string WORK = "\xB9\xA4\xD7\xF7";

struct TestedMainWindow {
  MemoryFileSystem files;
  FixedClock clock;  // 2024-03-05 07:08:09: the start-hour password is "7"
  AppState state;
  FakeMainView view;
  FakeDialogs dialogs;
  FakeLoginGate login;
  FakeFolderLock folderLock;
  FakeClipboard clipboard;
  FakeRandomSource random;
  FakeMachineBinding machine;
  MainWindowHandlers app{MainContext{state, files, clock, view, dialogs}, login, folderLock, clipboard, random, RUN};

  TestedMainWindow() {
    view.events = &app;
    state.seal.attach(random, machine);
  }

  // dat.dll holding `record`, as an earlier run saved it.
  void storeRecord(const StoreRecord& record) {
    ASSERT_EQ(writeStoreRecord(files, DATA, record, KEY), RecordWrite::Written);
  }
  Members storedRecord() { return readStoreRecord(files, DATA, KEY); }

  void registerCategories(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      ASSERT_EQ(registerCategory(files, CONFIG, name), RegistryWrite::Written);
    }
  }

  // The window created and shown, and `password` typed into the login.
  void startAndLogIn(const std::string& password = "7") {
    app.onCreate();
    login.typed = {password};
    ASSERT_TRUE(app.onFirstActivate());
  }
};

// The two ways a save leaves the notes shown at risk, for the roads that
// must then hold them rather than lose them or leave them on screen.
struct NotesAtRisk {
  const char* why;
  void (*spoil)(TestedMainWindow&);
};
inline const NotesAtRisk NOTES_AT_RISK[] = {
    {"the write fails",
     [](TestedMainWindow& w) {
       w.files.failOn = ".dll";
       w.files.replaceFails = true;
     }},
    {"a character with no GBK form", [](TestedMainWindow& w) { w.view.unholdable = true; }},
};

}  // namespace chengyu::testing
