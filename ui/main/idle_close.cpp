#include "idle_close.h"

namespace chengyu {

bool IdleWatch::tick(bool inForeground, bool modalOpen, int elapsedMs) {
  if (inForeground) {
    idleMs_ = 0;
  } else if (!modalOpen && idleMs_ < LIMIT_MS) {
    idleMs_ += elapsedMs;
  }
  return !modalOpen && idleMs_ >= LIMIT_MS;
}

}  // namespace chengyu
