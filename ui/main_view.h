// What the main window's logic reads and writes of the window: the seam
// between the portable handlers and the Win32 window. main_window_win32.cpp
// implements it over real controls; the tests implement it in memory.
//
// Texts cross this seam as GBK. Places and sizes are pixels at 96 DPI; the
// window scales them for its monitor. Editor positions are the editor's own:
// one per character, a line break counting one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lock_request.h"

namespace chengyu {

// A run of editor positions: [start, end).
struct TextRange {
  int start = 0;
  int end = 0;
};

// A size in pixels at 96 DPI.
struct WindowSize {
  int width, height;
  bool operator==(const WindowSize&) const = default;
};

// The main window's outer size, frame included, which the editor and the
// tree follow; and its client area's, which the lock's cover fills.
struct WindowSizes {
  WindowSize outer;
  WindowSize client;
};

// The character format given to the editor's text.
struct CharFormat {
  std::string_view face;  // GBK face name
  int points = 0;
  bool automaticColour = false;  // false: black
};

class MainView {
 public:
  virtual ~MainView() = default;

  // The window.
  virtual void setCaption(std::string_view text) = 0;
  virtual void setWindowVisible(bool visible) = 0;
  virtual void activateWindow() = 0;
  // The reason Windows gives on its log-off screen for this window holding
  // the session up; set again, it replaces the last one. Clearing with none
  // set does nothing.
  virtual void setShutdownBlockReason(std::string_view reason) = 0;
  virtual void clearShutdownBlockReason() = 0;
  // Empties the editor together with its undo history and the hidden
  // password box, so that no copy of the notes or of the password stays in
  // the controls' memory while the window is torn down.
  virtual void wipeControls() = 0;
  virtual WindowSizes windowSizes() = 0;

  // The cover over the work area while the program is locked.
  virtual void placeCover(int left, int top, int width, int height) = 0;
  virtual void setCoverVisible(bool visible) = 0;

  // The notes editor. The text read is the whole content with CR LF line
  // breaks, or nullopt when a character in it has no GBK form.
  virtual std::optional<std::string> editorText() = 0;
  // The same text for a search: each UTF-16 unit with no GBK form comes as
  // one "?", so that every other character keeps its place.
  virtual std::string editorSearchText() = 0;
  virtual void setEditorText(std::string_view text) = 0;
  // The same text as UTF-16, whatever characters it holds: for notes kept
  // in memory only, which may hold characters GBK cannot. The caller wipes
  // what it reads.
  virtual std::u16string editorWideText() = 0;
  virtual void setEditorWideText(std::u16string_view text) = 0;
  virtual void setEditorEnabled(bool enabled) = 0;
  // Read-only: the text shows and can be selected and copied, not changed.
  virtual void setEditorReadOnly(bool readOnly) = 0;
  // The format of text without a format of its own, and of the whole text.
  virtual void setEditorFormat(const CharFormat& format) = 0;
  virtual void selectInEditor(TextRange range) = 0;
  // Replaces the editor's selection (the whole text after selecting {0, -1})
  // with `text` as one step the user can undo; the caret ends after it.
  virtual void replaceEditorSelection(std::string_view text) = 0;
  // The first occurrence of the search box's text at or after `from`, letter
  // case matching; nullopt when there is none or the search box is empty.
  virtual std::optional<TextRange> findSearchText(int from) = 0;
  virtual void setEditorSize(int width, int height) = 0;
  virtual void focusEditor() = 0;
  virtual void focusSearchBox() = 0;
  // The search box 编辑框1's text as UTF-16; the caller wipes it.
  virtual std::u16string searchBoxText() = 0;

  // The hidden password box 编辑框2; nullopt when it holds a character with
  // no GBK form.
  virtual std::optional<std::string> passwordBoxText() = 0;

