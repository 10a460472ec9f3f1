#include "category_tree_control_win32.h"

#include "form_win32.h"
#include "gbk_win32.h"
#include "texts.h"

namespace chengyu::win32 {
namespace {

constexpr int TREE_TEXT_LIMIT = 1024;

// The item after `item` in a depth-first walk of the whole tree.
HTREEITEM nextInWalk(HWND tree, HTREEITEM item) {
  if (const HTREEITEM child = TreeView_GetChild(tree, item)) return child;
  for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
    if (const HTREEITEM sibling = TreeView_GetNextSibling(tree, at)) return sibling;
  }
  return nullptr;
}

// Inserts one item under `parent` after `after`; nullptr when it failed.
HTREEITEM insertItem(HWND tree, HTREEITEM parent, HTREEITEM after, std::string_view text) {
  const std::wstring wide = toWide(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<wchar_t*>(wide.c_str());
  return TreeView_InsertItem(tree, &insert);
}

}  // namespace

void CategoryTreeControl::attach(HWND tree) {
  tree_ = tree;
  TreeView_SetBkColor(tree, RGB(255, 255, 255));
  TreeView_SetTextColor(tree, RGB(0, 0, 0));
  const std::wstring root = toWide(texts::CATEGORY_ROOT);
  const std::wstring child = toWide(texts::CATEGORY_DEFAULT);
  TVINSERTSTRUCTW item{};
  item.hInsertAfter = TVI_LAST;
  item.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  item.item.state = TVIS_BOLD;
  item.item.stateMask = TVIS_BOLD;
  item.hParent = TVI_ROOT;
  item.item.pszText = const_cast<wchar_t*>(root.c_str());
  const HTREEITEM rootItem = TreeView_InsertItem(tree, &item);
  item.hParent = rootItem;
  item.item.pszText = const_cast<wchar_t*>(child.c_str());
  TreeView_InsertItem(tree, &item);
  order_.stale = true;
  TreeView_Expand(tree, rootItem, TVE_EXPAND);
  TreeView_SelectItem(tree, rootItem);
}

int CategoryTreeControl::count() { return static_cast<int>(TreeView_GetCount(tree_)); }

const CategoryTreeControl::TreeOrder& CategoryTreeControl::order() {
  if (!order_.stale && order_.items.size() == TreeView_GetCount(tree_)) return order_;
  order_ = TreeOrder{};
  for (HTREEITEM item = TreeView_GetRoot(tree_); item; item = nextInWalk(tree_, item)) {
    order_.places.emplace(item, static_cast<int>(order_.items.size()));
    order_.items.push_back(item);
  }
  order_.stale = false;
  return order_;
}

// `count` siblings just inserted one after another, from `first` to `last`.
// They end the walk when `last` does: nothing comes after it or after any
// item above it (new items have no children).
void CategoryTreeControl::noteAdded(HTREEITEM first, HTREEITEM last, std::size_t count) {
  if (order_.stale || !first) return;
  for (HTREEITEM at = last; at; at = TreeView_GetParent(tree_, at)) {
    if (TreeView_GetNextSibling(tree_, at)) {
      order_.stale = true;
      return;
    }
  }
  HTREEITEM item = first;
  for (std::size_t i = 0; i < count && item; ++i, item = TreeView_GetNextSibling(tree_, item)) {
    order_.places.emplace(item, static_cast<int>(order_.items.size()));
    order_.items.push_back(item);
  }
}

void CategoryTreeControl::forget(HTREEITEM item) {
  if (order_.stale) return;
  const auto found = order_.places.find(item);
  if (found == order_.places.end()) return;
  const auto place = static_cast<std::size_t>(found->second);
  order_.places.erase(found);
  order_.items.erase(order_.items.begin() + static_cast<std::ptrdiff_t>(place));
  for (std::size_t i = place; i < order_.items.size(); ++i) {
    order_.places[order_.items[i]] = static_cast<int>(i);
  }
}

HTREEITEM CategoryTreeControl::itemAt(int index) {
  const TreeOrder& walk = order();
  if (index < 0 || static_cast<std::size_t>(index) >= walk.items.size()) return nullptr;
  return walk.items[static_cast<std::size_t>(index)];
}

int CategoryTreeControl::indexOf(HTREEITEM item) {
  const TreeOrder& walk = order();
  const auto found = walk.places.find(item);
  return found == walk.places.end() ? -1 : found->second;
}

std::string CategoryTreeControl::itemText(int index) {
  const HTREEITEM item = itemAt(index);
  if (!item) return {};
  wchar_t buffer[TREE_TEXT_LIMIT] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = buffer;
  data.cchTextMax = TREE_TEXT_LIMIT;
  TreeView_GetItem(tree_, &data);
  return narrowToGbk(buffer).value_or(std::string());
}

int CategoryTreeControl::current() { return indexOf(TreeView_GetSelection(tree_)); }

void CategoryTreeControl::add(int parent, std::string_view text) {
  const HTREEITEM item = insertItem(tree_, itemAt(parent), TVI_LAST, text);
  noteAdded(item, item, 1);
}

void CategoryTreeControl::addAll(int parent, const std::vector<std::string>& texts) {
  const HTREEITEM parentItem = itemAt(parent);
  // Drawn once at the end, not once per item. A hidden tree is left alone:
  // turning drawing back on would show it.
  const bool shown = (GetWindowLongW(tree_, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown) SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  // Each item goes straight after the one before it, which is the last.
  HTREEITEM after = TVI_LAST;
  HTREEITEM first = nullptr;
  std::size_t added = 0;
  for (const std::string& text : texts) {
    if (const HTREEITEM item = insertItem(tree_, parentItem, after, text)) {
      after = item;
      if (!first) first = item;
      ++added;
    }
  }
  noteAdded(first, after, added);
  if (shown) {
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
  }
}

void CategoryTreeControl::setItemText(int index, std::string_view text) {
  const HTREEITEM item = itemAt(index);
  if (!item) return;
  const std::wstring wide = toWide(text);
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = const_cast<wchar_t*>(wide.c_str());
  TreeView_SetItem(tree_, &data);
}

void CategoryTreeControl::remove(int index) {
  if (const HTREEITEM item = itemAt(index)) TreeView_DeleteItem(tree_, item);
}

bool CategoryTreeControl::select(int index) {
  const HTREEITEM item = itemAt(index);
  if (!item || !selectItem(item)) return false;
  TreeView_EnsureVisible(tree_, item);
  return true;
}

// TVM_SELECTITEM asks the parent first, as a click does.
bool CategoryTreeControl::selectItem(HTREEITEM item) {
  if (TreeView_GetSelection(tree_) != item) TreeView_SelectItem(tree_, item);
  return TreeView_GetSelection(tree_) == item;
}

bool CategoryTreeControl::selectItemAt(POINT screen) {
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree_, &hit.pt);
  const HTREEITEM item = TreeView_HitTest(tree_, &hit);
  return item && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) && selectItem(item);
}

// The tree sets no cursor of its own and asks its parent first. Not a
// subclass of the tree: under Wine each message through one costs about
// 0.1 ms, a second for every 10,000 categories listed.
bool CategoryTreeControl::setCursor(HWND over, int hitTest) {
  if (!tree_ || over != tree_ || hitTest != HTCLIENT) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

}  // namespace chengyu::win32
