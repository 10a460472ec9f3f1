// Texts a message box shows that come from the user: a category name may be
// as long as a path allows, and a box grows as wide as its longest line, past
// the screen's edge. A box shows such a name cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chengyu {

// The most characters of a category name a box shows.
inline constexpr std::size_t NAME_IN_BOX_CHARACTERS = 40;

// `name` (GBK) as a box shows it: whole up to NAME_IN_BOX_CHARACTERS
// characters; a longer one as its first NAME_IN_BOX_CHARACTERS characters and
// "…". A two-byte character is one and never cut in half.
std::string nameInBox(std::string_view name);

}  // namespace chengyu