  // The category tree. Items are addressed by their index in a depth-first
  // walk of the whole tree; an index with no item gives the empty text.
  virtual int treeItemCount() = 0;
  virtual std::string treeItemText(int index) = 0;
  virtual int treeCurrentItem() = 0;  // -1 when nothing is selected
  // Selects the item at `index` as the user's click does: the events hear
  // of the change first and may refuse it, then of the change made; the
  // item is scrolled into view. True when it is the current item now.
  virtual bool selectTreeItem(int index) = 0;
  // A new last child of the item at `parent` (the top level when there is
  // none), not bold, collapsed; the selection stays where it is.
  virtual void addTreeItem(int parent, std::string_view text) = 0;
  // The same for each text in turn, drawn once when all are in: a registry
  // may list thousands of names.
  virtual void addTreeItems(int parent, const std::vector<std::string>& texts) = 0;
  virtual void setTreeItemText(int index, std::string_view text) = 0;
  // Removes the item and its children. When it was selected, the tree
  // selects another item, which is a selection change like any other.
  virtual void deleteTreeItem(int index) = 0;
  virtual void setTreeHeight(int height) = 0;

  // The clipboard that forgets.
  // The editor's selected text as it stands (UTF-16, CR LF line breaks);
  // empty when nothing is selected. The caller wipes it.
  virtual std::u16string editorSelection() = 0;
  // The status bar 状态条1; the empty text empties it.
  virtual void setStatusText(std::string_view text) = 0;
  virtual std::string statusText() = 0;
  // MainEvents::onClipboardTick every `everyMs` from now on, until stopped;
  // a start while ticking begins the period afresh.
  virtual void startClipboardTicks(int everyMs) = 0;
  virtual void stopClipboardTicks() = 0;
  // MainEvents::onWorkTick as often as the window can while nothing else
  // waits (input and painting first), until stopped.
  virtual void startWorkTicks() = 0;
  virtual void stopWorkTicks() = 0;
};

}  // namespace chengyu

namespace chengyu {

// The main window's events, as its Win32 window delivers them to the logic.
class MainEvents {
 public:
  virtual ~MainEvents() = default;
  // While the window is being created, after its controls exist.
  virtual void onCreate() = 0;
  virtual void onSize() = 0;
  // A command by id: buttons, toolbar buttons, menu items, keyboard commands.
  virtual void onCommand(int id) = 0;
  // The tree's selection is about to move to the item at `newIndex`; false
  // keeps it where it is.
  virtual bool onTreeSelectionChanging(int newIndex) = 0;
  // The tree's selection has moved, whatever moved it.
  virtual void onTreeSelectionChanged() = 0;
  // A tick of the idle clock, every `elapsedMs`: whether one of the
  // program's windows is the foreground window. True asks for the idle
  // close, which the window then delivers as onIdleClose.
  virtual bool onIdleTick(bool inForeground, int elapsedMs) = 0;
  // The idle close, delivered as a lock request is: from whatever message
  // loop runs, with `open` the innermost modal loop of ours (nullopt: the
  // main loop runs). Says what the window does next (EndProgram: the window
  // goes).
  virtual LockStep onIdleClose(std::optional<ModalKind> open) = 0;
  // The close box, Alt+F4 or Esc. True when the window may be destroyed.
  virtual bool onClose() = 0;
  // Windows asks whether the session may end (log-off, shutdown, or the
  // restart manager closing the program); true lets it. Asked in any state,
  // a box or modal window of ours open or not.
  virtual bool onQueryEndSession() = 0;
  // The session ends (true) or the ending was cancelled (false). After a
  // true the window ends the process as soon as this returns.
  virtual void onEndSession(bool ending) = 0;

  // The clipboard that forgets: a tick started by startClipboardTicks. A
  // busy window gets its ticks late, and several due meanwhile as one.
  virtual void onClipboardTick() = 0;

  // A tick started by startWorkTicks: a slice of a change of the
  // notebook's protection, with `open` the innermost modal loop of ours
  // (nullopt: none).
  virtual void onWorkTick(std::optional<ModalKind> open) = 0;

  // Lock: Ctrl+L or Windows locking or disconnecting the session, delivered
  // from whatever message loop runs, with `open` the innermost modal loop of
  // ours (nullopt: the main loop runs). Says what the window does next.
  virtual LockStep onLockRequest(LockTrigger trigger, std::optional<ModalKind> open) = 0;
};

}  // namespace chengyu
