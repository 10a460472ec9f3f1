// Opening a registry of many names after the login: config.ini listed and
// the tree filled, as the start-up does it, beside the listing that asked
// the profile reader once per name with one tree item added at a time. The
// files and the window are the test twins, so the time is our code's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app_state.h"
#include "categories.h"
#include "category_tree.h"
#include "fake_dialogs.h"
#include "fake_main_view.h"
#include "fixed_clock.h"
#include "memory_file_system.h"
#include "reference_listing.h"
#include "registry_sizes.h"
#include "startup.h"
#include "texts.h"

namespace chengyu::bench {
namespace {

const std::string CONFIG = "C:\\run\\inc\\config.ini";

// A registry as the program writes it: "分类<n>=分类<n>" lines.
std::string registryOf(std::int64_t names) {
  std::string file = "[type]\r\n";
  for (std::int64_t n = 0; n < names; ++n) {
    const std::string name = "\xB7\xD6\xC0\xE0" + std::to_string(n);
    file += name + "=" + name + "\r\n";
  }
  return file;
}

struct Window {
  testing::MemoryFileSystem files;
  testing::FixedClock clock;
  AppState state;
  testing::FakeMainView view;
  testing::FakeDialogs dialogs;
  MainContext ctx{state, files, clock, view, dialogs};
  std::vector<testing::TreeItem> reservedItems = view.tree;

  explicit Window(std::int64_t names) {
    files.files[CONFIG] = registryOf(names);
    state.configPath = CONFIG;
  }
  void emptyTree() { view.tree = reservedItems; }
};

void BM_OpenRegistry(benchmark::State& state) {
  Window w(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    w.emptyTree();
    state.ResumeTiming();
    fillCategoryTree(w.ctx);
    showWorkingCaption(w.ctx);
  }
  if (w.view.tree.size() != static_cast<std::size_t>(state.range(0)) + 2) state.SkipWithError("names missing");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenRegistryNameByName(benchmark::State& state) {
  Window w(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    w.emptyTree();
    state.ResumeTiming();
    for (const ProfileRow& row : testing::referenceEnumerateSection(w.files.files[CONFIG], CATEGORY_SECTION)) {
      w.view.addTreeItem(0, row.key);
    }
    showWorkingCaption(w.ctx);
  }
  if (w.view.tree.size() != static_cast<std::size_t>(state.range(0)) + 2) state.SkipWithError("names missing");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void registrySizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : REGISTRY_SIZES) b->Arg(size);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenRegistry)->Apply(registrySizes);
BENCHMARK(BM_OpenRegistryNameByName)->Apply(registrySizes);

}  // namespace
}  // namespace chengyu::bench
