#include "crypto.h"

#include <gcrypt.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace chengyu {
namespace {

// libgcrypt's blocks: each carries its size in front of it, so that the
// whole block can be wiped when libgcrypt lets it go. They come from
// operator new, where a scan of freed memory in the tests sees them too.
constexpr std::size_t BLOCK_HEADER = 16;  // keeps the alignment malloc gives

void* allocateBlock(std::size_t size) {
  auto* block = static_cast<unsigned char*>(::operator new(size + BLOCK_HEADER, std::nothrow));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  return block + BLOCK_HEADER;
}

std::size_t blockSize(const void* p) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<const unsigned char*>(p) - BLOCK_HEADER, sizeof size);
  return size;
}

// Argon2's memory is 64 MiB: memset clears it at full speed, and the empty
// asm that "reads" the block afterwards keeps the compiler from dropping the
// memset as a dead store before the free.
void wipeBlock(void* p, std::size_t size) {
  std::memset(p, 0, size);
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

void freeBlock(void* p) {
  if (!p) return;
  wipeBlock(p, blockSize(p));
  ::operator delete(static_cast<unsigned char*>(p) - BLOCK_HEADER);
}

void* reallocateBlock(void* p, std::size_t size) {
  if (!p) return allocateBlock(size);
  void* grown = allocateBlock(size);
  if (!grown) return nullptr;  // the old block stays, as realloc leaves it
  std::memcpy(grown, p, std::min(size, blockSize(p)));
  freeBlock(p);
  return grown;
}

int neverSecure(const void*) { return 0; }

bool initialise() {
  gcry_set_allocation_handler(allocateBlock, allocateBlock, neverSecure, reallocateBlock, freeBlock);
  // Argon2 came with 1.10.
  if (!gcry_check_version("1.10.0")) return false;
  // No locked pool: our own buffers hold the secrets and are wiped.
  gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  return true;
}

// A cipher handle closed (and wiped by libgcrypt) when the call ends.
class GcmHandle {
 public:
  GcmHandle() {
    if (gcry_cipher_open(&handle_, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) != 0) handle_ = nullptr;
  }
  GcmHandle(const GcmHandle&) = delete;
  GcmHandle& operator=(const GcmHandle&) = delete;
  ~GcmHandle() {
    if (handle_) gcry_cipher_close(handle_);
  }

  // Key, nonce and associated data: what comes before the bytes.
  bool start(const SecretKey& key, std::span<const unsigned char, NONCE_SIZE> nonce, std::string_view aad) {
    return handle_ && gcry_cipher_setkey(handle_, key.bytes.data(), key.bytes.size()) == 0 &&
           gcry_cipher_setiv(handle_, nonce.data(), nonce.size()) == 0 &&
           gcry_cipher_authenticate(handle_, aad.data(), aad.size()) == 0;
  }
  gcry_cipher_hd_t get() const { return handle_; }

 private:
  gcry_cipher_hd_t handle_ = nullptr;
};

}  // namespace

bool startCrypto() {
  static const bool started = initialise();
  return started;
}

bool deriveKey(std::string_view password, std::span<const unsigned char, SALT_SIZE> salt, const KdfCost& cost,
               SecretKey& key) {
  wipeBytes(key.bytes.data(), key.bytes.size());
  if (!startCrypto()) return false;
  // Output length, passes, memory in KiB, lanes: libgcrypt's order.
  const unsigned long parameters[4] = {KEY_SIZE, cost.passes, cost.memoryKiB, cost.lanes};
  gcry_kdf_hd_t kdf = nullptr;
  if (gcry_kdf_open(&kdf, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, parameters, 4, password.data(), password.size(),
                    salt.data(), salt.size(), nullptr, 0, nullptr, 0) != 0) {
    return false;
  }
  const bool derived = gcry_kdf_compute(kdf, nullptr) == 0 && gcry_kdf_final(kdf, key.bytes.size(), key.bytes.data()) == 0;
  gcry_kdf_close(kdf);
  if (!derived) wipeBytes(key.bytes.data(), key.bytes.size());
  return derived;
}

bool sealAesGcm(const SecretKey& key, std::span<const unsigned char, NONCE_SIZE> nonce, std::string_view aad,
                std::string_view plain, std::string& out) {
  if (!startCrypto()) return false;
  GcmHandle gcm;
  if (!gcm.start(key, nonce, aad)) return false;
  const std::size_t start = out.size();
  out.resize(start + plain.size() + TAG_SIZE);
  auto* cipher = reinterpret_cast<unsigned char*>(out.data() + start);
  const bool sealed =
      (plain.empty() || gcry_cipher_encrypt(gcm.get(), cipher, plain.size(), plain.data(), plain.size()) == 0) &&
      gcry_cipher_gettag(gcm.get(), cipher + plain.size(), TAG_SIZE) == 0;
  if (!sealed) out.resize(start);
  return sealed;
}

bool openAesGcm(const SecretKey& key, std::span<const unsigned char, NONCE_SIZE> nonce, std::string_view aad,
                std::string_view sealed, std::string& plain) {
  wipe(plain);
  if (sealed.size() < TAG_SIZE || !startCrypto()) return false;
  GcmHandle gcm;
  if (!gcm.start(key, nonce, aad)) return false;
  const std::size_t size = sealed.size() - TAG_SIZE;
  std::string opened;
  opened.reserve(size);  // one buffer, never moved: nothing unwiped behind
  opened.resize(size);
  const bool open =
      (size == 0 || gcry_cipher_decrypt(gcm.get(), opened.data(), size, sealed.data(), size) == 0) &&
      gcry_cipher_checktag(gcm.get(), sealed.data() + size, TAG_SIZE) == 0;
  if (!open) {
    wipe(opened);
    return false;
  }
  plain.swap(opened);
  wipe(opened);
  return true;
}

}  // namespace chengyu
