#include "category_tree.h"

#include "state_storage.h"

namespace chengyu {

void fillCategoryTree(MainContext& ctx) {
  for (const std::string& name : listCategories(ctx.state, ctx.files)) ctx.view.addTreeItem(0, name);
}

}  // namespace chengyu
