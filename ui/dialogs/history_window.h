// The history window: the earlier versions of the notes shown in the tree,
// newest first, each one's notes in a read-only preview, and a restore that
// puts the chosen version's notes into the editor. Restoring writes nothing:
// the user saves as usual, and that save keeps the file it replaces.
//
// The default notes ("分类" and "默认分类") list the snapshots of dat.dll in
// the backup folder, and restore only their notes, never the password, title
// or options kept beside them; a user category lists its history folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history_listing.h"
#include "main_context.h"
#include "private_copy.h"

namespace chengyu {

// What the history logic does to the window. Texts are GBK.
class HistoryView {
 public:
  virtual ~HistoryView() = default;
  // 列表框1: one line per version, in order, none selected.
  virtual void setVersionLines(const std::vector<std::string>& lines) = 0;
  // The selected line, -1 for none.
  virtual int selectedVersion() = 0;
  // Selects a line without telling the events of it.
  virtual void selectVersion(int index) = 0;
  // 编辑框1_预览, read-only. The text it held until now is wiped.
  virtual void setPreviewText(std::string_view notes) = 0;
  // 标签1_说明: why a version cannot be restored, or what a restore does.
  virtual void setHintText(std::string_view text) = 0;
  // The preview's selected text as UTF-16 (CR LF line breaks); the caller
  // wipes it.
  virtual std::u16string previewSelection() = 0;
  // 按钮1_恢复
  virtual void setRestoreEnabled(bool enabled) = 0;
  // Ends the window once the running event has returned; the preview is
  // wiped as it goes.
  virtual void closeWindow() = 0;
};

// The window's events as its implementation delivers them.
class HistoryEvents {
 public:
  virtual ~HistoryEvents() = default;
  // Once the controls exist, before the window is shown.
  virtual void onCreate(HistoryView& view) = 0;
  // The user selected another line of 列表框1.
  virtual void onSelectionChanged(HistoryView& view) = 0;
  // A click of 按钮1_恢复, or Enter, which presses it even while disabled.
  virtual void onRestore(HistoryView& view) = 0;
  // The preview's selection is to be copied (Ctrl+C, Ctrl+Insert, its menu).
  virtual void onCopy(HistoryView& view) = 0;
};

// The notes' length as the list shows it: the characters with a comma every
// three digits and " 字" after them, "1,234 字".
std::string lengthText(std::uint64_t characters);

// One line of the list: the time, then the notes' length or "无法读取".
std::string versionLine(const HistoryEntry& entry);

// Where the versions of the notes of the tree item `name` lie, and how they
// read. No folder for a listed name without a history folder of its own
// (hasHistoryFolder): such a name may hold path separators or name another
// folder, and no path is ever made of it.
struct HistorySource {
  bool listed = false;
  std::string folder;
  HistoryKind kind = HistoryKind::MainRecord;
};
HistorySource historySourceOf(const AppState& state, std::string_view name);

// The tree's menu item 历史版本(&H) and Ctrl+H: opens the window modally for
// the tree's current item and returns when it is gone, with the keyboard
// focus in the editor after a restore. What the preview copies goes through
// `copy`.
void openHistoryWindow(MainContext& ctx, const PrivateCopy& copy);

}  // namespace chengyu
