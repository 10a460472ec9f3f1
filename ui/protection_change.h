// Changing the notebook's protection while the program runs: the settings
// window starts a change, a login finishes one cut short. The main window's
// work ticks drive it a slice at a time, short enough that the window keeps
// answering, and the status bar says how far it has come ("正在加密 12/1000").
// A lock stops it between two files; the next login finishes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "modal_kind.h"
#include "notebook_conversion.h"
#include "work_slice.h"

namespace chengyu {

struct MainContext;

class ProtectionChange {
 public:
  ProtectionChange();
  ProtectionChange(ProtectionChange&&) noexcept;
  ProtectionChange& operator=(ProtectionChange&&) noexcept;
  ~ProtectionChange();

  bool running() const { return conversion_ != nullptr; }

  // The settings window's change to the protections `targetFlags` with the
  // new login password `password`, `record` (the joined record) written as
  // dat.dll first. On Started, AppState.seal is under the new protection and
  // the work ticks run; otherwise nothing changed.
  NotebookConversion::Started start(MainContext& ctx, std::uint8_t targetFlags, std::string_view password,
                                    std::string_view record);

  // After a login: a change the key ring shows unfinished runs again, and
  // the user is told when it has ended. False when there is none.
  bool resume(MainContext& ctx);

  // A work tick: steps until the slice is used up or the change has ended.
  // None runs while a box or a menu of ours is open: an operation may wait
  // in it between reading a file and writing it.
  void tick(MainContext& ctx, std::optional<ModalKind> open);

  // Something else may have written, moved or copied files (a command, a
  // switch of category): the change looks at every file once more before
  // it lets go of a key.
  void filesTouched() {
    if (conversion_) conversion_->filesTouched();
  }

  // The lock: the change stops between two files, as the folder then is.
  void stop(MainContext& ctx);

  // Run once when the running change ends (or stops), unless replaced or
  // cleared before: the settings window enables 保存(&S) again.
  void whenEnded(std::function<void()> ended) { whenEnded_ = std::move(ended); }

 private:
  void run(MainContext& ctx, std::unique_ptr<NotebookConversion> conversion, bool resumed);
  // At the end: a box names the files left as they were, or a notice says
  // the change will go on after the next login; otherwise a change started
  // by the settings window says "保存完成。", a resumed one that it is done.
  void reportEnd(MainContext& ctx, const NotebookConversion& ended) const;
  void showProgress(MainContext& ctx) const;
  void endTicks(MainContext& ctx);

  std::unique_ptr<NotebookConversion> conversion_;
  bool resumed_ = false;
  std::function<void()> whenEnded_;
};

}  // namespace chengyu
