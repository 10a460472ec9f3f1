#include "notebook_conversion.h"

#include <utility>

#include "atomic_file.h"
#include "categories.h"
#include "cipher.h"
#include "history.h"
#include "snapshots.h"

namespace chengyu {
namespace {

constexpr std::string_view DATA_FILE = "dat.dll";
constexpr std::size_t MOST_KEYS = 4;  // the slots dat.dll can hold

std::string pathIn(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += '\\';
  path += name;
  return path;
}

// What a file's bytes are, as far as a conversion cares.
struct FileForm {
  bool sealed = false;  // a sealed file of the kind its place holds
  KeyId keyId{};        // when sealed: the key its body names
  bool unreadable = false;  // sealed, but not a file this program can open
  bool keyKnown = false;    // unreadable, but the key it names is known
};

// `emptyIsDes`: an empty file is a DES file of empty bytes here, not a
// damaged sealed one (a sealed file is never empty).
FileForm formOf(std::string_view bytes, SealedKind kind, bool emptyIsDes) {
  FileForm form;
  if (bytes.empty() && kind != SealedKind::DamagedCopy) {
    form.sealed = form.unreadable = !emptyIsDes;
    return form;
  }
  const HeaderRead read = readSealedHeader(bytes);
  if (kind == SealedKind::DamagedCopy) {
    // A damaged file's bytes are kept as they are while the files are DES
    // files, whatever they hold; a sealed copy is one of kind 3.
    form.sealed = read.status == SealedStatus::Opened && read.header.kind == SealedKind::DamagedCopy;
    form.keyId = read.header.keyId;
    return form;
  }
  if (read.status == SealedStatus::NotSealed) return form;  // a DES file
  form.sealed = true;
  form.keyId = read.header.keyId;
  if (read.status != SealedStatus::Opened || read.header.kind != kind) {
    form.unreadable = true;
    form.keyKnown = read.status == SealedStatus::Opened;
  }
  return form;
}

// A category file: a name that ends in ".dll" by the rule the file system
// compares names, other than dat.dll. The ending is taken in bytes (a name
// key is no name: it cannot be cut), which is sound in GBK: a '.' is never
// the second byte of a character, and what follows it is ASCII.
bool isCategoryFileName(FileSystem& files, std::string_view name) {
  return name.size() > CATEGORY_FILE_SUFFIX.size() &&
         files.sameFileName(name.substr(name.size() - CATEGORY_FILE_SUFFIX.size()), CATEGORY_FILE_SUFFIX) &&
         !files.sameFileName(name, DATA_FILE);
}

}  // namespace

bool conversionPending(const KeyRing& ring) {
  return !ring.empty() && (ring.current().id == DES_FORM_KEY_ID || ring.ids().size() > 1);
}

NotebookConversion::NotebookConversion(FileSystem& files, NotebookSeal& seal, std::string incFolder,
                                       std::string backupDir)
    : files_(files),
      seal_(seal),
      ring_(seal.ring()),
      incFolder_(std::move(incFolder)),
      backupDir_(std::move(backupDir)) {}

NotebookConversion::Started NotebookConversion::start(std::uint8_t targetFlags, std::string_view password,
                                                      std::string_view record, const KdfCost& cost) {
  if (ring_.empty() && targetFlags == 0) return Started::NothingToDo;
  if (!seal_.random() || !seal_.machine()) return Started::KeyFailed;

  // The keys the files may still be sealed with, carried into the new ring
  // under the new protection.
  std::vector<DataKey> carried;
  DataKey current;
  bool currentGiven = false;
  for (const KeyId& id : ring_.ids()) {
    const DataKey& key = *ring_.find(id);
    if (targetFlags == 0 && id == DES_FORM_KEY_ID) {
      current = key;  // a turning off that had not ended: its writes go on
      currentGiven = true;
    } else {
      carried.push_back(key);
    }
  }
  if (targetFlags == 0 && !currentGiven) {
    // Writes until the end go under a key that says where the files go.
    current.id = DES_FORM_KEY_ID;
    if (!seal_.random()->fill(current.key.bytes)) return Started::NoRandomBytes;
    currentGiven = true;
  }
  if (targetFlags != 0 && ring_.empty()) {
    // The DES files still to be sealed: a key of the reserved id says so.
    DataKey desForm;
    desForm.id = DES_FORM_KEY_ID;
    if (!seal_.random()->fill(desForm.key.bytes)) return Started::NoRandomBytes;
    carried.push_back(desForm);
  }
  if (carried.size() + 1 > MOST_KEYS) return Started::TooManyKeys;

  // Turning off keeps the protection in force until the last file is done.
  const std::uint8_t ringFlags = targetFlags != 0 ? targetFlags : ring_.flags();
  KeyRing made;
  switch (makeKeyRing(ringFlags, password, carried, *seal_.machine(), *seal_.random(), made, cost,
                      targetFlags == 0 ? &current : nullptr)) {
    case RingMade::Made: break;
    case RingMade::NoRandomBytes: return Started::NoRandomBytes;
    case RingMade::MachineRefused: return Started::MachineFailed;
    case RingMade::Failed: return Started::KeyFailed;
  }
  const std::string sealed = sealFile(SealedKind::Record, record, made, *seal_.random());
  if (sealed.empty()) return Started::NoRandomBytes;
  if (!writeWholeFile(files_, pathIn(incFolder_, DATA_FILE), sealed)) return Started::NotWritten;

  seal_.protect(std::move(made));
  targetFlags_ = targetFlags;
  firstPass_ = true;
  beginPass();
  return Started::Started;
}

bool NotebookConversion::resume() {
  if (!conversionPending(ring_) || !seal_.random()) return false;
  targetFlags_ = ring_.current().id == DES_FORM_KEY_ID ? 0 : ring_.flags();
  firstPass_ = true;
  beginPass();
  return true;
}

void NotebookConversion::beginPass() {
  phase_ = Phase::Listing;
  folders_ = {incFolder_, backupDir_, categoryHistoryRoot(backupDir_)};
  queue_.clear();
  next_ = 0;
  writtenThisPass_ = 0;
  touched_ = false;
  unconverted_.clear();
  kept_.clear();
  keepEvery_ = false;
  complete_ = false;
}

NotebookConversion::Step NotebookConversion::step() {
  // The lock wiped the keys: the files stay as the invariant allows them,
  // and the next login finishes the change.
  if (phase_ != Phase::Finished && ring_.empty()) {
    phase_ = Phase::Finished;
    complete_ = false;
  }
  while (true) {
    switch (phase_) {
      case Phase::Listing:
        if (!folders_.empty()) {
          const std::string folder = std::move(folders_.front());
          folders_.erase(folders_.begin());
          listFolder(folder);
          return Step::Working;
        }
        phase_ = Phase::Converting;
        break;
      case Phase::Converting:
        if (next_ < queue_.size()) {
          convertFile(queue_[next_++]);
          if (firstPass_) ++done_;
          return Step::Working;
        }
        // Saves made between the steps may have written a file in the old
        // form, a history copy of one not yet converted, or a copy where
        // this pass had already looked: every file is looked at again until
        // a pass finds nothing left to do and nothing else touched a file.
        if (writtenThisPass_ > 0 || touched_) {
          firstPass_ = false;
          beginPass();
          break;
        }
        phase_ = Phase::Ending;
        break;
      case Phase::Ending:
        end();
        phase_ = Phase::Finished;
        return Step::Finished;
      case Phase::Finished: return Step::Finished;
    }
  }
}

void NotebookConversion::listFolder(const std::string& folder) {
  const auto add = [this](std::string path, SealedKind kind) {
    queue_.push_back({std::move(path), kind});
    if (firstPass_) ++total_;
  };
  const std::string historyRoot = categoryHistoryRoot(backupDir_);
  if (folder == historyRoot) {
    for (const std::string& name : files_.listFolders(folder)) folders_.push_back(pathIn(folder, name));
    return;
  }
  for (const std::string& name : files_.listFiles(folder)) {
    if (folder == incFolder_) {
      if (isCategoryFileName(files_, name)) add(pathIn(folder, name), SealedKind::CategoryNotes);
      continue;
    }
    BackupNameParts parts;
    if (!parseBackupName(name, parts)) continue;
    if (folder == backupDir_) {
      add(pathIn(folder, name), parts.damaged ? SealedKind::DamagedCopy : SealedKind::Record);
    } else if (!parts.damaged) {
      add(pathIn(folder, name), SealedKind::CategoryNotes);  // a category's history copy
    }
  }
}

void NotebookConversion::keep(const KeyId& id) {
  if (ring_.find(id)) kept_.insert(id);
}

void NotebookConversion::keepEveryKey() { keepEvery_ = true; }

void NotebookConversion::convertFile(const NotebookFile& file) {
  // One try: a file another program holds is named at the end rather than
  // waited for, so that no step keeps the window from answering.
  const ReadResult read = files_.readFile(file.path);
  if (read.status == FileStatus::NotFound) return;  // gone since it was listed: nothing to convert
  if (read.status != FileStatus::Ok) {
    // Held or unreadable: whatever key it names stays.
    unconverted_.insert(file.path);
    keepEveryKey();
    return;
  }
  const bool toSealed = targetFlags_ != 0;
  // Empty notes are an empty DES file; only while DES files may still be
  // here (turning on, or off) is an empty file taken for one.
  const bool emptyIsDes = seal_.desFilesMayBeHere() && (!toSealed || file.kind != SealedKind::Record);
  const FileForm form = formOf(read.bytes, file.kind, emptyIsDes);
  if (form.unreadable) {
    // Damaged or of a later version: left as it is, its key with it.
    unconverted_.insert(file.path);
    if (form.keyKnown) keep(form.keyId);
    return;
  }
  if (toSealed ? form.sealed && form.keyId == ring_.current().id : !form.sealed) return;  // done already
  const KeyId formKey = form.sealed ? form.keyId : DES_FORM_KEY_ID;

  WipedString plain;
  if (form.sealed) {
    OpenedFile opened = openSealedFile(read.bytes, file.kind, ring_);
    if (opened.status != SealedStatus::Opened) {
      unconverted_.insert(file.path);
      keep(formKey);  // a damaged body keeps its key; an unknown key is not at hand
      return;
    }
    plain.swap(opened.plain);
  } else if (file.kind == SealedKind::DamagedCopy || read.bytes.empty()) {
    plain.assign(read.bytes);
  } else {
    plain = unseal(read.bytes, seal_.desKey());
    if (plain.empty()) {
      unconverted_.insert(file.path);  // a damaged DES file: the DES key is no secret to keep
      return;
    }
  }

  WipedString written;
  if (toSealed) {
    written = sealFile(file.kind, plain, ring_, *seal_.random());
  } else {
    written = file.kind == SealedKind::DamagedCopy ? std::string(plain) : chengyu::seal(plain, seal_.desKey());
  }
  const bool sealFailed = toSealed && written.empty();
  if (sealFailed || !writeWholeFile(files_, file.path, written, Retries::None)) {
    unconverted_.insert(file.path);
    keep(formKey);
    return;
  }
  ++writtenThisPass_;
  ++converted_;
}

bool NotebookConversion::rewriteRecord(bool asDes) {
  const std::string dataPath = pathIn(incFolder_, DATA_FILE);
  const ReadResult read = files_.readFile(dataPath);
  if (read.status != FileStatus::Ok) return false;
  // Read again rather than kept: saves between the steps may have changed it.
  const OpenedFile opened = openSealedFile(read.bytes, SealedKind::Record, ring_);
  if (opened.status != SealedStatus::Opened) return false;
  std::string written = asDes ? chengyu::seal(opened.plain, seal_.desKey())
                              : sealFile(SealedKind::Record, opened.plain, ring_, *seal_.random());
  const bool ok = !written.empty() && writeWholeFile(files_, dataPath, written, Retries::None);
  wipe(written);
  return ok;
}

void NotebookConversion::end() {
  if (targetFlags_ == 0 && !keepEvery_ && kept_.empty()) {
    // Every file is a DES file: dat.dll becomes one last, and no key is left.
    if (rewriteRecord(true)) {
      seal_.unprotect();
      complete_ = unconverted_.empty();
    }
    return;
  }
  const KeyId current = ring_.current().id;
  bool dropped = false;
  for (const KeyId& id : ring_.ids()) {
    if (id == current || keepEvery_ || kept_.contains(id)) continue;
    dropped = ring_.drop(id) || dropped;
  }
  // The ring in memory may hold fewer keys than dat.dll when this write
  // fails: no file needs the ones it lacks.
  const bool recordHolds = !dropped || rewriteRecord(false);
  complete_ = targetFlags_ != 0 && recordHolds && unconverted_.empty() && !conversionPending(ring_);
}

}  // namespace chengyu
