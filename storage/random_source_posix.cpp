#include <sys/random.h>

#include <cerrno>

#include "random_source.h"

namespace chengyu {
namespace {

// getrandom from the kernel's generator, which blocks only until it is first
// seeded at boot. A request may be answered in part or cut short by a
// signal: it is asked again for the rest.
class SystemRandomSource final : public RandomSource {
 public:
  bool fill(std::span<unsigned char> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<RandomSource> makePlatformRandomSource() { return std::make_unique<SystemRandomSource>(); }

}  // namespace chengyu
