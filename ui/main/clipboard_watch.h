// Copy and cut from the notes editor through a clipboard that forgets: the
// copied text is marked to stay out of Windows' clipboard history and cloud
// clipboard, and 30 seconds later the clipboard is emptied if it still holds
// what was copied. The 30 seconds are measured from the copy by the clock's
// monotonic count, not by adding up the window's ticks, which come late or
// not at all while the window is busy: the ticks only look whether the time
// has come. The status bar says so while the count runs (a change of the
// notebook's protection shows its progress there first). Something
// another program copied meanwhile is never touched: the count then ends
// (at the next tick) and the status bar is emptied.
#pragma once

#include <cstdint>
#include <optional>

#include "clipboard.h"
#include "clock.h"
#include "main_context.h"

namespace chengyu {

class ClipboardWatch {
 public:
  static constexpr int CLEAR_AFTER_MS = 30000;
  // How often the window ticks while the count runs.
  static constexpr int TICK_MS = 1000;

  // Ctrl+C or Ctrl+Insert (`cut` false), Ctrl+X or Shift+Delete (`cut`
  // true) in the editor. An empty selection does nothing. Cut removes the
  // selection as one undoable edit, only once the clipboard holds it, and
  // does nothing in read-only notes. Each copy starts the count afresh.
  void copySelection(MainContext& ctx, Clipboard& clipboard, bool cut);

  // Puts `text` (notes shown elsewhere, as the history window's preview)
  // on the clipboard the same way, and wipes it. True when copied; a busy
  // clipboard is told to the user.
  bool copyText(MainContext& ctx, Clipboard& clipboard, std::u16string& text);

  // A tick of the window's clipboard timer, whenever it comes: the
  // clipboard is emptied once `clock` shows 30 s since the copy. A clipboard
  // held open by another program then is tried again at the next tick.
  void tick(MainView& view, Clipboard& clipboard, Clock& clock);

  // Lock and exit: the clipboard is emptied now if it still holds our copy,
  // and the count ends; one held open by another program is tried again at
  // each tick from now on.
  void forget(MainView& view, Clipboard& clipboard);

 private:
  void endCount(MainView& view);

  std::optional<std::uint32_t> ours_;  // the clipboard's sequence number after our copy
  std::uint64_t dueMs_ = 0;            // the clock's monotonic count at which it is emptied
};

}  // namespace chengyu
