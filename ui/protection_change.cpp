/*
 * Drives a NotebookConversion from the main window's work ticks. start and resume each build a
 * fresh conversion from the context's files, seal, inc folder and backup folder, then hand it to
 * run, which keeps it, shows the done/total count in the status bar and starts the ticks. Each
 * tick steps it until the slice is used or the conversion ends. An ending tick, or stop, releases
 * it through endTicks, which stops the ticks, clears a progress status and fires the whenEnded
 * callback once. reportEnd then picks one message from what the ended conversion reports.
 */
#include "protection_change.h"

#include <string>
#include <utility>

#include "main_context.h"
#include "notebook_access.h"
#include "state_storage.h"
#include "texts.h"

namespace chengyu {
namespace {

// Matches only the status texts showProgress writes, so endTicks clears its own progress text and
// leaves any other status alone.
bool showsProgress(std::string_view status) {
  return status.starts_with(texts::ENCRYPTING) || status.starts_with(texts::DECRYPTING);
}

// The files left as they were, one a line, from the run folder down
// ("inc\工作.dll", "bak\Save_20240305_070809").
std::string namesOf(const AppState& state, const std::vector<std::string>& paths) {
  const std::string& backupDir = state.backupDir.str();
  // The run folder is backupDir up to and including its last backslash: "D:\app\bak" gives
  // "D:\app\", so "D:\app\inc\a.dll" shows as "inc\a.dll". With no backslash, rfind gives npos and
  // npos + 1 wraps to 0, so the prefix is empty and every path is shown whole.
  const std::string runFolder = backupDir.substr(0, backupDir.rfind('\\') + 1);
  std::string names;
  for (const std::string& path : paths) {
    // Each name starts with its own line break, so the result can follow the message text
    // directly.
    names += "\r\n";
    names += path.starts_with(runFolder) ? path.substr(runFolder.size()) : path;
  }
  return names;
}

std::unique_ptr<NotebookConversion> conversionOf(MainContext& ctx) {
  return std::make_unique<NotebookConversion>(ctx.files, ctx.state.seal, incFolderOf(ctx.state),
                                              ctx.state.backupDir.str());
}

}  // namespace

ProtectionChange::ProtectionChange() = default;
ProtectionChange::ProtectionChange(ProtectionChange&&) noexcept = default;
ProtectionChange& ProtectionChange::operator=(ProtectionChange&&) noexcept = default;
ProtectionChange::~ProtectionChange() = default;

NotebookConversion::Started ProtectionChange::start(MainContext& ctx, std::uint8_t targetFlags,
                                                    std::string_view password, std::string_view record) {
  std::unique_ptr<NotebookConversion> conversion = conversionOf(ctx);
  const NotebookConversion::Started started = conversion->start(targetFlags, password, record);
  // On any other result the local conversion is dropped here, and neither ctx nor conversion_ is
  // touched.
  if (started != NotebookConversion::Started::Started) return started;
  // Turning off keeps dat.dll sealed until the end: the login unwraps it
  // the way it did until then.
  if (targetFlags != 0) ctx.state.access = accessUnder(targetFlags);
  run(ctx, std::move(conversion), false);
  return started;
}

bool ProtectionChange::resume(MainContext& ctx) {
  // A running change is never replaced; the caller gets false, just as when nothing is unfinished.
  if (running()) return false;
  std::unique_ptr<NotebookConversion> conversion = conversionOf(ctx);
  if (!conversion->resume()) return false;
  run(ctx, std::move(conversion), true);
  return true;
}

void ProtectionChange::run(MainContext& ctx, std::unique_ptr<NotebookConversion> conversion, bool resumed) {
  conversion_ = std::move(conversion);
  resumed_ = resumed;
  showProgress(ctx);
  ctx.view.startWorkTicks();
}

void ProtectionChange::tick(MainContext& ctx, std::optional<ModalKind> open) {
  if (!running()) {
    ctx.view.stopWorkTicks();
    return;
  }
  // Only a Window-kind loop lets work go on. With a box or a tracking loop open, the tick returns
  // with the ticks still running, so the work resumes once that loop closes.
  if (open && *open != ModalKind::Window) return;
  const std::uint64_t until = ctx.clock.monotonicMs() + WORK_SLICE_MS;
  NotebookConversion::Step step = NotebookConversion::Step::Working;
  // The do-while always takes at least one step, even when the clock is already past `until`, so
  // every tick makes progress; one slow step can still overrun the slice.
  do {
    step = conversion_->step();
  } while (step == NotebookConversion::Step::Working && ctx.clock.monotonicMs() < until);
  if (step == NotebookConversion::Step::Working) {
    showProgress(ctx);
    return;
  }

  // conversion_ is moved out first, so running() is already false while the callback and the
  // report box run; a tick that arrives from the box's loop then only stops the ticks.
  const std::unique_ptr<NotebookConversion> ended = std::move(conversion_);
  endTicks(ctx);
  // Only a seal that ends unprotected switches access to Des; otherwise the access set in start is
  // kept.
  if (!ctx.state.seal.isProtected()) ctx.state.access = NotebookAccess::Des;
  reportEnd(ctx, *ended);
}

void ProtectionChange::reportEnd(MainContext& ctx, const NotebookConversion& ended) const {
  // The checks run in order: files left as they were outrank an unfinished change, which outranks
  // the normal saved or resumed notice.
  const std::vector<std::string> left = ended.unconverted();
  if (!left.empty()) {
    ctx.dialogs.messageBox(std::string(texts::FILES_NOT_CONVERTED) + namesOf(ctx.state, left), texts::NOTICE_CAPTION,
                           BoxKind::Information);
  } else if (!ended.complete()) {
    ctx.dialogs.showTimedNotice(texts::CONVERSION_NOT_FINISHED);
  } else if (!resumed_) {
    ctx.dialogs.showTimedNotice(texts::SETTINGS_SAVED);
  } else {
    ctx.dialogs.showTimedNotice(ended.decrypting() ? texts::CONVERSION_RESUMED_DECRYPT
                                                   : texts::CONVERSION_RESUMED_ENCRYPT);
  }
}

void ProtectionChange::stop(MainContext& ctx) {
  if (!running()) return;
  // The conversion is dropped without any report; the next login's resume picks it up.
  conversion_.reset();
  endTicks(ctx);
}

void ProtectionChange::showProgress(MainContext& ctx) const {
  std::string text(conversion_->decrypting() ? texts::DECRYPTING : texts::ENCRYPTING);
  // For example, 12 files done of 1000 appends "12/1000" to the prefix.
  text += std::to_string(conversion_->done()) + '/' + std::to_string(conversion_->total());
  ctx.view.setStatusText(text);
}

void ProtectionChange::endTicks(MainContext& ctx) {
  ctx.view.stopWorkTicks();
  if (showsProgress(ctx.view.statusText())) ctx.view.setStatusText("");
  // exchange empties whenEnded_ before the call, so the callback runs at most once and may set a
  // new one.
  if (whenEnded_) std::exchange(whenEnded_, nullptr)();
}

}  // namespace chengyu
