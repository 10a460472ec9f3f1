#include <windows.h>
#include <wincrypt.h>

#include "machine_binding.h"
#include "system_library_win32.h"
#include "wipe.h"

namespace chengyu {
namespace {

DATA_BLOB blobOf(std::string_view bytes) {
  return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// DPAPI in machine scope: any account of this computer opens the blob, no
// other computer does. No prompt is ever shown.
class DpapiMachineBinding final : public MachineBinding {
 public:
  std::optional<std::string> protect(std::string_view secret, std::string_view entropy) override {
    DATA_BLOB in = blobOf(secret), salt = blobOf(entropy), out{};
    if (!win32::bound::cryptProtectData(&in, nullptr, &salt, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN,
                                        &out)) {
      return std::nullopt;
    }
    std::string blob(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return blob;
  }

  Unprotected unprotect(std::string_view blob, std::string_view entropy, std::string& secret) override {
    wipe(secret);
    if (!win32::bound::cryptDataAvailable()) return Unprotected::Unavailable;
    DATA_BLOB in = blobOf(blob), salt = blobOf(entropy), out{};
    // The blob itself says it is the machine's: unprotecting takes no scope.
    if (!win32::bound::cryptUnprotectData(&in, &salt, CRYPTPROTECT_UI_FORBIDDEN, &out)) return Unprotected::Refused;
    secret.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    wipeBytes(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return Unprotected::Opened;
  }
};

}  // namespace

std::unique_ptr<MachineBinding> makePlatformMachineBinding() { return std::make_unique<DpapiMachineBinding>(); }

}  // namespace chengyu
