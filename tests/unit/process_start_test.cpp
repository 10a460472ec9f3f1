// The entry's first steps: the library search is restricted before anything
// else happens in the process, to the system folder where Windows allows it
// and without the current folder where it does not.
#include "process_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace chengyu {
namespace {

// Records each step as it is taken; the default search is set or refused
// as `searchSettable` says.
class RecordingProcess final : public ProcessStartPort {
 public:
  bool searchSettable = true;
  std::vector<std::string> steps;

  bool setDefaultLibrarySearch(std::uint32_t flags) override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%#x", flags);
    steps.push_back(std::string("default library search ") + hex);
    return searchSettable;
  }
  void leaveCurrentFolderOutOfSearch() override { steps.push_back("current folder out of the search"); }
  void registerExitRoutine() override { steps.push_back("exit routine"); }
  void installFaultReporter() override { steps.push_back("fault reporter"); }
};

TEST(ProcessStart, RestrictsTheLibrarySearchBeforeAnythingElse) {
  const struct {
    const char* what;
    bool searchSettable;
    std::vector<std::string> steps;
  } cases[] = {
      {"the default search is set: the system folder only",
       true,
       {"default library search 0x800", "exit routine", "fault reporter"}},
      {"an older Windows: the current folder is taken out instead",
       false,
       {"default library search 0x800", "current folder out of the search", "exit routine", "fault reporter"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingProcess process;
    process.searchSettable = c.searchSettable;
    startProcess(process);
    EXPECT_EQ(process.steps, c.steps);
  }
}

}  // namespace
}  // namespace chengyu
