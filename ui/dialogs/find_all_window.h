// The find-all window (Ctrl+Shift+F): a text looked for in the notes of
// every category at once (see notebook_search.h), one line of the list for
// each match, and 转到(&G), which goes to the chosen match as a click on its
// tree item would and selects it in the editor.
//
// The search runs on the window's own ticks while the window stays open;
// closing the window ends it. The lines hold notes: the window wipes them,
// and its search box, when it goes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main_context.h"
#include "notebook_search.h"
#include "private_copy.h"
#include "wipe.h"

namespace chengyu {

// What the find-all logic does to the window. Texts are GBK.
class FindAllView {
 public:
  virtual ~FindAllView() = default;
  // 编辑框1_查找内容: nullopt when it holds a character with no GBK form.
  // The caller wipes what it reads.
  virtual std::optional<std::string> searchText() = 0;
  // Puts `text` into the search box, selected, as the window opens.
  virtual void setSearchText(std::u16string_view text) = 0;
  // 列表框1_结果: the lines shown until now are wiped and gone.
  virtual void clearLines() = 0;
  // Appends lines at the end of the list, drawn once when all are in.
  virtual void addLines(const std::vector<WipedString>& lines) = 0;
  // The selected line, -1 for none.
  virtual int selectedLine() = 0;
  // The selected line's text as shown (UTF-16), empty for none; the caller
  // wipes it.
  virtual std::u16string selectedLineText() = 0;
  // 标签1_状态
  virtual void setStatusText(std::string_view text) = 0;
  // 按钮2_转到
  virtual void setGoToEnabled(bool enabled) = 0;
  // FindAllEvents::onTick as often as the window can while nothing else
  // waits (input and painting first), until stopped or the window is gone.
  virtual void startTicks() = 0;
  virtual void stopTicks() = 0;
  // Ends the window once the running event has returned; its texts are
  // wiped as it goes.
  virtual void closeWindow() = 0;
};

// The window's events as its implementation delivers them. Esc, 关闭(&C)
// and the close box close the window without an event.
class FindAllEvents {
 public:
  virtual ~FindAllEvents() = default;
  // Once the controls exist, before the window is shown.
  virtual void onCreate(FindAllView& view) = 0;
  // 查找(&F), or Enter outside the list: the search starts over.
  virtual void onFind(FindAllView& view) = 0;
  // A tick started by startTicks.
  virtual void onTick(FindAllView& view) = 0;
  // The user selected another line.
  virtual void onSelectionChanged(FindAllView& view) = 0;
  // 转到(&G), a double click or Enter on a line.
  virtual void onGoTo(FindAllView& view) = 0;
  // Ctrl+C (or Ctrl+Insert) on a line.
  virtual void onCopy(FindAllView& view) = 0;
};

// Ctrl+Shift+F: opens the window modally, its search box holding the first
// line of the editor's selection, or else the main window's search text;
// returns when it is gone. After 转到(&G) the tree switches to the item (the
// notes shown saved first, as a click saves them; a switch refused there is
// told and ends it) and the match is selected in the editor, which takes
// the focus. What a line copies goes through `copy`.
void openFindAllWindow(MainContext& ctx, const PrivateCopy& copy);

}  // namespace chengyu
