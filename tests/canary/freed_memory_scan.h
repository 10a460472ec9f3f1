// A watch on freed memory. This test binary replaces the global operator new
// and operator delete (every form: sized, aligned, array, nothrow): each
// block is scanned for the watched byte patterns just before it goes back to
// the C library, so a secret that was not wiped before its memory was freed
// is counted.
//
// The binary must be built without AddressSanitizer, which replaces the same
// operators. Patterns are kept in static storage: watching never allocates.
// Set CANARY_TRACE in the environment to have the stack of every counted free
// printed to stderr, which names the code that let go of the secret.
#pragma once

#include <cstddef>
#include <string_view>

namespace chengyu::testing::canary {

inline constexpr std::size_t MAX_PATTERNS = 8;
inline constexpr std::size_t MAX_PATTERN_SIZE = 64;

// Counts, under `slot`, every block freed from now on that holds `pattern`
// anywhere in it. `name` (a literal) labels the traces.
void watch(std::size_t slot, const char* name, std::string_view pattern);

// Forgets every pattern and every count.
void stopWatching();

// How many freed blocks held the pattern of `slot` since it was watched.
int freedHolding(std::size_t slot);

}  // namespace chengyu::testing::canary
