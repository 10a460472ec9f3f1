// The category tree: the reserved items "分类" and "默认分类" and, below them,
// the user categories of the registry.
#pragma once

#include "main_context.h"

namespace chengyu {

// Adds one item under "分类" for each name the registry lists, in its order;
// no name is tested or skipped.
void fillCategoryTree(MainContext& ctx);

}  // namespace chengyu
