// Single DES in ECB mode from OpenSSL's libcrypto, the reference the tests
// hold our own DES against. OpenSSL 3 keeps DES in its legacy provider.
#pragma once

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace chengyu::testing {

// Enciphers (or deciphers) whole 8-byte blocks under a standard DES key.
inline std::string opensslDesEcb(const std::array<std::uint8_t, 8>& key, const std::string& data,
                                 bool encrypt = true) {
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
  if (!legacy || !fallback) throw std::runtime_error("OpenSSL legacy provider not available");
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(data.size() + 8, '\0');
  int n = 0;
  int tail = 0;
  const bool ok =
      cipher && ctx && EVP_CipherInit_ex2(ctx, cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) &&
      EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) &&
      EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  if (!ok) throw std::runtime_error("OpenSSL DES-ECB failed");
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

}  // namespace chengyu::testing
