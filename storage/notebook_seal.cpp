/*
 * Chooses the form of every file written and reads whichever form it finds: sealing follows the
 * protection in force and whether the ring's current key is the DES form, while opening goes by
 * the bytes themselves; the setters replace the DES key text and the ring in place.
 */
#include "notebook_seal.h"

#include "cipher.h"

namespace chengyu {

void NotebookSeal::setDesKey(std::string_view desKey) {
  // The old key text is wiped before the new one replaces it.
  wipe(desKey_);
  desKey_.assign(desKey);
}

void NotebookSeal::protect(KeyRing ring) {
  ring_ = std::move(ring);
  protection_ = ring_.flags();
}

void NotebookSeal::unprotect() {
  ring_.clear();
  protection_ = 0;
}

void NotebookSeal::clear() {
  unprotect();
  wipe(desKey_);
}

SealedBytes NotebookSeal::seal(SealedKind kind, std::string_view plain) const {
  SealedBytes sealed;
  if (turningOff() && kind == SealedKind::DamagedCopy) {
    sealed.bytes = plain;  // kept as they are, as DES files' damaged copies are
    sealed.ok = true;
    return sealed;
  }
  if (!isProtected() || (turningOff() && kind == SealedKind::CategoryNotes)) {
    sealed.bytes = chengyu::seal(plain, desKey_);
    sealed.ok = true;
    return sealed;
  }
  // Protected with no keys or no random source: ok stays false, so nothing is written.
  if (ring_.empty() || !random_) return sealed;
  sealed.bytes = sealFile(kind, plain, ring_, *random_);
  sealed.ok = !sealed.bytes.empty();
  return sealed;
}

OpenedFile NotebookSeal::open(SealedKind kind, std::string_view bytes) const {
  // Empty bytes go to the sealed opener unless DES files may still be here.
  if (isSealed(bytes) || (bytes.empty() && !desFilesMayBeHere())) return openSealedFile(bytes, kind, ring_);
  OpenedFile opened;
  opened.plain = unseal(bytes, desKey_);
  opened.status = SealedStatus::Opened;
  return opened;
}

}  // namespace chengyu
