#include "clipboard_watch.h"

#include <string>

#include "texts.h"
#include "wipe.h"

namespace chengyu {

void ClipboardWatch::copySelection(MainContext& ctx, Clipboard& clipboard, bool cut) {
  // Read-only notes keep their text: a cut there moves nothing, as the
  // editor's own cut would not.
  if (cut && ctx.state.readOnlyReason != ReadOnlyNotes::No) return;
  std::u16string text = ctx.view.editorSelection();
  // Nothing was copied when it fails, so a cut must not take the text away.
  if (copyText(ctx, clipboard, text) && cut) ctx.view.replaceEditorSelection("");
}

bool ClipboardWatch::copyText(MainContext& ctx, Clipboard& clipboard, std::u16string& text) {
  if (text.empty()) return false;
  const std::optional<std::uint32_t> sequence = clipboard.putPrivateText(text);
  wipe(text);
  if (!sequence) {
    ctx.dialogs.messageBox(texts::CLIPBOARD_BUSY, texts::NOTICE_CAPTION, BoxKind::Information);
    return false;
  }
  ours_ = sequence;
  dueMs_ = ctx.clock.monotonicMs() + CLEAR_AFTER_MS;
  // A change of the protection running keeps the status bar for its progress.
  if (!ctx.protection.running()) ctx.view.setStatusText(texts::CLIPBOARD_COPIED);
  ctx.view.startClipboardTicks(TICK_MS);
  return true;
}

void ClipboardWatch::tick(MainView& view, Clipboard& clipboard, Clock& clock) {
  if (!ours_ || clipboard.sequenceNumber() != *ours_) {
    endCount(view);
    return;
  }
  if (clock.monotonicMs() < dueMs_) {
    // A change of protection's progress took the status bar meanwhile and
    // left it empty at its end: the count's words come back.
    if (view.statusText().empty()) view.setStatusText(texts::CLIPBOARD_COPIED);
    return;
  }
  if (clipboard.emptyIfStill(*ours_) != ClipboardClear::Busy) endCount(view);
}

void ClipboardWatch::forget(MainView& view, Clipboard& clipboard) {
  if (!ours_) return;
  if (clipboard.emptyIfStill(*ours_) != ClipboardClear::Busy) {
    endCount(view);
    return;
  }
  // Held open by another program: tried again at the next tick, for as long
  // as the window lives.
  dueMs_ = 0;
}

void ClipboardWatch::endCount(MainView& view) {
  ours_.reset();
  dueMs_ = 0;
  view.stopClipboardTicks();
  // Only its own words: what a save said since then stays.
  if (view.statusText() == texts::CLIPBOARD_COPIED) view.setStatusText("");
}

}  // namespace chengyu
