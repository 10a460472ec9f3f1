// The in-memory twin of MainView: it holds what the real window would show
// and records what the logic did to it, so tests read the window's state
// after each event.
//
// Its editor counts positions as the real one does: one per character, a
// GBK double-byte character counting one and a CR LF line break counting one.
// The search matches whole characters only, never inside a double-byte one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main_view.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu::testing {

enum class Focus { None, Editor, SearchBox };

// One tree item; `parent` is the index of its parent, -1 at the top level.
struct TreeItem {
  std::string text;
  int parent = -1;
  bool operator==(const TreeItem&) const = default;
};

struct RecordedFormat {
  std::string face;
  int points = 0;
  bool automaticColour = false;
  bool operator==(const RecordedFormat&) const = default;
};

class FakeMainView final : public MainView {
 public:
  FakeMainView() = default;
  FakeMainView(const FakeMainView&) = delete;
  FakeMainView& operator=(const FakeMainView&) = delete;
  // The notes and the password box are wiped, as the real window's are.
  ~FakeMainView() override {
    wipe(editor);
    if (passwordBox) wipe(*passwordBox);
  }

  // The window as its form creates it, shown.
  std::string caption{texts::CAPTION_DESIGN};
  bool visible = true;
  int activations = 0;
  WindowSizes sizes{{766, 614}, {750, 576}};       // outer, client
  std::optional<std::string> shutdownBlockReason;  // GBK; nullopt while none is given
  int controlWipes = 0;

  std::array<int, 4> coverPlace{611, 16, 120, 32};  // left, top, width, height
  bool coverVisible = true;

  std::string editor;       // GBK, CR LF line breaks
  bool unholdable = false;  // the editor holds, after `editor`, UNHOLDABLE_CHARACTER
  // The character with no GBK form the twin's editor may end with: an emoji.
  static constexpr std::u16string_view UNHOLDABLE_CHARACTER = u"\U0001F600";
  bool editorEnabled = true;
  bool editorReadOnly = false;
  std::optional<RecordedFormat> format;  // the last format set
  TextRange selection;
  int editorWidth = 600;
  int editorHeight = 496;
  std::string searchText;  // the search box 编辑框1, GBK
  Focus focus = Focus::None;

  std::optional<std::string> passwordBox{std::string()};  // 编辑框2; nullopt: no GBK form

  // Depth-first, as the tree addresses its items: "分类" with its child "默认分类".
  std::vector<TreeItem> tree{{std::string(texts::CATEGORY_ROOT), -1}, {std::string(texts::CATEGORY_DEFAULT), 0}};
  int currentItem = 0;
  int treeHeight = 480;
  int treeItemsAddedTogether = 0;  // calls of addTreeItems
  int treeTextsRead = 0;           // calls of treeItemText

  std::pair<int, int> selected() const { return {selection.start, selection.end}; }
  std::vector<std::string> treeTexts() const;

  void setCaption(std::string_view text) override { caption = text; }
  void setWindowVisible(bool shown) override { visible = shown; }
  void activateWindow() override { ++activations; }
  void setShutdownBlockReason(std::string_view reason) override { shutdownBlockReason = std::string(reason); }
  void clearShutdownBlockReason() override { shutdownBlockReason.reset(); }
  // As the real controls: the editor and the hidden password box empty.
  void wipeControls() override {
    wipe(editor);
    unholdable = false;
    if (passwordBox) wipe(*passwordBox);
    passwordBox = std::string();
    ++controlWipes;
  }
  WindowSizes windowSizes() override { return sizes; }

  void placeCover(int left, int top, int w, int h) override { coverPlace = {left, top, w, h}; }
  void setCoverVisible(bool shown) override { coverVisible = shown; }

  std::optional<std::string> editorText() override;
  // The editor as it is: the twin holds GBK only, `unholdable` or not.
  std::string editorSearchText() override { return editor; }
  void setEditorText(std::string_view text) override {
    wipe(editor);
    editor.assign(text);
  }
  std::u16string editorWideText() override;
  // A text ending with UNHOLDABLE_CHARACTER leaves `unholdable` set.
  void setEditorWideText(std::u16string_view text) override;
  void setEditorEnabled(bool enabled) override { editorEnabled = enabled; }
  void setEditorReadOnly(bool readOnly) override { editorReadOnly = readOnly; }
  void setEditorFormat(const CharFormat& f) override {
    format = RecordedFormat{std::string(f.face), f.points, f.automaticColour};
  }
  void selectInEditor(TextRange range) override { selection = range; }
  // An end of -1, or one past the text, means the end of the text.
  void replaceEditorSelection(std::string_view text) override;
  int undoSteps = 0;  // edits made by replaceEditorSelection, each one undo step
  std::optional<TextRange> findSearchText(int from) override;
  void setEditorSize(int w, int h) override {
    editorWidth = w;
    editorHeight = h;
  }
  void focusEditor() override { focus = Focus::Editor; }
  void focusSearchBox() override { focus = Focus::SearchBox; }
  std::u16string searchBoxText() override;

  std::optional<std::string> passwordBoxText() override { return passwordBox; }

  int treeItemCount() override { return static_cast<int>(tree.size()); }
  std::string treeItemText(int index) override;
  int treeCurrentItem() override { return currentItem; }
  // As userSelects; the current item again is no change.
  bool selectTreeItem(int index) override;
  void addTreeItem(int parent, std::string_view text) override;
  void addTreeItems(int parent, const std::vector<std::string>& texts) override;
  void setTreeItemText(int index, std::string_view text) override;
  // Like the real tree, a deleted current item moves the selection (to the
  // item before it) and reports the change to `events`.
  void deleteTreeItem(int index) override;

  // The window's handlers, for the selection changes the tree reports.
  MainEvents* events = nullptr;
  // The user clicks the item at `index`: the change is asked first and may
  // be refused. Returns whether the selection moved.
  bool userSelects(int index);
  void setTreeHeight(int h) override { treeHeight = h; }

  // The clipboard that forgets.
  std::string statusBar;               // GBK
  std::optional<int> clipboardTickMs;  // the period while the ticks run
  int clipboardTickStarts = 0;
  // The selected characters as UTF-16, CR LF line breaks kept.
  std::u16string editorSelection() override;
  void setStatusText(std::string_view text) override { statusBar = text; }
  std::string statusText() override { return statusBar; }
  void startClipboardTicks(int everyMs) override {
    clipboardTickMs = everyMs;
    ++clipboardTickStarts;
  }
  void stopClipboardTicks() override { clipboardTickMs.reset(); }

  // A change of the notebook's protection runs while the work ticks do.
  bool workTicking = false;
  void startWorkTicks() override { workTicking = true; }
  void stopWorkTicks() override { workTicking = false; }

 private:
  bool isDescendant(int index, int ancestor) const;
  void insertTreeItems(int parent, const std::vector<std::string>& texts);
};

// The editor's characters as they count for positions: a CR LF pair, a GBK
// double-byte character (as code page 936 reads them) or a single byte, each one.
std::vector<std::string_view> editorCharacters(std::string_view gbk);

}  // namespace chengyu::testing
