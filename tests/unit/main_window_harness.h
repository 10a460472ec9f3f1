// The main window's logic wired as the program wires it, over the test twins
// and a disk of its own. Each test makes its own, so every journey starts
// from a fresh process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "categories.h"
#include "memory_file_system.h"
#include "store_record.h"
#include "wired_main_window.h"

namespace chengyu::testing {

using Members = std::vector<std::string>;

inline const std::string INC = RUN + "\\inc";
inline const std::string DATA = INC + "\\dat.dll";
inline const std::string CONFIG = INC + "\\config.ini";
inline const std::string BAK = RUN + "\\bak";
inline constexpr std::string_view KEY = "q:\\";

// A user category: 工作 (work).
inline const std::string WORK = "\xB9\xA4\xD7\xF7";

// The disk a tested window starts with, made before the wiring that uses it.
struct OwnDisk {
  MemoryFileSystem disk;
};

struct TestedMainWindow : private OwnDisk, WiredMainWindow {
  TestedMainWindow() : WiredMainWindow(disk) {}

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
