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
#include "private_copy.h"
#include "random_source.h"

namespace chengyu {

class MainWindowHandlers final : public MainEvents {
 public:
  MainWindowHandlers(MainContext ctx, LoginGate& login, FolderLock& folderLock, Clipboard& clipboard,
                     RandomSource& random, std::string runDir)
      : ctx_(std::move(ctx)),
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
  bool onIdleTick(bool inForeground, int elapsedMs) override;
  LockStep onIdleClose(std::optional<ModalKind> open) override;
  bool onClose() override;
  bool onQueryEndSession() override;
  void onEndSession(bool ending) override;
  void onClipboardTick() override;
  void onWorkTick(std::optional<ModalKind> open) override;

  // Empties the clipboard if it still holds the notes' copy: at the close,
  // the session's end and the lock.
  void forgetClipboard();
  LockStep onLockRequest(LockTrigger trigger, std::optional<ModalKind> open) override;

 private:
  // Covers the window after the save `saved` reports, and runs the login
  // until the notebook is unlocked again or the program ends.
  LockStep lockNow(SaveOutcome saved);
  // How the windows over this one copy text of the notes: through the
  // clipboard that forgets.
  PrivateCopy privateCopy();

  MainContext ctx_;
  LoginGate& login_;
  FolderLock& folderLock_;
  Clipboard& clipboard_;
  RandomSource& random_;
  std::string runDir_;
  bool hiddenForSession_ = false;  // by a log-off query, until the session ends or goes on
  IdleWatch idle_;
  // The count ran out and the close has not run yet. Anything that shows
  // somebody is there (back in the foreground, the option turned off, a
  // lock and its login) takes it back, so a close still on its way finds
  // nothing to do.
  bool idleCloseDue_ = false;
  bool unlocked_ = false;  // false from the window's creation to the first login, and while locked
  NotebookLock lock_;
  ClipboardWatch clipboardWatch_;
  bool folderOwnedElsewhere_ = false;
};

}  // namespace chengyu
