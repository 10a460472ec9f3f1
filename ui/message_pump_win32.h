// The one message loop of the program and its nested modal loops, with the
// program's keyboard rules. Win32 code only.
//
// Keys: Esc in the main window asks it to close (an open IME composition
// turns the key into VK_PROCESSKEY, so it never gets here as Esc); in other
// windows of ours it is the command IDCANCEL, which each may ignore. The
// main window's shortcut keys, the table it is given, are taken before the
// focused control sees the key and work only while the main window takes
// input, so they always run from the main loop; a key the table lets reach
// further also comes to the main window from a window of ours open over it,
// never from a box, whose keys are its own. A shortcut key reaches the main
// window as WM_COMMAND with the code 1. Tab, mnemonics and Enter (the
// default button) work in every window that asks for them with
// WS_EX_CONTROLPARENT.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "form.h"
#include "modal_kind.h"

namespace chengyu::win32 {

// A modal loop of ours; the pump keeps them innermost last.
struct ModalLevel {
  HWND window;  // the modal window; for loops the system runs, the window
                // that started them, or null; a box the system makes is
                // named once it exists
  ModalKind kind;
};

class MessagePump {
 public:
  MessagePump() = default;
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;
  ~MessagePump();

  // The main window, which gets Esc and the commands of its shortcut keys.
  // The pump keeps what it needs of the table.
  void setMainWindow(HWND main, std::span<const ShortcutSpec> keys);

  // Runs until the quit message; returns its exit code.
  int run();

  // Runs a modal window's messages until the window is gone. A quit message
  // that arrives meanwhile is posted again for the outer loop.
  void runUntilGone(HWND window, ModalKind kind = ModalKind::Window);

  // A modal loop the system runs for us (MessageBoxW, TrackPopupMenu, the
  // move and size loop) is known to the pump for as long as this lives. A
  // box level given no window is named by the first dialog box the system
  // makes on this thread while it lives (the box of MessageBoxW).
  class Level {
   public:
    Level(MessagePump& pump, ModalLevel level);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    static LRESULT CALLBACK watchCreation(int code, WPARAM w, LPARAM l);

    MessagePump& pump_;
    std::size_t index_;
    HHOOK hook_ = nullptr;
  };

  // The innermost modal loop running; null while only the main loop runs.
  const ModalLevel* innermost() const { return levels_.empty() ? nullptr : &levels_.back(); }

  // Posts `message` to `window` once, as soon as the innermost modal loop
  // has ended; its handler then runs from the loop outside that one. The
  // calls queue: a second call while the first waits adds nothing when it
  // asks for the same window, message and `w` (the message still comes
  // once), and otherwise waits beside it; all are posted together, in the
  // order asked, when the loop ends.
  void postWhenModalEnds(HWND window, UINT message, WPARAM w);

  // Ends the innermost modal loop as a user who is not there would: a
  // question is answered No (or Cancel), a notice OK, the input box and the
  // windows cancelled as Esc cancels them (the saved notice too), a menu or
  // a move called off. A box never named waits for its answer.
  void endInnermost();

  // Sends `message` to `window` once from the main loop itself, when the
  // message being dispatched there has been handled: never from inside a
  // loop of ours or one the system runs for a control (an edit box's menu, a
  // scroll bar's drag). The lParam is FROM_MAIN_LOOP. The calls queue as
  // those of postWhenModalEnds do: the same window, message and `w` asked
  // again while waiting is sent once; others are sent after it, in the order
  // asked, after the same message of the main loop.
  void sendFromMainLoop(HWND window, UINT message, WPARAM w);
  static constexpr LPARAM FROM_MAIN_LOOP = 1;

 private:
  struct Posting {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM w = 0;
  };

  // Each message once: a request asked again while it waits is still one.
  static void addPosting(std::vector<Posting>& postings, HWND window, UINT message, WPARAM w);
  void dispatch(MSG& msg);
  bool forwardKey(const MSG& msg, HWND root);
  void leaveLevel();

  HWND main_ = nullptr;
  HACCEL keys_ = nullptr;
  std::vector<ShortcutSpec> keysFromAbove_;  // those that reach from windows over the main one
  std::vector<ModalLevel> levels_;
  std::vector<Posting> afterModal_;
  std::vector<Posting> fromMainLoop_;
};

// Opens `window` modally over `owner` (which may be null): the owner takes
// no input until the window is gone, then gets its activation and focus
// back. The window ends itself with endModal.
void runModal(MessagePump& pump, HWND window, HWND owner, ModalKind kind = ModalKind::Window);

// Gives the owner its input back before destroying the modal window, so
// that Windows hands the activation to the owner and not to another program.
void endModal(HWND window);

}  // namespace chengyu::win32
