// The search through the notes of every item of the category tree at once,
// for the find-all window. It runs in slices on the one thread: each slice
// searches items until its time is used up, and hands back the lines found
// meanwhile, so that the window keeps answering and shows results as they
// come.
//
// The items, in tree order: 默认分类 (the notes of dat.dll, as AppState
// holds them) and each user category, read from its file by the road the
// tree reads it, sealed or DES. The item the editor shows is searched in the
// editor's text, saved or not. A name that is no file of its own has no
// notes to search; an item whose notes another item before it already holds
// (the reserved names, a name listed twice) is not searched again. A file
// that cannot be read or unsealed gives one line saying so.
//
// Matching is the editor's own: whole characters (a match never begins
// inside a two-byte character, as code page 936 reads the bytes), letter
// case counting. Nothing found is written anywhere; the lines are wiped as
// they go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "main_context.h"
#include "work_slice.h"
#include "wipe.h"

namespace chengyu {

// Where a line of the results leads.
struct SearchTarget {
  int treeItem = -1;
  // Searched in the editor's text: that item is shown already.
  bool shown = false;
  // The match in the editor's positions once the item's notes are shown
  // (a line break counts one, a two-byte character one); none for a file
  // that could not be read.
  std::optional<TextRange> match;
};

class NotebookSearch {
 public:
  // Matches listed at most; the search ends at the one after.
  static constexpr std::size_t MAX_MATCHES = 1000;
  // The characters of a match's line a result shows around the match.
  static constexpr std::size_t LINE_CHARACTERS = 60;

  explicit NotebookSearch(MainContext& ctx) : ctx_(ctx) {}
  NotebookSearch(const NotebookSearch&) = delete;
  NotebookSearch& operator=(const NotebookSearch&) = delete;
  ~NotebookSearch() { stop(); }

  // Starts over for `needle` (GBK, one line, not empty) from the first item;
  // what the last search found is forgotten.
  void start(std::string_view needle);
  // Searches items until the slice is used up or the search has ended; the
  // result lines found meanwhile, in order (GBK).
  std::vector<WipedString> step();
  // Ends the search where it is; the targets found stay.
  void stop();
  bool running() const { return running_; }

  // Where line `line` of the results leads; null for no such line.
  const SearchTarget* target(int line) const;

  // "已查找 230/1000 个分类，找到 12 处", or once more matches were found
  // than are listed, "已查找 230/1000 个分类，只显示前 1000 处".
  std::string statusText() const;

 private:
  void searchItem(int item, std::vector<WipedString>& lines);
  void searchNotes(std::string_view notes, std::string_view name, SearchTarget target,
                   std::vector<WipedString>& lines);
  void addUnreadable(std::string_view name, SearchTarget target, std::vector<WipedString>& lines);

  MainContext& ctx_;
  std::string needle_;
  bool running_ = false;
  bool capped_ = false;
  int nextItem_ = 0;
  int items_ = 0;  // the tree's items when the search started
  std::size_t matches_ = 0;
  std::vector<SearchTarget> targets_;  // one for each line handed out
  // The notes searched so far, by file-name key; "" for dat.dll's.
  std::unordered_set<std::string> searched_;
  // The notes the editor shows, by the same key; nullopt when none are
  // searched there (a name with no file of its own).
  std::optional<std::string> shownKey_;
};

}  // namespace chengyu
