#!/usr/bin/env bash
# Installs the Debian packages that a task needs and the machine lacks.
# Usage: scripts/ensure-packages.sh build|test|run
# Safe to run again: packages already installed are left alone.
set -euo pipefail

# Compilers and build tools for the native and both Windows builds; bash and
# libc-bin's iconv write the fixed texts as GBK (texts/generate_texts.sh);
# python3 points the 64-bit exe at its load configuration after the link
# (cmake/set_load_config.py); libgcrypt seals the protected files, the
# system's natively and linked statically into both Windows builds.
BUILD=(cmake make g++ g++-mingw-w64-x86-64 g++-mingw-w64-i686 bash libc-bin python3
  libgcrypt20-dev libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev)
# The native tests: clang with its sanitizer and libFuzzer runtimes,
# GoogleTest, Google Benchmark, OpenSSL as the reference DES, and pefile to
# read the exe's load configuration (tests/e2e/check_load_config.py);
# cryptography and argon2 for the independent reader and writer of the
# sealed files (tests/support/sealed_reference.py), zlib's CRC-32 for their
# headers.
TEST=(clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev libssl-dev python3-pefile
  python3-cryptography python3-argon2 zlib1g-dev)
# Running the Windows program here, by hand and in the end-to-end tests:
# Wine, a virtual display, CJK fonts and screenshot tools.
RUN=(wine wine64 xvfb fonts-wqy-microhei fonts-noto-cjk xdotool imagemagick)

case "${1:-}" in
  build) wanted=("${BUILD[@]}") ;;
  test) wanted=("${BUILD[@]}" "${TEST[@]}" "${RUN[@]}") ;;
  run) wanted=("${BUILD[@]}" "${RUN[@]}") ;;
  *) echo "usage: $0 build|test|run" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
