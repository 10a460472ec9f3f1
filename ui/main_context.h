// What the main window's handlers work with: the state, the ports and the
// window's seams, owned elsewhere and handed on by reference; and what the
// context owns: the count of the tree's names and a change of the notebook's
// protection while it runs.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "dialogs.h"
#include "file_system.h"
#include "main_view.h"
#include "protection_change.h"
#include "tree_names.h"

namespace chengyu {

struct MainContext {
  AppState& state;
  FileSystem& files;
  Clock& clock;
  MainView& view;
  Dialogs& dialogs;
  TreeNames names{files};
  ProtectionChange protection{};
};

}  // namespace chengyu
