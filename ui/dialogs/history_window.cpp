#include "history_window.h"

#include "categories.h"
#include "category_notes.h"
#include "history.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

// Between the time and the length in a line of the list.
constexpr std::string_view COLUMN_GAP = "  ";

class HistoryHandlers final : public HistoryEvents {
 public:
  HistoryHandlers(MainContext& ctx, std::string name, const PrivateCopy& copy)
      : ctx_(ctx),
        copy_(copy),
        source_(historySourceOf(ctx.state, name)),
        // Notes shown read-only are never saved (a damaged file is never
        // written over): what a restore put into the editor would be lost.
        readOnly_(readOnlyReasonOf(ctx.state, name) != ReadOnlyNotes::No) {}

  void onCreate(HistoryView& view) override {
    if (source_.listed) entries_ = listHistory(ctx_.files, source_.folder, source_.kind, ctx_.state.storeKey);
    std::vector<std::string> lines;
    for (const HistoryEntry& entry : entries_) lines.push_back(versionLine(entry));
    view.setVersionLines(lines);
    if (entries_.empty()) {
      view.setRestoreEnabled(false);
      view.setHintText(source_.listed ? texts::HISTORY_EMPTY : texts::HISTORY_NO_FILE_HINT);
      return;
    }
    view.selectVersion(0);
    showSelected(view);
  }

  void onSelectionChanged(HistoryView& view) override { showSelected(view); }

  // The notes are read again: the list tells what the file held when the
  // window opened, the restore takes what it holds now.
  void onRestore(HistoryView& view) override {
    const HistoryEntry* entry = selected(view);
    if (!entry || readOnly_) return;
    VersionNotes version = notesOf(*entry);
    if (!version.readable) {
      showSelected(view);
      return;
    }
    ctx_.view.selectInEditor({0, -1});
    ctx_.view.replaceEditorSelection(version.notes);
    restored_ = true;
    view.closeWindow();
  }

  void onCopy(HistoryView& view) override {
    std::u16string text = view.previewSelection();
    if (!text.empty()) copy_(text);
    wipe(text);
  }

  bool restored() const { return restored_; }

 private:
  const HistoryEntry* selected(HistoryView& view) const {
    const int index = view.selectedVersion();
    if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(index)];
  }

  VersionNotes notesOf(const HistoryEntry& entry) {
    return readHistoryNotes(ctx_.files, source_.folder, entry.fileName, source_.kind, ctx_.state.storeKey);
  }

  void showSelected(HistoryView& view) {
    const HistoryEntry* entry = selected(view);
    const VersionNotes version = entry ? notesOf(*entry) : VersionNotes{};
    view.setPreviewText(version.notes);
    view.setRestoreEnabled(version.readable && !readOnly_);
    view.setHintText(readOnly_          ? texts::HISTORY_DAMAGED_HINT
                     : version.readable ? texts::HISTORY_RESTORE_HINT
                                        : texts::HISTORY_UNREADABLE_HINT);
  }

  MainContext& ctx_;
  const PrivateCopy& copy_;
  const HistorySource source_;
  const bool readOnly_;
  std::vector<HistoryEntry> entries_;
  bool restored_ = false;
};

}  // namespace

std::string lengthText(std::uint64_t characters) {
  const std::string digits = std::to_string(characters);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + std::string(texts::HISTORY_CHARACTERS);
}

std::string versionLine(const HistoryEntry& entry) {
  const std::string what = entry.readable ? lengthText(entry.characters) : std::string(texts::HISTORY_UNREADABLE);
  return entry.timeText + std::string(COLUMN_GAP) + what;
}

HistorySource historySourceOf(const AppState& state, std::string_view name) {
  if (notesLiveInStoreRecord(name)) return {true, state.backupDir.str(), HistoryKind::MainRecord};
  if (!hasHistoryFolder(name)) return {};
  return {true, categoryHistoryFolder(state.backupDir, name), HistoryKind::CategoryFile};
}

void openHistoryWindow(MainContext& ctx, const PrivateCopy& copy) {
  HistoryHandlers handlers(ctx, ctx.view.treeItemText(ctx.view.treeCurrentItem()), copy);
  ctx.dialogs.showHistoryWindow(handlers);
  // Once the window is gone, so that the focus it gives back to where it was
  // does not follow: the user goes on from the notes restored.
  if (handlers.restored()) ctx.view.focusEditor();
}

}  // namespace chengyu
