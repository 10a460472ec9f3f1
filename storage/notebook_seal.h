// The one road by which every file of the notebook is sealed and opened.
// While no protection is on, files are written with the DES seal under the
// fixed key text, byte for byte as they always were. While password
// encryption or the binding to this machine is on, they are written as
// sealed files under the key ring's current key (a record file carrying the
// ring's key block unchanged: nothing is derived per save). Either kind is
// read whatever is in force: the magic decides, a sealed file is opened with
// the ring, a DES file with the DES key.
//
// The seal holds secrets (the data keys, the DES key text): they are wiped
// when it is cleared, and the data keys when they are forgotten at the lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine_binding.h"
#include "random_source.h"
#include "sealed_file.h"
#include "wipe.h"

namespace chengyu {

// The key id of all zeros names no key of its own: it stands for "the DES
// form" while the protection changes (see notebook_conversion.h). As the
// key new writes use, it says the notebook is on its way back to DES files.
inline constexpr KeyId DES_FORM_KEY_ID{};

// What a seal gives: bytes to write, or nothing may be written. Wiped when
// it goes, since DES-sealed bytes are as good as the text.
struct SealedBytes {
  bool ok = false;
  std::string bytes;

  SealedBytes() = default;
  SealedBytes(SealedBytes&&) = default;
  ~SealedBytes() { wipe(bytes); }
};

class NotebookSeal {
 public:
  NotebookSeal() = default;
  // A notebook with no protection on: the DES seal under `desKey`. Not
  // explicit on purpose: a key text names such a notebook wherever a seal is
  // asked for.
  NotebookSeal(std::string_view desKey) : desKey_(desKey) {}  // NOLINT
  NotebookSeal(NotebookSeal&&) = default;
  NotebookSeal& operator=(NotebookSeal&&) = default;
  ~NotebookSeal() { clear(); }

  // The ports the sealed files need: nonces and keys from `random`, the
  // machine's layer from `machine`. Both outlive the seal. Without them a
  // protected seal refuses every write and every unlock.
  void attach(RandomSource& random, MachineBinding& machine) {
    random_ = &random;
    machine_ = &machine;
  }
  RandomSource* random() const { return random_; }
  MachineBinding* machine() const { return machine_; }

  void setDesKey(std::string_view desKey);
  std::string_view desKey() const { return desKey_; }

  // The protections in force (PROTECT_PASSWORD, PROTECT_MACHINE), 0 for none.
  std::uint8_t protection() const { return protection_; }
  bool isProtected() const { return protection_ != 0; }
  // On the way back to DES files: the protection stays in force until the
  // conversion has ended.
  bool turningOff() const { return !ring_.empty() && ring_.current().id == DES_FORM_KEY_ID; }
  // DES files may be in the folder: no protection is on, or a change to or
  // from one has not ended. An empty file then is empty notes, not a
  // damaged sealed file.
  bool desFilesMayBeHere() const { return !isProtected() || ring_.find(DES_FORM_KEY_ID) != nullptr; }
  // The protections the notebook is under or on its way to.
  std::uint8_t targetProtection() const { return turningOff() ? 0 : protection_; }

  // From now on the protections of `ring` are in force, and files are
  // written under its current key. `ring` must not be empty.
  void protect(KeyRing ring);
  // No protection any more: DES files from now on; the keys are wiped.
  void unprotect();

  // The data keys, wiped (the lock): the protection stays in force, so every
  // write is refused until a ring is given again.
  void forgetKeys() { ring_.clear(); }
  bool holdsKeys() const { return !ring_.empty(); }
  const KeyRing& ring() const { return ring_; }
  KeyRing& ring() { return ring_; }

  // Every secret wiped, no protection: the program lets go of the notebook.
  void clear();

  // `plain` sealed as a file of `kind` by the protection in force. Not ok
  // while protected without keys or a nonce: nothing may be written then.
  // On the way back to DES files, notes are written as DES files at once:
  // the conversion may have looked at their file already, and the key they
  // would be sealed with goes when it ends; a damaged file's bytes are kept
  // as they are. dat.dll stays sealed until the conversion writes it as a
  // DES file last.
  SealedBytes seal(SealedKind kind, std::string_view plain) const;

  // The plain bytes of a file of `kind` (Record or CategoryNotes). A DES
  // file always opens (the DES seal has no check: its caller judges what
  // comes out); a sealed one opens with the ring, and says why it did not.
  // While a protection is on, a 0-byte file is damaged (a sealed file is
  // never empty), unless DES files may still be in the folder.
  OpenedFile open(SealedKind kind, std::string_view bytes) const;

 private:
  std::string desKey_;
  std::uint8_t protection_ = 0;
  KeyRing ring_;
  RandomSource* random_ = nullptr;
  MachineBinding* machine_ = nullptr;
};

}  // namespace chengyu
