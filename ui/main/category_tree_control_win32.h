// The category tree on Win32: its items addressed by their index in a
// depth-first walk, the selection, the hit test for the tree's menu and the
// hand cursor. Win32 code only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace chengyu::win32 {

class CategoryTreeControl {
 public:
  // Takes the control the form made and gives it its colours and the design
  // items: "分类", bold and expanded and selected, with "默认分类" as its child.
  void attach(HWND tree);
  HWND handle() const { return tree_; }

  // As MainView addresses them: an index with no item gives the empty text
  // and changes nothing; -1 as a parent is the top level.
  int count();
  std::string itemText(int index);
  int current();  // -1 when nothing is selected
  void add(int parent, std::string_view text);
  // Drawn once when all are in.
  void addAll(int parent, const std::vector<std::string>& texts);
  void setItemText(int index, std::string_view text);
  void remove(int index);

  // The index of an item the tree names in a notification; -1 for none.
  int indexOf(HTREEITEM item);
  // TVN_DELETEITEM: the item is about to go, the items after it move up.
  void forget(HTREEITEM item);
  // The control is being destroyed: its items go one by one, not worth
  // keeping in order.
  void forgetAll() { order_ = TreeOrder{}; }

  // Selects the item at `index` and scrolls it into view; false where there
  // is none or the selection was refused.
  bool select(int index);
  // Selects the item whose icon or label lies under `screen`, a point on
  // the screen; false where there is none or the selection was refused.
  bool selectItemAt(POINT screen);

  // WM_SETCURSOR from `over` with hit-test code `hitTest`: the hand over the
  // tree's client area. False when the message is not the tree's.
  bool setCursor(HWND over, int hitTest);

 private:
  HTREEITEM itemAt(int index);
  // Selects `item` unless the parent refuses; true when it is selected.
  bool selectItem(HTREEITEM item);
  // The tree's items in the order of a depth-first walk, and each item's
  // place in that order, which is its index for the handlers. A walk per
  // call would cost each call the whole tree: the order is walked once and
  // then kept as items come and go, walked afresh only when an item comes
  // elsewhere than at the end or the number of items does not match.
  struct TreeOrder {
    std::vector<HTREEITEM> items;
    std::unordered_map<HTREEITEM, int> places;
    bool stale = true;
  };
  const TreeOrder& order();
  void noteAdded(HTREEITEM first, HTREEITEM last, std::size_t count);

  HWND tree_ = nullptr;
  TreeOrder order_;
};

}  // namespace chengyu::win32
