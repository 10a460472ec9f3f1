// Paths as the program builds them, for the POSIX ports. POSIX builds only.
#pragma once

#include <string>

namespace chengyu {

// A GBK path with "\" separators as a POSIX path: the separators become "/",
// stepping over two-byte characters, whose second byte may be 0x5C. The
// names stay the GBK bytes they are.
std::string toPosixPath(const std::string& path);

}  // namespace chengyu
