#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests under ASan and
# UBSan, the fuzz targets for a bounded time, both Windows cross builds, and
# the benchmarks (compiled, not run). Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh test
jobs=$(nproc)

for preset in native win64 win32 bench; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done

# clang 14's AddressSanitizer cannot map its shadow memory when the kernel
# randomises addresses with more bits than it expects; without address
# randomisation the sanitized tests run everywhere.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
# The journeys mostly wait on Wine and run in three worlds at once (see
# tests/e2e/CMakeLists.txt): ctest runs at least three tests at a time.
"${run[@]}" ctest --preset native -j"$((jobs < 3 ? 3 : jobs))"
