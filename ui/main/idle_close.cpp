/*
 * Sums time out of the foreground, stopping at the limit; focus resets it.
 */
#include "idle_close.h"

namespace chengyu {

bool IdleWatch::tick(bool inForeground, int elapsedMs) {
  if (inForeground) {
    idleMs_ = 0;
  } else if (idleMs_ < LIMIT_MS) {
    idleMs_ += elapsedMs;
  }
  return idleMs_ >= LIMIT_MS;
}

}  // namespace chengyu
