// The timed notice's box function is found by name: the system libraries are
// searched in their fixed order, each that lacks it is released again, the
// one that has it stays loaded, and the address is kept for later notices.
#include "function_by_name.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace chengyu {
namespace {

// Libraries by name with the functions each exports; every call is logged.
class FakeLibraries final : public SystemLibraries {
 public:
  std::map<std::string, std::set<std::string>> exports;  // loadable libraries
  std::vector<std::string> calls;                        // "load X", "find X f", "release X"
  std::set<std::string> loaded;

  Library load(std::string_view name) override {
    calls.push_back("load " + std::string(name));
    const auto it = exports.find(std::string(name));
    if (it == exports.end()) return nullptr;
    loaded.insert(it->first);
    return const_cast<std::string*>(&it->first);
  }
  void* find(Library library, std::string_view function) override {
    const std::string& name = *static_cast<std::string*>(library);
    calls.push_back("find " + name + " " + std::string(function));
    if (!exports.at(name).contains(std::string(function))) return nullptr;
    return &exports.at(name);  // any address that names the library
  }
  void release(Library library) override {
    const std::string& name = *static_cast<std::string*>(library);
    calls.push_back("release " + name);
    loaded.erase(name);
  }
};

constexpr std::string_view BOX = "MessageBoxTimeoutW";

// Every library of the list, loadable, exporting `function` where `has` says.
FakeLibraries systemWith(const std::set<std::string>& has) {
  FakeLibraries libraries;
  for (const std::string_view name : SYSTEM_LIBRARIES) {
    libraries.exports[std::string(name)] =
        has.contains(std::string(name)) ? std::set<std::string>{std::string(BOX)} : std::set<std::string>{};
  }
  return libraries;
}

TEST(FunctionByName, SearchesTheSystemLibrariesInOrderAndKeepsTheFirstThatHasIt) {
  const struct {
    const char* what;
    std::set<std::string> has;
    std::set<std::string> unloadable;
    std::vector<std::string> calls;
    const char* foundIn;  // nullptr: nowhere
  } cases[] = {
      {"in User32, as on Windows",
       {"User32.dll"},
       {},
       {"load Kernel32.dll", "find Kernel32.dll MessageBoxTimeoutW", "release Kernel32.dll", "load Gdi32.dll",
        "find Gdi32.dll MessageBoxTimeoutW", "release Gdi32.dll", "load User32.dll",
        "find User32.dll MessageBoxTimeoutW"},
       "User32.dll"},
      {"an earlier library wins",
       {"Kernel32.dll", "User32.dll"},
       {},
       {"load Kernel32.dll", "find Kernel32.dll MessageBoxTimeoutW"},
       "Kernel32.dll"},
      {"a library that does not load is passed over",
       {"Mpr.dll"},
       {"Gdi32.dll", "Advapi32.dll"},
       {"load Kernel32.dll", "find Kernel32.dll MessageBoxTimeoutW", "release Kernel32.dll", "load Gdi32.dll",
        "load User32.dll", "find User32.dll MessageBoxTimeoutW", "release User32.dll", "load Advapi32.dll",
        "load Mpr.dll", "find Mpr.dll MessageBoxTimeoutW"},
       "Mpr.dll"},
      {"nowhere: all six tried and released",
       {},
       {},
       {"load Kernel32.dll", "find Kernel32.dll MessageBoxTimeoutW", "release Kernel32.dll", "load Gdi32.dll",
        "find Gdi32.dll MessageBoxTimeoutW", "release Gdi32.dll", "load User32.dll",
        "find User32.dll MessageBoxTimeoutW", "release User32.dll", "load Advapi32.dll",
        "find Advapi32.dll MessageBoxTimeoutW", "release Advapi32.dll", "load Mpr.dll",
        "find Mpr.dll MessageBoxTimeoutW", "release Mpr.dll", "load Shell32.dll", "find Shell32.dll MessageBoxTimeoutW",
        "release Shell32.dll"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLibraries libraries = systemWith(c.has);
    for (const std::string& name : c.unloadable) libraries.exports.erase(name);
    FunctionByName function(BOX);

    void* address = function.address(libraries);

    EXPECT_EQ(libraries.calls, c.calls);
    if (c.foundIn) {
      EXPECT_EQ(address, &libraries.exports.at(c.foundIn));
      EXPECT_EQ(libraries.loaded, std::set<std::string>{c.foundIn});  // only its library stays
    } else {
      EXPECT_EQ(address, nullptr);
      EXPECT_TRUE(libraries.loaded.empty());
    }
  }
}

TEST(FunctionByName, ALaterUseSearchesNoMore) {
  FakeLibraries libraries = systemWith({"User32.dll"});
  FunctionByName function(BOX);
  void* first = function.address(libraries);
  const std::size_t callsOfTheSearch = libraries.calls.size();

  for (int use = 0; use < 3; ++use) EXPECT_EQ(function.address(libraries), first);
  EXPECT_EQ(libraries.calls.size(), callsOfTheSearch);
}

TEST(FunctionByName, ASearchThatFoundNothingIsNotTakenForAnAnswer) {
  // The caller ends the process on a miss; were it ever to ask again, it
  // must not get a null address that passes for a found one.
  FakeLibraries libraries = systemWith({});
  FunctionByName function(BOX);
  EXPECT_EQ(function.address(libraries), nullptr);
  libraries.exports["Shell32.dll"].insert(std::string(BOX));
  EXPECT_EQ(function.address(libraries), &libraries.exports.at("Shell32.dll"));
}

}  // namespace
}  // namespace chengyu
