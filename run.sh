#!/usr/bin/env bash
# Builds the Windows program and runs it. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh build
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)"

exe=build/win64/ChengyuNotebook.exe
if [ ! -f "$exe" ]; then
  echo "The storage core is built; the program's window does not exist yet, so there is nothing to run." >&2
  exit 1
fi
