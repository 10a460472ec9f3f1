// The category tree: the reserved items "分类" and "默认分类", whose notes
// live in dat.dll, and below them the user categories of the registry, each
// with a file of its own. Switching saves the category left and shows the
// new one; the tree's menu adds, renames and deletes user categories.
#pragma once

#include <optional>
#include <string_view>

#include "main_context.h"

namespace chengyu {

// Adds one item under "分类" for each name the registry lists, in its order
// and in one step; no name is tested or skipped.
void fillCategoryTree(MainContext& ctx);

// True when some tree item, at any level, has exactly this text.
bool categoryExists(MainContext& ctx, std::string_view text);

// Puts the notes of the named category into the editor: the reserved items
// (and no item at all) show dat.dll's notes, read again.
void showCategory(MainContext& ctx, std::string_view name);

// Before the selection moves to the item at `newIndex`: saves the category
// being left. A save that failed or was refused is told to the user and
// vetoes the move (false), so nothing typed is lost; empty notes of a
// reserved item are simply not saved.
bool leaveCategory(MainContext& ctx, int newIndex);

// After the selection moved: shows the new item's notes and remembers it as
// the category shown.
void switchCategory(MainContext& ctx);

// Why a name cannot be a category's, as the text told to the user, or
// nullopt when it can. `renamedIndex` is the item being renamed (whose own
// name does not count as taken), -1 for a new category.
std::optional<std::string_view> nameRefusal(MainContext& ctx, std::string_view name, int renamedIndex);

// The commands of the tree's menu, on its current item.
void addCategory(MainContext& ctx);
void renameCategory(MainContext& ctx);
void deleteCategory(MainContext& ctx);

}  // namespace chengyu
