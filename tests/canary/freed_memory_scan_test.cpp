// The scan itself: a zero from the journeys means something only if the scan
// does count a freed block that still holds a watched pattern, whichever form
// of delete frees it and wherever in the block the pattern lies.
#include "freed_memory_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wipe.h"

namespace chengyu::testing {
namespace {

constexpr std::string_view PATTERN = "scan-me:5tq9XvB2";

struct alignas(64) AlignedBlock {
  char bytes[200];
};

// Puts the pattern into `bytes` at `at`, wiped again first when `wiped`.
void plant(char* bytes, std::size_t at, bool wiped) {
  std::memcpy(bytes + at, PATTERN.data(), PATTERN.size());
  if (wiped) std::memset(bytes, 0, at + PATTERN.size());
}

struct FreeCase {
  const char* form;
  std::function<void(bool wiped)> allocateFillAndFree;
};

const std::vector<FreeCase>& freeCases() {
  static const std::vector<FreeCase> cases{
      {"string buffer (sized delete)",
       [](bool wiped) {
         std::string text(100, '.');
         plant(text.data(), 37, false);
         if (wiped) wipe(text);
       }},
      {"array delete",
       [](bool wiped) {
         auto bytes = std::make_unique<char[]>(300);
         plant(bytes.get(), 283, wiped);  // ends on the block's last byte
       }},
      {"aligned delete",
       [](bool wiped) {
         auto block = std::make_unique<AlignedBlock>();
         plant(block->bytes, 0, wiped);
       }},
      {"plain delete of a raw block",
       [](bool wiped) {
         void* raw = ::operator new(64);
         plant(static_cast<char*>(raw), 5, wiped);
         ::operator delete(raw);
       }},
  };
  return cases;
}

class FreedMemoryScan : public ::testing::Test {
 protected:
  void SetUp() override { canary::watch(0, "the scan's own pattern", PATTERN); }
  void TearDown() override { canary::stopWatching(); }
};

TEST_F(FreedMemoryScan, CountsAFreedBlockThatStillHoldsThePattern) {
  for (const FreeCase& c : freeCases()) {
    const int before = canary::freedHolding(0);
    c.allocateFillAndFree(false);
    EXPECT_EQ(canary::freedHolding(0) - before, 1) << c.form;
  }
}

TEST_F(FreedMemoryScan, PassesOverABlockWipedBeforeItWasFreed) {
  for (const FreeCase& c : freeCases()) {
    const int before = canary::freedHolding(0);
    c.allocateFillAndFree(true);
    EXPECT_EQ(canary::freedHolding(0) - before, 0) << c.form;
  }
}

}  // namespace
}  // namespace chengyu::testing
