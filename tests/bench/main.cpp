// Runs every benchmark, then sets each of our cipher's throughputs beside
// OpenSSL's for the same direction and size: a ratio of 1.00 or more means
// ours is at least as fast.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cipher_sizes.h"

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
// reads the same in a file) and keeps the bytes per second of each, by name
// and argument ("BM_SealOurs/65536"). With repetitions, the median counts.
class ThroughputCollector : public benchmark::ConsoleReporter {
 public:
  ThroughputCollector() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (run.error_occurred || rate == run.counters.end()) continue;
      if (run.run_type == Run::RT_Iteration) samples_[run.run_name.str()].push_back(rate->second);
      if (run.aggregate_name == "median") medians_[run.run_name.str()] = rate->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Bytes per second, or 0 when the benchmark did not run.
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ThroughputCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  printRatios(collector);
  return 0;
}
