/*
 * Shortens a category name for a message box, adding the cut-short mark only when characters were
 * dropped.
 */
#include "box_text.h"

#include "text.h"
#include "texts.h"

namespace chengyu {

std::string nameInBox(std::string_view name) {
  const std::string_view shown = firstCharacters(name, NAME_IN_BOX_CHARACTERS);
  // Equal sizes mean nothing was dropped, so the name is returned whole, without the mark.
  if (shown.size() == name.size()) return std::string(name);
  return std::string(shown) + std::string(texts::CUT_SHORT);
}

}  // namespace chengyu
