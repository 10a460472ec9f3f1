// The option "窗口没有焦点30秒后自动关闭": once none of the program's windows
// has been the foreground window for 30 seconds, the main window closes by
// a road of its own: it saves without asking and the program ends, or, when
// the notes cannot be saved, it locks and holds them. A box or window of
// ours left open does not hold it up: the close ends it first, as an absent
// user would.
#pragma once

namespace chengyu {

class IdleWatch {
 public:
  static constexpr int LIMIT_MS = 30000;

  // One tick of `elapsedMs`. True once the program has been out of the
  // foreground for the whole limit.
  bool tick(bool inForeground, int elapsedMs);
  void reset() { idleMs_ = 0; }

 private:
  int idleMs_ = 0;
};

}  // namespace chengyu
