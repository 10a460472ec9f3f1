// OpenSSL's single DES in ECB mode: the reference that tests hold our DES
// against, and the rival that benchmarks time it beside. OpenSSL 3 keeps DES
// in its legacy provider, reached through the EVP interface.
#pragma once

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace chengyu::testing {

class OpensslDesEcb {
 public:
  // `key` is a standard DES key (most significant bit of byte 0 first).
  OpensslDesEcb(const std::array<std::uint8_t, 8>& key, bool encrypt) {
    static OSSL_PROVIDER* const legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* const fallback = OSSL_PROVIDER_load(nullptr, "default");
    if (!legacy || !fallback) throw std::runtime_error("OpenSSL legacy provider not available");
    cipher_ = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    ctx_ = EVP_CIPHER_CTX_new();
    if (!cipher_ || !ctx_ || !EVP_CipherInit_ex2(ctx_, cipher_, key.data(), nullptr, encrypt ? 1 : 0, nullptr) ||
        !EVP_CIPHER_CTX_set_padding(ctx_, 0)) {
      release();
      throw std::runtime_error("OpenSSL DES-ECB set-up failed");
    }
  }
  ~OpensslDesEcb() { release(); }
  OpensslDesEcb(const OpensslDesEcb&) = delete;
  OpensslDesEcb& operator=(const OpensslDesEcb&) = delete;

  // Enciphers or deciphers `size` bytes (a multiple of 8) from `in` to `out`.
  // ECB without padding keeps no state between calls, so one context serves
  // every call.
  bool apply(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    int written = 0;
    return EVP_CipherUpdate(ctx_, out, &written, in, static_cast<int>(size)) &&
           static_cast<std::size_t>(written) == size;
  }

 private:
  void release() {
    EVP_CIPHER_CTX_free(ctx_);
    EVP_CIPHER_free(cipher_);
    ctx_ = nullptr;
    cipher_ = nullptr;
  }

  EVP_CIPHER* cipher_ = nullptr;
  EVP_CIPHER_CTX* ctx_ = nullptr;
};

// Whole 8-byte blocks through OpenSSL's DES-ECB in one call.
inline std::string opensslDesEcb(const std::array<std::uint8_t, 8>& key, const std::string& data, bool encrypt = true) {
  OpensslDesEcb des(key, encrypt);
  std::string out(data.size(), '\0');
  if (!des.apply(reinterpret_cast<const std::uint8_t*>(data.data()), reinterpret_cast<std::uint8_t*>(out.data()),
                 data.size())) {
    throw std::runtime_error("OpenSSL DES-ECB failed");
  }
  return out;
}

}  // namespace chengyu::testing
