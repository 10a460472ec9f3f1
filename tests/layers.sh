#!/usr/bin/env bash
# Every #include "..." of a folder's sources must name a header of the same
# folder or of a folder below it: storage < state < fault < ui < app (the
# texts the build generates sit below them all). Includes name headers by
# their file name alone, so a header name may stand in one layer only.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(storage state fault ui app)
declare -A level where
status=0
fail() {
  echo "$*" >&2
  status=1
}
for i in "${!layers[@]}"; do
  while IFS= read -r header; do
    name=$(basename "$header")
    [ -z "${where[$name]:-}" ] || fail "$header and ${where[$name]} share a name"
    level[$name]=$i
    where[$name]=$header
  done < <(find "${layers[$i]}" -name '*.h')
done
for i in "${!layers[@]}"; do
  while IFS=$'\t' read -r file name; do
    case "$name" in
      */*) fail "$file includes \"$name\" by a path: headers are named alone" ;;
    esac
    above=${level[$name]:-}
    if [ -n "$above" ] && ((above > i)); then
      fail "$file includes $name from ${layers[$above]}/, a layer above ${layers[$i]}/"
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${layers[$i]}" |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1\t\2/')
done
exit $status
