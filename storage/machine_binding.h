// The machine port: secrets sealed so that only this computer opens them
// again (on Windows: DPAPI in machine scope, CryptProtectData and
// CryptUnprotectData with CRYPTPROTECT_LOCAL_MACHINE and
// CRYPTPROTECT_UI_FORBIDDEN). The tests use a twin whose blobs name the
// "computer" that made them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace chengyu {

class MachineBinding {
 public:
  enum class Unprotected {
    Opened,       // `secret` holds what was protected
    Refused,      // this computer does not open the blob: made on another
                  // one, or damaged (DPAPI cannot tell the two apart)
    Unavailable,  // the service could not be reached: nothing is known
  };

  virtual ~MachineBinding() = default;

  // The blob that only this computer opens into `secret` again, given the
  // same `entropy`; nullopt when the service could not make one.
  virtual std::optional<std::string> protect(std::string_view secret, std::string_view entropy) = 0;

  // Opens a blob that protect made. `secret` is replaced; it is empty unless
  // Opened. The caller wipes it.
  virtual Unprotected unprotect(std::string_view blob, std::string_view entropy, std::string& secret) = 0;
};

// DPAPI, bound from crypt32.dll in the system folder at the first call.
// Windows only: no other system has this computer's machine key.
std::unique_ptr<MachineBinding> makePlatformMachineBinding();

}  // namespace chengyu
