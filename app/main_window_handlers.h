// The main window's handlers, wired to the state and the ports: the one
// place where the window's events meet the logic of every part.
#pragma once

#include <string>

#include "clipboard.h"
#include "clipboard_watch.h"
#include "editor_search.h"
#include "folder_lock.h"
#include "idle_close.h"
#include "lock.h"
#include "login_window.h"
#include "main_context.h"
#include "random_source.h"

namespace chengyu {

class MainWindowHandlers final : public MainEvents {
 public:
  MainWindowHandlers(MainContext ctx, LoginGate& login, FolderLock& folderLock, Clipboard& clipboard,
                     RandomSource& random, std::string runDir)
      : ctx_(ctx),
        login_(login),
        folderLock_(folderLock),
        clipboard_(clipboard),
        random_(random),
        runDir_(std::move(runDir)) {}

  // True when the creation handler found the data folder owned by another
  // copy: the start-up stopped, and the program leaves without its window.
  bool folderOwnedElsewhere() const { return folderOwnedElsewhere_; }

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
  void onClipboardTick(int elapsedMs) override;

  // Empties the clipboard if it still holds the notes' copy: at the close,
  // the session's end and the lock.
  void forgetClipboard();
  LockStep onLockRequest(bool automatic, OpenModal open) override;

 private:
  MainContext ctx_;
  LoginGate& login_;
  FolderLock& folderLock_;
  Clipboard& clipboard_;
  RandomSource& random_;
  std::string runDir_;
  NoteSearch search_;
  bool hiddenForSession_ = false;  // by a log-off query, until the session ends or goes on
  IdleWatch idle_;
  bool closingForIdle_ = false;  // the close now asked for is the idle close: nobody watches it
  bool unlocked_ = false;  // false from the window's creation to the first login, and while locked
  NotebookLock lock_;
  ClipboardWatch clipboardWatch_;
  bool folderOwnedElsewhere_ = false;
};

}  // namespace chengyu
