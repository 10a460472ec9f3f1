#!/usr/bin/env bash
# The program's import table names only DLLs that Windows takes from the
# system itself: the known DLLs it uses and comctl32, which the manifest binds
# to the system's side-by-side copy. A DLL of any other name would be looked
# for beside the program first, where a planted copy would run; such a
# library is bound at run time by its full path in the system folder instead.
# WS2_32 and ADVAPI32 in particular stay out: the program has no network code
# and reads no registry value, though the libgcrypt linked into it could
# (storage/refused_imports_win32.cpp answers those calls instead).
#
# Usage: check_imports.sh OBJDUMP EXE
set -euo pipefail

ALLOWED=(comctl32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll)

objdump=$1 exe=$2
[ -f "$exe" ] || { echo "FAIL: $exe is missing: build its preset first" >&2; exit 1; }

imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr '[:upper:]' '[:lower:]' | sort -u)
echo "imports of $(basename "$exe"):" $imports

# Every Windows program imports kernel32: without it the listing was not read.
grep -qx kernel32.dll <<<"$imports" || { echo "FAIL: no import table read from $exe" >&2; exit 1; }

unexpected=$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "${ALLOWED[@]}" | sort))
if [ -n "$unexpected" ]; then
  echo "FAIL: $(basename "$exe") imports DLLs outside the allowed set:" $unexpected >&2
  echo "      bind them at run time from the system folder instead (loadSystemLibrary)" >&2
  exit 1
fi
