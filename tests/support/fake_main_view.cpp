/*
 * Implements the twin's editor, search box and tree. editorCharacters splits the editor's GBK
 * bytes into the characters that positions count, and the search, the selection replacement and
 * the selection reading all use it, so their positions agree. The tree is a flat depth-first
 * vector: inserting or deleting items must shift every later parent index and keep currentItem on
 * the same item. Buffers that hold notes are reserved before they are filled and wiped before they
 * go.
 */
#include "fake_main_view.h"

#include <algorithm>
#include <iterator>

#include "gbk_iconv.h"
#include "text.h"

namespace chengyu::testing {

// A CR LF pair, or a code page 936 lead byte with a byte after it, is one two-byte character. A
// final lone byte counts as one. For example, "a\r\nb" gives "a", "\r\n" and "b": three positions
// for four bytes.
std::vector<std::string_view> editorCharacters(std::string_view gbk) {
  std::vector<std::string_view> characters;
  for (std::size_t i = 0; i < gbk.size();) {
    const bool pair = i + 1 < gbk.size() && ((gbk[i] == '\r' && gbk[i + 1] == '\n') || startsCodePage936Pair(gbk[i]));
    const std::size_t length = pair ? 2 : 1;
    characters.push_back(gbk.substr(i, length));
    i += length;
  }
  return characters;
}

std::vector<std::string> FakeMainView::treeTexts() const {
  std::vector<std::string> texts;
  for (const TreeItem& item : tree) texts.push_back(item.text);
  return texts;
}

namespace {

// Grown once only, so that no freed block keeps a copy of the notes.
constexpr std::size_t UNHOLDABLE_CHARACTER_ROOM = FakeMainView::UNHOLDABLE_CHARACTER.size();

}  // namespace

std::u16string FakeMainView::editorWideText() {
  std::u16string text = utf16FromGbk(editor, UNHOLDABLE_CHARACTER_ROOM);
  if (unholdable) text += UNHOLDABLE_CHARACTER;
  return text;
}

void FakeMainView::setEditorWideText(std::u16string_view text) {
  // The flag is set and the suffix cut off, so `editor` keeps only GBK; editorText then answers
  // nullopt while the flag stays set.
  unholdable = text.ends_with(UNHOLDABLE_CHARACTER);
  if (unholdable) text.remove_suffix(UNHOLDABLE_CHARACTER.size());
  wipe(editor);
  editor = gbkFromUtf16(text);
}

std::u16string FakeMainView::searchBoxText() { return utf16FromGbk(searchText); }

std::optional<std::string> FakeMainView::editorText() {
  if (unholdable) return std::nullopt;
  return editor;
}

// Matching compares whole characters, so a needle never starts on a trail byte. For example,
// editor "a\r\nab" and needle "ab" give characters [a, \r\n, a, b] and last = 2, so the match is
// {2, 4}.
std::optional<TextRange> FakeMainView::findSearchText(int from) {
  if (searchText.empty()) return std::nullopt;
  const std::vector<std::string_view> text = editorCharacters(editor);
  const std::vector<std::string_view> needle = editorCharacters(searchText);
  if (needle.size() > text.size()) return std::nullopt;
  const int last = static_cast<int>(text.size() - needle.size());
  for (int start = std::max(from, 0); start <= last; ++start) {
    if (std::equal(needle.begin(), needle.end(), text.begin() + start)) {
      return TextRange{start, start + static_cast<int>(needle.size())};
    }
  }
  return std::nullopt;
}

void FakeMainView::replaceEditorSelection(std::string_view text) {
  const std::vector<std::string_view> characters = editorCharacters(editor);
  const auto count = static_cast<int>(characters.size());
  auto byteOffset = [&](int position) {
    if (position < 0 || position >= count) return editor.size();
    return static_cast<std::size_t>(characters[static_cast<std::size_t>(position)].data() - editor.data());
  };
  // An end of -1, or one past the text, means the text's end; start is then clamped to [0, end].
  // For example, "abc" with selection {1, -1} and text "X" gives end 3 and start 1, so the result
  // is "aX" with the caret at 2.
  const int end = selection.end < 0 ? count : std::min(selection.end, count);
  const int start = std::clamp(std::min(selection.start, end), 0, count);
  // Room for the whole result first, and the pieces appended in place: a
  // buffer outgrown, or a piece copied out on its own, would be freed
  // holding notes.
  const std::string_view notes = editor;
  std::string replaced;
  replaced.reserve(editor.size() + text.size());
  replaced.append(notes.substr(0, byteOffset(start)));
  replaced.append(text);
  replaced.append(notes.substr(byteOffset(end)));
  wipe(editor);
  editor = std::move(replaced);
  // The caret goes after the inserted characters, counted as the editor counts them, not in bytes.
  const int caret = start + static_cast<int>(editorCharacters(text).size());
  selection = {caret, caret};
  ++undoSteps;
}

std::u16string FakeMainView::editorSelection() {
  const std::vector<std::string_view> characters = editorCharacters(editor);
  const auto count = static_cast<int>(characters.size());
  const int end = selection.end < 0 ? count : std::min(selection.end, count);
  // Unlike replaceEditorSelection, start is clamped to end, so a start past the end reads as an
  // empty selection.
  const int start = std::clamp(selection.start, 0, end);
  // Every buffer is sized before it is filled, and wiped before it goes:
  // the selection is notes.
  std::string gbk;
  gbk.reserve(editor.size());
  for (int i = start; i < end; ++i) gbk += characters[static_cast<std::size_t>(i)];
  std::u16string text = utf16FromGbk(gbk);
  wipe(gbk);
  return text;
}

std::string FakeMainView::treeItemText(int index) {
  ++treeTextsRead;
  if (index < 0 || index >= static_cast<int>(tree.size())) return {};
  return tree[static_cast<std::size_t>(index)].text;
}

bool FakeMainView::isDescendant(int index, int ancestor) const {
  // Follows parent links up to -1; index must be a valid item.
  for (int up = tree[static_cast<std::size_t>(index)].parent; up >= 0; up = tree[static_cast<std::size_t>(up)].parent) {
    if (up == ancestor) return true;
  }
  return false;
}

void FakeMainView::addTreeItem(int parent, std::string_view text) {
  insertTreeItems(parent, std::vector<std::string>{std::string(text)});
}

void FakeMainView::addTreeItems(int parent, const std::vector<std::string>& texts) {
  ++treeItemsAddedTogether;
  insertTreeItems(parent, texts);
}

void FakeMainView::insertTreeItems(int parent, const std::vector<std::string>& texts) {
  const int count = static_cast<int>(tree.size());
  // A parent out of range adds the items at the top level, at the end.
  if (parent < 0 || parent >= count) {
    for (const std::string& text : texts) tree.push_back({text, -1});
    return;
  }
  // New last children go after every item below their parent.
  int at = parent + 1;
  while (at < count && isDescendant(at, parent)) ++at;
  const int added = static_cast<int>(texts.size());
  for (TreeItem& item : tree) {
    // Parents at or after the insertion point move down by the number added, so children still
    // point to the right item.
    if (item.parent >= at) item.parent += added;
  }
  std::vector<TreeItem> items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.push_back({text, parent});
  tree.insert(tree.begin() + at, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  if (currentItem >= at) currentItem += added;  // the selection stays on its item
}

void FakeMainView::setTreeItemText(int index, std::string_view text) {
  if (index >= 0 && index < static_cast<int>(tree.size())) tree[index].text = text;
}

void FakeMainView::deleteTreeItem(int index) {
  if (index < 0 || index >= static_cast<int>(tree.size())) return;
  // An item's subtree is the items right after it that descend from it; the whole range goes.
  int end = index + 1;
  while (end < static_cast<int>(tree.size()) && isDescendant(end, index)) ++end;
  const int removed = end - index;
  tree.erase(tree.begin() + index, tree.begin() + end);
  for (TreeItem& item : tree) {
    if (item.parent >= end) item.parent -= removed;
  }
  // A current item after the range moves up by the count removed. One inside it falls to index-1,
  // or to 0 or -1 when index is 0, and the change is reported.
  if (currentItem >= end) {
    currentItem -= removed;
  } else if (currentItem >= index) {
    currentItem = index > 0 ? index - 1 : (tree.empty() ? -1 : 0);
    if (events) events->onTreeSelectionChanged();
  }
}

// Choosing the current item again succeeds without any event; anything else goes through the veto
// in userSelects.
bool FakeMainView::selectTreeItem(int index) { return index == currentItem || userSelects(index); }

bool FakeMainView::userSelects(int index) {
  if (index == currentItem) return false;
  // onTreeSelectionChanging may refuse; then nothing changes and false is returned. index is not
  // range-checked.
  if (events && !events->onTreeSelectionChanging(index)) return false;
  currentItem = index;
  if (events) events->onTreeSelectionChanged();
  return true;
}

}  // namespace chengyu::testing
