// How a window over the main one copies text of the notes: through the
// main window's clipboard that forgets (see clipboard_watch.h).
#pragma once

#include <functional>
#include <string>

namespace chengyu {

// Puts text of the notes on the clipboard as the editor's copy does (marked
// private, forgotten after a while), and wipes it.
using PrivateCopy = std::function<void(std::u16string& text)>;

}  // namespace chengyu
