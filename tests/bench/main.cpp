// Runs every benchmark, then sets each of our cipher's throughputs beside
// OpenSSL's for the same direction and size (a ratio of 1.00 or more means
// ours is at least as fast), and shows how opening a registry grows from the
// smaller size to the larger.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cipher_sizes.h"
#include "registry_sizes.h"

namespace {

struct Comparison {
  const char* direction;
  const char* ours;
  const char* openssl;
};

constexpr Comparison COMPARISONS[] = {
    {"seal", "BM_SealOurs", "BM_SealOpenssl"},
    {"unseal", "BM_UnsealOurs", "BM_UnsealOpenssl"},
};

// Shows the runs as the console reporter does (without colour, so the output
// reads the same in a file) and keeps the bytes or items per second of each,
// by name and argument ("BM_SealOurs/65536"). With repetitions, the median
// counts.
class ThroughputCollector : public benchmark::ConsoleReporter {
 public:
  ThroughputCollector() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) rate = run.counters.find("items_per_second");
      if (run.error_occurred || rate == run.counters.end()) continue;
      if (run.run_type == Run::RT_Iteration) samples_[run.run_name.str()].push_back(rate->second);
      if (run.aggregate_name == "median") medians_[run.run_name.str()] = rate->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Bytes or items per second, or 0 when the benchmark did not run.
  double throughput(const std::string& name) const {
    if (const auto median = medians_.find(name); median != medians_.end()) return median->second;
    const auto it = samples_.find(name);
    if (it == samples_.end()) return 0;
    std::vector<double> values = it->second;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> medians_;
};

void printRatios(const ThroughputCollector& collector) {
  constexpr double MIB = 1 << 20;
  std::printf("\n%-8s %10s %12s %14s %16s\n", "", "bytes", "ours MiB/s", "OpenSSL MiB/s", "ratio ours/OSSL");
  for (const Comparison& c : COMPARISONS) {
    for (const std::int64_t size : chengyu::bench::CIPHER_SIZES) {
      const std::string argument = std::to_string(size);
      const double ours = collector.throughput(std::string(c.ours) + "/" + argument);
      const double openssl = collector.throughput(std::string(c.openssl) + "/" + argument);
      if (ours == 0 || openssl == 0) continue;
      std::printf("%-8s %10s %12.1f %14.1f %16.2f\n", c.direction, argument.c_str(), ours / MIB, openssl / MIB,
                  ours / openssl);
    }
  }
}

// How much longer the larger registry takes to open than the smaller, from
// the names per second at each size; at most REGISTRY_SCALING_LIMIT.
void printRegistryScaling(const ThroughputCollector& collector) {
  constexpr const char* WAYS[] = {"BM_OpenRegistry", "BM_OpenRegistryNameByName"};
  const std::int64_t small = chengyu::bench::REGISTRY_SIZES[0];
  const std::int64_t large = chengyu::bench::REGISTRY_SIZES[1];
  std::printf("\n%-26s %9lld names ms %9lld names ms %14s\n", "opening a registry", static_cast<long long>(small),
              static_cast<long long>(large), "ratio");
  for (const char* way : WAYS) {
    const double smallRate = collector.throughput(std::string(way) + "/" + std::to_string(small));
    const double largeRate = collector.throughput(std::string(way) + "/" + std::to_string(large));
    if (smallRate == 0 || largeRate == 0) continue;
    const double smallMs = 1000.0 * static_cast<double>(small) / smallRate;
    const double largeMs = 1000.0 * static_cast<double>(large) / largeRate;
    std::printf("%-26s %18.2f %18.2f %14.2f\n", way, smallMs, largeMs, largeMs / smallMs);
  }
  std::printf("(the larger registry may take at most %g times the smaller)\n", chengyu::bench::REGISTRY_SCALING_LIMIT);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ThroughputCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  printRatios(collector);
  printRegistryScaling(collector);
  return 0;
}
