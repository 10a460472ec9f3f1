// What the main window's handlers work with: the state, the ports and the
// window's seams. Owned elsewhere; handed on by reference.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "dialogs.h"
#include "file_system.h"
#include "main_view.h"

namespace chengyu {

struct MainContext {
  AppState& state;
  FileSystem& files;
  Clock& clock;
  MainView& view;
  Dialogs& dialogs;
};

}  // namespace chengyu
