// The executable's load configuration (x86_64 only). Its one setting that
// matters to us: the libraries the loader resolves for the program before
// its first line runs (the static imports, and what loading them pulls in,
// such as uxtheme.dll for the common controls) are looked for in the system
// folder only, never beside the program. Windows 10 1607 and later read it;
// older systems ignore the field.
//
// The i686 build carries none: there the structure also holds the SafeSEH
// table, and a load configuration without one has not been shown to leave
// the runtime's exception handling working (this machine cannot run 32-bit
// code to show it).
//
// The loader finds the structure through the load-configuration entry of
// the PE data directory. GNU ld does not fill that entry from the symbol
// below, so a step after the link does (cmake/set_load_config.py); the
// entry's size and the structure's Size field must agree, so the structure
// ends right after the field it is here for.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace {

// The 64-bit load configuration up to and including DependentLoadFlags.
struct LoadConfiguration64 {
  std::uint32_t size;
  std::uint32_t timeDateStamp;
  std::uint16_t majorVersion;
  std::uint16_t minorVersion;
  std::uint32_t globalFlagsClear;
  std::uint32_t globalFlagsSet;
  std::uint32_t criticalSectionDefaultTimeout;
  std::uint64_t deCommitFreeBlockThreshold;
  std::uint64_t deCommitTotalFreeThreshold;
  std::uint64_t lockPrefixTable;
  std::uint64_t maximumAllocationSize;
  std::uint64_t virtualMemoryThreshold;
  std::uint64_t processAffinityMask;
  std::uint32_t processHeapFlags;
  std::uint16_t csdVersion;
  std::uint16_t dependentLoadFlags;
};
// The layout Windows reads: DependentLoadFlags at 0x4E, the structure 0x50 long.
static_assert(offsetof(LoadConfiguration64, dependentLoadFlags) == 0x4E);
static_assert(sizeof(LoadConfiguration64) == 0x50);
static_assert(offsetof(LoadConfiguration64, dependentLoadFlags) ==
              offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1));  // MinGW's name for the field

// Every field zero ("the system's default") but the two that say something.
constexpr LoadConfiguration64 loadConfiguration() {
  LoadConfiguration64 configuration{};
  configuration.size = sizeof configuration;
  configuration.dependentLoadFlags = LOAD_LIBRARY_SEARCH_SYSTEM32;
  return configuration;
}

}  // namespace

// The name the loader's convention and the post-link step look for. Const
// and constant-initialised, so it lives with the read-only data; `used`, so
// nothing drops it.
extern "C" __attribute__((used)) constinit const LoadConfiguration64 _load_config_used = loadConfiguration();
