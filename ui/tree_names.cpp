/*
 * Counts the tree's items by exact text and, from first use on, by file-name key. add and remove
 * update both maps together once the key map exists. namingFileOf builds the key map from texts_
 * when it is first asked, so its counts always agree with every earlier add, remove and clear.
 */
#include "tree_names.h"

namespace chengyu {

// A key missing from the map is inserted only for a positive change, and a count that falls to
// zero or below is erased, so neither map keeps an entry of zero. For example, a count of 1
// changed by -1 is removed.
void TreeNames::count(Counts& counts, std::string key, int by) {
  const auto found = counts.find(key);
  if (found == counts.end()) {
    if (by > 0) counts.emplace(std::move(key), by);
    return;
  }
  found->second += by;
  if (found->second <= 0) counts.erase(found);
}

void TreeNames::clear() {
  texts_.clear();
  // The key map is reset rather than emptied, so namingFileOf rebuilds it on demand after the tree
  // is refilled.
  fileKeys_.reset();
  size_ = 0;
}

void TreeNames::add(std::string_view text) {
  count(texts_, std::string(text), 1);
  if (fileKeys_) count(*fileKeys_, files_->fileNameKey(text), 1);
  ++size_;
}

void TreeNames::remove(std::string_view text) {
  // Refusing an uncounted text keeps size_ and the key map from going below what was added.
  if (withText(text) == 0) return;
  count(texts_, std::string(text), -1);
  if (fileKeys_) count(*fileKeys_, files_->fileNameKey(text), -1);
  --size_;
}

void TreeNames::rename(std::string_view from, std::string_view to) {
  if (withText(from) == 0) return;
  remove(from);
  add(to);
}

int TreeNames::withText(std::string_view text) const {
  const auto found = texts_.find(std::string(text));
  return found == texts_.end() ? 0 : found->second;
}

int TreeNames::namingFileOf(std::string_view name) {
  if (!fileKeys_) {
    fileKeys_.emplace();
    fileKeys_->reserve(texts_.size());
    // Different texts with the same file key add up: two texts naming one file give that key a
    // count of 2.
    for (const auto& [text, items] : texts_) count(*fileKeys_, files_->fileNameKey(text), items);
  }
  const auto found = fileKeys_->find(files_->fileNameKey(name));
  return found == fileKeys_->end() ? 0 : found->second;
}

}  // namespace chengyu
