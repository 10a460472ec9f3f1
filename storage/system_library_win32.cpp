#include "system_library_win32.h"

#include <string>

namespace chengyu::win32 {

HMODULE loadSystemLibrary(std::wstring_view name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the room the folder would need: the
  // buffer holds nothing then.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  return LoadLibraryW(path.c_str());
}

}  // namespace chengyu::win32
