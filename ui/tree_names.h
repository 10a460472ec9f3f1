// The texts of the category tree's items, counted by text and by the file
// each text names, so that the category rules ask "is some item named so"
// and "does another item use this file" in constant time, however many
// names the registry lists. Every item counts, the reserved ones included.
//
// It only counts: keeping it equal to the tree is its owner's part (see
// category_tree.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "file_system.h"

namespace chengyu {

class TreeNames {
 public:
  // File names are compared as `files` compares them.
  explicit TreeNames(FileSystem& files) : files_(&files) {}

  void clear();
  void add(std::string_view text);
  // Forgets one item with this text; a text not counted is left alone.
  void remove(std::string_view text);
  void rename(std::string_view from, std::string_view to);

  // The number of items counted.
  std::size_t size() const { return size_; }
  // Items with exactly this text.
  int withText(std::string_view text) const;
  // Items whose text names the same file as `name` here.
  int namingFileOf(std::string_view name);

 private:
  using Counts = std::unordered_map<std::string, int>;
  static void count(Counts& counts, std::string key, int by);

  FileSystem* files_;
  Counts texts_;
  // By file-name key, made from `texts_` the first time it is asked: the
  // start-up fills the tree with every name, and only adding, renaming and
  // deleting need it.
  std::optional<Counts> fileKeys_;
  std::size_t size_ = 0;
};

}  // namespace chengyu
