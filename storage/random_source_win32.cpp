#include <windows.h>
#include <bcrypt.h>

#include "random_source.h"
#include "system_library_win32.h"

namespace chengyu {
namespace {

// BCryptGenRandom with the system's preferred generator, which needs no
// algorithm handle; bound at the first request.
class SystemRandomSource final : public RandomSource {
 public:
  bool fill(std::span<unsigned char> bytes) override {
    const NTSTATUS status = win32::bound::bcryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0;  // success and information codes are not negative
  }
};

}  // namespace

std::unique_ptr<RandomSource> makePlatformRandomSource() { return std::make_unique<SystemRandomSource>(); }

}  // namespace chengyu
