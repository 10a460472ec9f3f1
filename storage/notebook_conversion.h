// Changing a notebook's protection: every file of the notebook sealed again
// under a new data key (turning password encryption or the binding on,
// changing the password or the flags), or made a DES file again (turning
// both off), in steps small enough for the one user-interface thread.
//
// At every instant every file can be read with what dat.dll holds plus the
// password (and this machine): dat.dll is written first, holding the new key
// and every old key some file may still need, all wrapped under the new
// protection; files then go one by one, each naming its key; dat.dll lets
// go of the old keys only when no file needs them any more. Turning off
// keeps dat.dll sealed until the last file is a DES file and writes it as a
// DES file last. Every write replaces a file in one step. A conversion cut
// short (a crash, a power cut, a full disk, a file held by another program)
// is finished after the next login.
//
// The key id of all zeros is reserved for "the DES form": as a carried key
// it tells that DES files may still be in the folder (turning on has not
// ended); as the key new writes use, that the notebook is on its way back to
// DES files (turning off has not ended). So after a login the key ring alone
// tells whether a conversion is to be finished, and which way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "notebook_seal.h"
#include "sealed_file.h"

namespace chengyu {

// True when the ring read from dat.dll shows a conversion that has not
// ended: a key besides the current one, or the way back to DES files.
bool conversionPending(const KeyRing& ring);

// What a file of the notebook is, by its place.
struct NotebookFile {
  std::string path;
  SealedKind kind = SealedKind::CategoryNotes;
};

class NotebookConversion {
 public:
  // `seal` is the notebook's seal, its ring empty while its files are DES
  // files, with its ports attached. The conversion sets its protection and
  // replaces and trims its ring in place, so that every save made between
  // the steps uses the key in force; it must outlive the conversion.
  NotebookConversion(FileSystem& files, NotebookSeal& seal, std::string incFolder, std::string backupDir);

  enum class Started {
    Started,        // dat.dll holds the new protection: run the steps
    NothingToDo,    // off to off: the files are DES files already
    NoRandomBytes,  // the system's generator gave none: nothing changed
    KeyFailed,      // the derivation failed: nothing changed
    MachineFailed,  // the machine service would not protect the key: nothing changed
    TooManyKeys,    // dat.dll would need more slots than it holds: nothing changed
    NotWritten,     // dat.dll could not be written: nothing changed
  };

  // Begins a change to the protection `targetFlags` (0: both off) with the
  // login password `password`, writing `record` (the joined record text) as
  // dat.dll first. Takes no snapshot: a caller that wants the old dat.dll
  // kept copies it before. One key derivation (about a third of a second)
  // unless the target and the current protection are both off.
  Started start(std::uint8_t targetFlags, std::string_view password, std::string_view record,
                const KdfCost& cost = WRITE_COST);

  // After a successful login: true when the ring shows a conversion that
  // has not ended; the steps then finish it. False: nothing to do.
  bool resume();

  // Lists one folder or converts one file. Working until the last step,
  // then Finished; Finished again on every later call. A ring emptied
  // between steps (the lock wipes it) ends the conversion where it stands.
  enum class Step { Working, Finished };
  Step step();

  // Something else may have written, moved or copied files of the notebook
  // since the pass began (a save, a snapshot, a history copy, a category
  // added, renamed or deleted): the pass under way may have listed their
  // folders before, so another pass follows it before any key is let go.
  void filesTouched() { touched_ = true; }

  bool finished() const { return phase_ == Phase::Finished; }
  // Toward DES files ("decrypting") rather than sealed ones.
  bool decrypting() const { return targetFlags_ == 0; }
  // Progress: files handled of the files found. The count found grows while
  // the folders are listed; a last check of every file shows done == total.
  std::size_t done() const { return done_; }
  std::size_t total() const { return total_; }
  // The files rewritten so far (a resumed conversion that rewrote none had
  // nothing left to do but let go of old keys).
  std::size_t converted() const { return converted_; }
  // The files left as they were (unreadable, held, damaged, not writable),
  // by path, once each; empty when every file was converted.
  std::vector<std::string> unconverted() const { return {unconverted_.begin(), unconverted_.end()}; }
  // Finished with every file converted and dat.dll holding the new key
  // alone (turning off: dat.dll a DES file and the ring empty).
  bool complete() const { return finished() && complete_; }

 private:
  enum class Phase { Listing, Converting, Ending, Finished };
  void beginPass();
  void listFolder(const std::string& folder);
  void convertFile(const NotebookFile& file);
  void end();
  bool rewriteRecord(bool asDes);
  void keep(const KeyId& id);
  void keepEveryKey();

  FileSystem& files_;
  NotebookSeal& seal_;
  KeyRing& ring_;  // the seal's
  std::string incFolder_, backupDir_;

  std::uint8_t targetFlags_ = 0;
  Phase phase_ = Phase::Finished;
  std::vector<std::string> folders_;  // still to list in this pass
  std::vector<NotebookFile> queue_;   // still to convert in this pass
  std::size_t next_ = 0;
  bool firstPass_ = true;
  std::size_t writtenThisPass_ = 0;
  bool touched_ = false;  // by something else since this pass began
  std::size_t done_ = 0, total_ = 0, converted_ = 0;
  std::set<std::string> unconverted_;
  std::set<KeyId> kept_;  // old keys that files left as they were still name
  bool keepEvery_ = false;
  bool complete_ = false;
};

}  // namespace chengyu
