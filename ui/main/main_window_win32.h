// The main window on Win32: its own messages on the shared window frame,
// routed to the handlers, the layout of its controls, and MainView over
// them. The editor, the tree and the session watch each do their one job in
// a class of their own, which the window holds. Win32 code only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "form_window_win32.h"
#include "category_tree_control_win32.h"
#include "main_view.h"
#include "rich_editor_control_win32.h"
#include "session_watch_win32.h"

namespace chengyu::win32 {

class MainWindowWin32 final : public FormWindow, public MainView {
 public:
  // `className` is unique to the data folder, so that a second start can
  // find the window that already works on it.
  explicit MainWindowWin32(std::wstring className);
  ~MainWindowWin32() override;
  MainWindowWin32(const MainWindowWin32&) = delete;
  MainWindowWin32& operator=(const MainWindowWin32&) = delete;

  // Creates the window; its creation handler runs inside, once the controls
  // exist. The window is not shown yet.
  bool create(MainEvents& events);

  // The loop the window's modal boxes run in: a lock asked for meanwhile
  // waits for them, or closes them first.
  void setMessagePump(MessagePump& pump) { pump_ = &pump; }

  // Makes what lies under the cover until the login: every control but the
  // cover, the images and the session watch. Called once the login window is
  // up (again later does nothing); until then those controls do not exist,
  // and what the start-up sets on the editor is kept for it.
  void finishBuilding();

  // MainView
  void setCaption(std::string_view text) override;
  void setWindowVisible(bool visible) override;
  void activateWindow() override;
  void setShutdownBlockReason(std::string_view reason) override;
  void clearShutdownBlockReason() override;
  void wipeControls() override;
  WindowSizes windowSizes() override;
  void placeCover(int left, int top, int width, int height) override;
  void setCoverVisible(bool visible) override;
  std::optional<std::string> editorText() override;
  std::string editorSearchText() override;
  void setEditorText(std::string_view text) override;
  std::u16string editorWideText() override;
  void setEditorWideText(std::u16string_view text) override;
  void setEditorEnabled(bool enabled) override;
  void setEditorReadOnly(bool readOnly) override;
  void setEditorFormat(const CharFormat& format) override;
  void selectInEditor(TextRange range) override;
  void replaceEditorSelection(std::string_view text) override;
  std::optional<TextRange> findSearchText(int from) override;
  void setEditorSize(int width, int height) override;
  void focusEditor() override;
  void focusSearchBox() override;
  std::u16string searchBoxText() override;
  std::optional<std::string> passwordBoxText() override;
  int treeItemCount() override;
  std::string treeItemText(int index) override;
  int treeCurrentItem() override;
  bool selectTreeItem(int index) override;
  void addTreeItem(int parent, std::string_view text) override;
  void addTreeItems(int parent, const std::vector<std::string>& texts) override;
  void setTreeItemText(int index, std::string_view text) override;
  void deleteTreeItem(int index) override;
  void setTreeHeight(int height) override;
  // The clipboard that forgets.
  std::u16string editorSelection() override;
  void setStatusText(std::string_view text) override;
  std::string statusText() override;
  void startClipboardTicks(int everyMs) override;
  void stopClipboardTicks() override;
  void startWorkTicks() override;
  void stopWorkTicks() override;

 private:
  // FormWindow
  void onCreate() override;
  void onCommand(int id, int code) override;
  void onClose() override;
  void onDestroy() override;
  void onRescaled(int dpi) override;
  LRESULT onMessage(UINT message, WPARAM w, LPARAM l) override;

  void onSizeMessage();
  void onGetMinMaxInfo(MINMAXINFO& info);
  void onEndSessionMessage(bool ending);
  LRESULT onNotify(const NMHDR& header);
  void showCategoryMenu();
  void onIdleTimer();
  void onWorkTimer();
  bool passClipboardKey(int id);
  LRESULT onColourStatic(HDC dc, HWND item);
  void onRequest(UINT message, WPARAM w, bool fromMainLoop);
  void makeLateControls();

  void setUpToolbar();
  void rebuildImages();
  void resizeControl(int id, int width, int height);
  // The form's controls; those finishBuilding makes are null before it.
  HWND control(int id) const;

  MainEvents* events_ = nullptr;
  HIMAGELIST treeImages_ = nullptr;
  HIMAGELIST toolImages_ = nullptr;
  HBRUSH coverBrush_ = nullptr;
  HMENU categoryMenu_ = nullptr;  // "Menutype", popped up over the tree
  MessagePump* pump_ = nullptr;
  std::optional<MessagePump::Level> moving_;  // while the user moves or sizes the window
  bool building_ = true;                      // until finishBuilding: no events for the handlers yet
  FormControls lateControls_;                 // the controls under the cover, made by finishBuilding
  RichEditorControl editor_;                  // 超级编辑框1
  CategoryTreeControl tree_;                  // 树型框1
  SessionWatch sessionWatch_;
};

}  // namespace chengyu::win32
