#include "function_by_name.h"

namespace chengyu {

void* FunctionByName::address(SystemLibraries& libraries) {
  if (address_) return address_;
  for (const std::string_view name : SYSTEM_LIBRARIES) {
    const SystemLibraries::Library library = libraries.load(name);
    if (!library) continue;
    if (void* found = libraries.find(library, name_)) {
      address_ = found;  // its library stays loaded for as long as the address is in use
      return address_;
    }
    libraries.release(library);
  }
  return nullptr;
}

}  // namespace chengyu
