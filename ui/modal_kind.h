// What a modal loop of ours waits for. The pump keeps one per loop running;
// a lock asked of the main window is told the innermost.
#pragma once

namespace chengyu {

enum class ModalKind {
  Box,       // ends only by the user's answer or its own time: a question,
             // a notice, the input box, the saved notice
  Window,    // a window Esc may close without loss, nothing saved from it:
             // settings, about, history, find all
  Tracking,  // the system tracking the mouse for us, which ends when told
             // to: the tree's pop-up menu, the window being moved or sized
};

}  // namespace chengyu
