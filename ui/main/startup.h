// From process start to the moment the user can work: AppState filled, the
// folders made, the window locked, the password read, the login passed, the
// tree and the caption set.
#pragma once

#include <string>
#include <string_view>

#include "folder_lock.h"
#include "login_window.h"
#include "main_context.h"

namespace chengyu {

// Creates every missing folder along `path` (given a trailing "\" when it
// lacks one); true when the folder exists afterwards.
bool ensureDirectory(FileSystem& files, std::string_view path);

// The main window's creation handler. `runDir` is the program's folder,
// without a trailing "\". `folderLock` is taken on the data folder as soon
// as it exists and held for the rest of the run. False when another copy
// owns the folder: the start-up stops there, before anything in it or in
// the backup folder is read, written or cleaned up.
bool startUp(MainContext& ctx, FolderLock& folderLock, std::string_view runDir);

// The main window's first activation: the login, then the tree and the
// caption, and the focus in the search box. False when the login was
// cancelled; the program then ends without saving.
bool firstActivation(MainContext& ctx, LoginGate& login);

// The caption while the user works: the stored title, or the default one.
void showWorkingCaption(MainContext& ctx);

}  // namespace chengyu
