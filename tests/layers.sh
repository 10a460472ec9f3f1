#!/usr/bin/env bash
# Every #include "..." of a folder's sources must name a header of the same
# folder or of a folder below it: storage < state < fault < ui < app.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(storage state fault ui app)
declare -A level
for i in "${!layers[@]}"; do
  while IFS= read -r header; do level[$(basename "$header")]=$i; done < <(find "${layers[$i]}" -name '*.h')
done
status=0
for i in "${!layers[@]}"; do
  while IFS=: read -r file _ name; do
    above=${level[$name]:-}
    if [ -n "$above" ] && ((above > i)); then
      echo "$file includes $name from ${layers[$above]}/, a layer above ${layers[$i]}/" >&2
      status=1
    fi
  done < <(grep -rHo '^#include "[^"]*"' "${layers[$i]}" | sed 's/#include "\(.*\)"/\1/' | awk -F: '{print $1 ":x:" $2}')
done
exit $status
