#!/usr/bin/env bash
# Every #include "..." of a folder's sources must name a header of the same
# folder or of a folder below it: storage < state < fault < ui < app (the
# texts the build generates sit below them all). Includes name headers by
# their file name alone, so a header name may stand in one layer only.
# Inside ui/, the main window opens the dialogs and the login gate, never the
# reverse: ui/dialogs and ui/login include no header of ui/main.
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
# Each quoted include below the folder $1, as "file<TAB>header".
includes() {
  grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1\t\2/'
}
for i in "${!layers[@]}"; do
  while IFS=$'\t' read -r file name; do
    case "$name" in
      */*) fail "$file includes \"$name\" by a path: headers are named alone" ;;
    esac
    above=${level[$name]:-}
    if [ -n "$above" ] && ((above > i)); then
      fail "$file includes $name from ${layers[$above]}/, a layer above ${layers[$i]}/"
    fi
  done < <(includes "${layers[$i]}")
done
declare -A mainWindow
while IFS= read -r header; do mainWindow[$(basename "$header")]=1; done < <(find ui/main -name '*.h')
for opened in ui/dialogs ui/login; do
  while IFS=$'\t' read -r file name; do
    [ -z "${mainWindow[$name]:-}" ] || fail "$file includes $name from ui/main/, which opens $opened/"
  done < <(includes "$opened")
done
exit $status
