// The twin of the machine port: a "computer" with a 16-byte name. Its blob
// is "TWIN", the name of the computer that made it, the entropy's 16 bytes
// and the secret with every byte XORed with 0x5C (so that the secret never
// stands in a file as it is). Another computer's blob, or one whose entropy
// differs, is refused. tests/support/sealed_reference.py makes and opens the
// same blobs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine_binding.h"
#include "wipe.h"

namespace chengyu::testing {

class FakeMachineBinding final : public MachineBinding {
 public:
  static constexpr std::string_view PREFIX = "TWIN";
  static constexpr std::size_t NAME_SIZE = 16;
  static constexpr std::size_t ENTROPY_SIZE = 16;

  explicit FakeMachineBinding(std::string_view computer = "this-computer") : name(computer) { name.resize(NAME_SIZE); }

  std::string name;              // NAME_SIZE bytes
  bool unavailable = false;      // every call fails as an unreachable service
  int protects = 0, unprotects = 0;

  std::optional<std::string> protect(std::string_view secret, std::string_view entropy) override {
    ++protects;
    if (unavailable || entropy.size() != ENTROPY_SIZE) return std::nullopt;
    std::string blob(PREFIX);
    blob.append(name).append(entropy);
    for (const char byte : secret) blob.push_back(static_cast<char>(byte ^ 0x5C));
    return blob;
  }

  Unprotected unprotect(std::string_view blob, std::string_view entropy, std::string& secret) override {
    ++unprotects;
    wipe(secret);
    if (unavailable) return Unprotected::Unavailable;
    const std::size_t head = PREFIX.size() + NAME_SIZE + ENTROPY_SIZE;
    if (blob.size() < head || !blob.starts_with(PREFIX) || blob.substr(PREFIX.size(), NAME_SIZE) != name ||
        blob.substr(PREFIX.size() + NAME_SIZE, ENTROPY_SIZE) != entropy) {
      return Unprotected::Refused;
    }
    for (const char byte : blob.substr(head)) secret.push_back(static_cast<char>(byte ^ 0x5C));
    return Unprotected::Opened;
  }
};

}  // namespace chengyu::testing
