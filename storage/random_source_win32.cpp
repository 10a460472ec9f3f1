#include <windows.h>
#include <bcrypt.h>

#include "random_source.h"
#include "system_library_win32.h"

namespace chengyu {
namespace {

// BCryptGenRandom with the system's preferred generator, which needs no
// algorithm handle. The library is bound by its full system path at the
// first request and stays loaded until the source goes.
class SystemRandomSource final : public RandomSource {
 public:
  SystemRandomSource() = default;
  SystemRandomSource(const SystemRandomSource&) = delete;
  SystemRandomSource& operator=(const SystemRandomSource&) = delete;
  ~SystemRandomSource() override {
    if (library_) FreeLibrary(library_);
  }

  bool fill(std::span<unsigned char> bytes) override {
    if (!bind()) return false;
    const NTSTATUS status =
        generate_(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0;  // success and information codes are not negative
  }

 private:
  using Generate = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);

  bool bind() {
    if (generate_) return true;
    if (!library_) library_ = win32::loadSystemLibrary(L"bcrypt.dll");
    if (!library_) return false;
    generate_ = reinterpret_cast<Generate>(reinterpret_cast<void*>(GetProcAddress(library_, "BCryptGenRandom")));
    return generate_ != nullptr;
  }

  HMODULE library_ = nullptr;
  Generate generate_ = nullptr;
};

}  // namespace

std::unique_ptr<RandomSource> makePlatformRandomSource() { return std::make_unique<SystemRandomSource>(); }

}  // namespace chengyu
