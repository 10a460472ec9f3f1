// A category's notes as the tests compare them: what the file holds, read
// the way the program reads it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "categories.h"
#include "file_system.h"

namespace chengyu::testing {

// The notes alone; empty when the file is missing or damaged.
inline std::string readCategoryFile(FileSystem& files, std::string_view incFolder, std::string_view name,
                                    const NotebookSeal& seal) {
  return std::move(loadCategoryFile(files, incFolder, name, seal).notes);
}

}  // namespace chengyu::testing
