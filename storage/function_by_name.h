// A system function bound by name at its first use rather than imported, so
// that the program starts even where a library lacks it: the search through
// the system libraries is portable and lives here; the Win32 loading is
// behind SystemLibraries, in system_library_win32.cpp. The timed notice's
// box is bound this way.
#pragma once

#include <array>
#include <string_view>

namespace chengyu {

// The system libraries a function bound by name is looked for in, in order.
inline constexpr std::array<std::string_view, 6> SYSTEM_LIBRARIES{"Kernel32.dll", "Gdi32.dll", "User32.dll",
                                                                  "Advapi32.dll", "Mpr.dll",   "Shell32.dll"};

// Loading libraries and finding their exports, under the search.
class SystemLibraries {
 public:
  using Library = void*;
  virtual ~SystemLibraries() = default;
  // Loads the library of that name from the system folder; nullptr when it
  // cannot be loaded.
  virtual Library load(std::string_view name) = 0;
  // The address of the library's export of that name; nullptr when it has none.
  virtual void* find(Library library, std::string_view function) = 0;
  virtual void release(Library library) = 0;
};

// A function found by name at its first use: each library of
// SYSTEM_LIBRARIES is loaded in turn and released again when it lacks the
// function; the first that has it stays loaded, and its address is kept, so
// later uses search no more. A search that finds nothing is not kept: the
// caller reports it as a fault, and the process ends.
class FunctionByName {
 public:
  explicit constexpr FunctionByName(std::string_view name) : name_(name) {}

  // nullptr when no library of the list exports the function.
  void* address(SystemLibraries& libraries);
  std::string_view name() const { return name_; }

 private:
  std::string_view name_;
  void* address_ = nullptr;
};

}  // namespace chengyu
