// Saving and loading a large notebook through the data file: the record is
// joined and checked, sealed, written safely with its read-back, and on
// loading unsealed and split again. The files live in memory, so the disk
// does not blur what our code costs.
#include <benchmark/benchmark.h>

#include <string>

#include "memory_file_system.h"
#include "store_record.h"

namespace chengyu::bench {
namespace {

const std::string DATA_PATH = "inc\\dat.dll";
constexpr std::string_view PASSWORD =
    "\xC3\xDC\xC2\xEB"
    "2024";

// Notes of at least `size` bytes in GBK, one account per line:
// 网站：site<n>.example  账号：user<n>  密码：Pw<n>#  备注：常用邮箱
std::string gbkNotes(std::size_t size) {
  std::string notes;
  for (int n = 0; notes.size() < size; ++n) {
    const std::string id = std::to_string(n);
    notes +=
        "\xCD\xF8\xD5\xBE\xA3\xBA"
        "site" +
        id + ".example  ";
    notes +=
        "\xD5\xCB\xBA\xC5\xA3\xBA"
        "user" +
        id + "  ";
    notes +=
        "\xC3\xDC\xC2\xEB\xA3\xBA"
        "Pw" +
        id + "#  ";
    notes += "\xB1\xB8\xD7\xA2\xA3\xBA\xB3\xA3\xD3\xC3\xD3\xCA\xCF\xE4\r\n";
  }
  return notes;
}

StoreRecord largeRecord(std::size_t contentSize) {
  return {gbkNotes(contentSize), std::string(TRUE_TEXT), std::string(FALSE_TEXT), "", "secret"};
}

void BM_SaveNotes(benchmark::State& state) {
  testing::MemoryFileSystem files;
  const StoreRecord record = largeRecord(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (writeStoreRecord(files, DATA_PATH, record, PASSWORD) != RecordWrite::Written) {
      state.SkipWithError("the record was not written");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.content.size()));
}

void BM_LoadNotes(benchmark::State& state) {
  testing::MemoryFileSystem files;
  const StoreRecord record = largeRecord(static_cast<std::size_t>(state.range(0)));
  if (writeStoreRecord(files, DATA_PATH, record, PASSWORD) != RecordWrite::Written ||
      readStoreRecord(files, DATA_PATH, PASSWORD).size() != 5) {
    state.SkipWithError("the record does not read back");
    return;
  }
  for (auto _ : state) {
    std::vector<std::string> members = readStoreRecord(files, DATA_PATH, PASSWORD);
    benchmark::DoNotOptimize(members.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.content.size()));
}

BENCHMARK(BM_SaveNotes)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadNotes)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chengyu::bench
