#!/usr/bin/env bash
# The texts generator on small tables: what it writes for the characters that
# matter, and that every fault in a table stops it with a message naming the
# text and its line, leaving no header behind.
# Usage: generate_texts_test.sh (from anywhere)
set -uo pipefail
generator="$(dirname "$0")/../texts/generate_texts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check WHY TABLE STATUS FRAGMENT: the generator's exit status is STATUS
# (0 or 1), and FRAGMENT is in the header it wrote (status 0) or in its
# message (status 1).
check() {
  local why=$1 table=$2 want=$3 fragment=$4 status=0 seen
  rm -rf "$work/out"
  printf '%s' "$table" >"$work/table.txt"
  bash "$generator" "$work/table.txt" "$work/out" 2>"$work/message" || status=1
  if ((want == 0)); then seen=$(cat "$work/out/t.h" 2>/dev/null); else seen=$(cat "$work/message"); fi
  if ((status != want)) || [[ $seen != *"$fragment"* ]] || { ((want == 1)) && [ -e "$work/out" ]; }; then
    echo "FAIL: $why: status $status, wanted $want and \"$fragment\" in:" >&2
    echo "$seen" >&2
    failures=$((failures + 1))
  fi
}

check "the euro sign is 0x80, as code page 936 has it" \
  $'[t]\nPRICE "5€"\n' 0 'PRICE = "5\x80";'
check "a digit after a hex escape starts a new literal" \
  $'[t]\nSIX "位6"\n' 0 'SIX = "\xce\xbb" "6";'
check "quote, backslash and line breaks are escaped" \
  $'[t]\nMARKS "a\\"b\\\\c\\r\\n"\n' 0 'MARKS = "a\"b\\c\r\n";'
check "a name stands for the text above it" \
  $'[t]\nWHERE "x.example"\nVISIT "去 " WHERE\n' 0 'VISIT = "\xc8\xa5 x.example";'
check "tabs separate like blanks, on a row and where it goes on" \
  $'[t]\nTABBED\t"a"\n\t"b"\t# note\n' 0 '// "ab": note'
check "a character GBK cannot hold" \
  $'[t]\nFINE "好"\nSMILE "笑😀"\n' 1 'table.txt:3: SMILE: "😀" cannot be written in GBK'
check "an escape the table does not know" \
  $'[t]\nTAB "a\\tb"\n' 1 'table.txt:2: TAB: \t is no escape here'
check "a quote left open" \
  $'[t]\nOPEN "abc\n' 1 'table.txt:2: OPEN: the quote is not closed'
check "a name of no text above" \
  $'[t]\nLATER "a" EARLIER\n' 1 'table.txt:2: LATER: EARLIER is no text above this row'
check "the same name twice in a group" \
  $'[t]\nTWICE "a"\nTWICE "b"\n' 1 'table.txt:3: TWICE is in [t] twice'
check "a text before any group" \
  $'LOST "a"\n' 1 'table.txt:1: LOST comes before any [group]'

((failures == 0)) || exit 1
echo "generate_texts: every case passed"
