// The process entry on Windows: one copy per data folder, the exit routine
// and the fault reporter, the main window with its first activation (the
// login), then the message loop until the window is gone.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "main_window_handlers.h"
#include "clipboard_win32.h"
#include "closing.h"
#include "crypto.h"
#include "dialogs_win32.h"
#include "folder_lock.h"
#include "form_win32.h"
#include "gbk_win32.h"
#include "login_window_win32.h"
#include "machine_binding.h"
#include "main_form.h"
#include "main_window_win32.h"
#include "message_pump_win32.h"
#include "process_start_win32.h"
#include "random_source.h"
#include "texts.h"

namespace {

using namespace chengyu;

// The one AppState of the process. Static, because the exit routine runs
// after the entry has returned; nothing but the entry and the exit routine
// reaches it by name.
AppState appState;

void releaseAtExit() { releaseAppState(appState); }

// The folder of the program file, without a trailing backslash, as the
// long path the file system knows it by.
std::wstring runDirectory() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  std::wstring full(32768, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  std::wstring longPath(32768, L'\0');
  const DWORD length = GetLongPathNameW(full.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
  if (length > 0 && length < longPath.size()) full = longPath.substr(0, length);
  return full.substr(0, full.rfind(L'\\'));
}

// A name derived from the run folder (case ignored, as Windows ignores it):
// the one-instance lock and the main window's class carry it.
std::wstring instanceName(const std::wstring& runDir) {
  std::wstring upper = runDir;
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (wchar_t c : upper) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  wsprintfW(name, L"ChengyuNotebook.%08lX%08lX", static_cast<unsigned long>(hash >> 32),
            static_cast<unsigned long>(hash & 0xFFFFFFFFu));
  return name;
}

// The window of another copy, or its login in front of it.
void bringForward(HWND running) {
  if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
  SetForegroundWindow(GetLastActivePopup(running));
}

// Another copy works on this folder: bring its window (or its login) to
// the front and leave.
void bringRunningCopyForward(const std::wstring& className) {
  for (int tries = 0; tries < 40; ++tries) {
    if (const HWND running = FindWindowW(className.c_str(), nullptr)) {
      bringForward(running);
      return;
    }
    Sleep(50);  // the other copy may still be creating its window
  }
}

// The data folder's lock file is held by a copy that the named lock missed:
// one that reached the folder by another path, or runs in another session.
// Its window is brought forward when it can be found by name all the same
// (`own`, this copy's window, is passed over); otherwise the user is told.
void leaveToOwningCopy(const std::wstring& className, HWND own) {
  HWND running = nullptr;
  do {
    running = FindWindowExW(nullptr, running, className.c_str(), nullptr);
  } while (running && running == own);
  if (running) {
    bringForward(running);
    return;
  }
  MessageBoxW(nullptr, win32::toWide(texts::ALREADY_RUNNING).c_str(), win32::toWide(texts::NOTICE_CAPTION).c_str(),
              MB_ICONINFORMATION | MB_OK);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  win32::ProcessStartWin32 process(releaseAtExit);
  startProcess(process);

  const std::wstring runDir = runDirectory();
  const std::wstring name = instanceName(runDir);
  const HANDLE lock = CreateMutexW(nullptr, TRUE, (L"Local\\" + name).c_str());
  if (lock && GetLastError() == ERROR_ALREADY_EXISTS) {
    bringRunningCopyForward(name);
    return 0;
  }
  // The data files are named in GBK: a folder whose name GBK cannot hold
  // cannot hold them either.
  const auto runDirGbk = narrowToGbk(runDir);
  if (!runDirGbk) {
    MessageBoxW(nullptr, win32::toWide(texts::FOLDER_NAME_UNHOLDABLE).c_str(),
                win32::toWide(texts::NOTICE_CAPTION).c_str(), MB_ICONINFORMATION | MB_OK);
    return 0;
  }

  INITCOMMONCONTROLSEX common{sizeof common, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);
  // The sealed files' cipher is set up once, here rather than in the middle
  // of the login. Should it fail, every later seal or open reports failure.
  startCrypto();

  const auto files = makePlatformFileSystem();
  const auto clock = makePlatformClock();
  const auto folderLock = makePlatformFolderLock();  // held until the entry returns
  win32::MessagePump pump;
  win32::MainWindowWin32 window(name);
  win32::DialogsWin32 dialogs(pump);
  MainContext ctx{appState, *files, *clock, window, dialogs};
  win32::LoginGateWin32 login(pump);
  win32::ClipboardWin32 clipboard;
  const auto random = makePlatformRandomSource();
  const auto machine = makePlatformMachineBinding();
  appState.seal.attach(*random, *machine);
  MainWindowHandlers handlers(std::move(ctx), login, *folderLock, clipboard, *random, *runDirGbk);

  if (!window.create(handlers)) return 0;
  if (handlers.folderOwnedElsewhere()) {
    // Told before the window goes: its destruction posts the quit message,
    // which would end the box at once.
    leaveToOwningCopy(name, window.handle());
    DestroyWindow(window.handle());
    return 0;
  }
  pump.setMainWindow(window.handle(), main_form::SHORTCUT_KEYS);
  window.setMessagePump(pump);
  dialogs.setOwner(window.handle());
  clipboard.setOwner(window.handle());
  login.setOwner(window.handle());
  login.whenShown([&window] { window.finishBuilding(); });

  ShowWindow(window.handle(), SW_SHOW);
  UpdateWindow(window.handle());
  if (!handlers.onFirstActivate()) {
    // Cancelled: the window goes without its close handling, nothing saved.
    DestroyWindow(window.handle());
    return 0;
  }
  return pump.run();
}
