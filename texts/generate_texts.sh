#!/usr/bin/env bash
# Turns the table of fixed texts (texts.txt, UTF-8 as people read it) into the
# headers the code includes, every text as its GBK bytes. The bytes come from
# glibc's iconv to CP936, the code page Windows shows them in; it maps the
# euro sign to 0x80 as Windows does, which not every GBK encoder can.
#
# Usage: generate_texts.sh TABLE OUT_DIR
# Writes one header per [group] of the table (GROUP.h, namespace
# chengyu::GROUP) and text_catalog.h, every text by its full name, for the
# test that holds the bytes against the golden ones. Fails, naming the text
# and its line, when the table is malformed or a text cannot be held in GBK.
set -euo pipefail
# The table is read byte by byte: no byte of a UTF-8 character is ASCII, so
# quotes, backslashes and # are found safely in the middle of Chinese.
export LC_ALL=C

table=$1
out=$2
command -v iconv >/dev/null || { echo "generate_texts.sh: iconv not found (package libc-bin)" >&2; exit 1; }

groups=()              # in the order of the table
declare -A header      # group -> its declarations
declare -A defined     # NAME -> UTF-8 text of the latest row of that name
declare -A taken       # group::NAME -> 1
catalog=""

group=""
row_name=""
row_value=""
row_note=""
row_line=0
row_pieces=0
line_no=0
after_heading=0

fail() {
  echo "$table:$1: $2" >&2
  exit 1
}

# Appends the quoted text that starts at `text[at]` (just after its opening
# quote) to row_value; sets `at` past the closing quote.
read_quoted() {
  local text=$1 c
  while ((at < ${#text})); do
    c=${text:at:1}
    ((at += 1))
    case $c in
      '"') return ;;
      \\)
        c=${text:at:1}
        ((at += 1))
        case $c in
          r) row_value+=$'\r' ;;
          n) row_value+=$'\n' ;;
          '"' | \\) row_value+=$c ;;
          *) fail "$line_no" "$row_name: \\$c is no escape here; write \\r, \\n, \\\" or \\\\" ;;
        esac
        ;;
      [$'\x01'-$'\x1f'] | $'\x7f') fail "$line_no" "$row_name: a control character inside quotes; write \\r or \\n" ;;
      *) row_value+=$c ;;
    esac
  done
  fail "$line_no" "$row_name: the quote is not closed on its line"
}

# Reads the pieces of a row's line (quoted texts and names of texts above),
# then its note after a #.
read_pieces() {
  local text=$1 c name
  at=0
  while ((at < ${#text})); do
    c=${text:at:1}
    case $c in
      ' ' | $'\t') ((at += 1)) ;;
      '#')
        row_note=${text:at+1}
        row_note=${row_note# }
        if [[ $row_note == *\\ ]]; then fail "$line_no" "$row_name: a note cannot end in a backslash"; fi
        return 0
        ;;
      '"')
        ((at += 1))
        read_quoted "$text"
        ((row_pieces += 1))
        ;;
      [A-Z])
        name=${text:at}
        name=${name%%[!A-Z0-9_]*}
        ((at += ${#name}))
        [[ -v defined[$name] ]] || fail "$line_no" "$row_name: $name is no text above this row"
        row_value+=${defined[$name]}
        ((row_pieces += 1))
        ;;
      *) fail "$line_no" "$row_name: unexpected '$c'; a piece is a quoted text or the name of a text above" ;;
    esac
  done
}

# The first character of `text` that CP936 cannot hold, read as UTF-8.
first_unholdable() (
  export LC_ALL=C.UTF-8
  local text=$1 k
  for ((k = 0; k < ${#text}; k++)); do
    if ! printf '%s' "${text:k:1}" | iconv -f UTF-8 -t CP936 >/dev/null 2>&1; then
      printf '%s' "${text:k:1}"
      return
    fi
  done
)

# GBK bytes given as hex pairs, as a C++ string literal: printable ASCII as
# itself, CR, LF, quote and backslash escaped, everything else as \xHH. A hex
# escape swallows every hex digit after it, so a digit or A-F right after one
# starts a new literal. After each line break the literal goes on a new line.
literal_from_hex() {
  local hex=$1 i b c escaped=0 literal='"'
  for ((i = 0; i < ${#hex}; i += 2)); do
    b=${hex:i:2}
    case $b in
      0d) literal+='\r'; escaped=0 ;;
      0a) literal+=$'\\n"\n    "'; escaped=0 ;;
      22) literal+='\"'; escaped=0 ;;
      5c) literal+='\\'; escaped=0 ;;
      0* | 1* | 7f | [89a-f]*) literal+="\\x$b"; escaped=1 ;;
      *)
        printf -v c "\\x$b"
        [[ $escaped == 1 && $c == [0-9A-Fa-f] ]] && literal+='" "'
        literal+=$c
        escaped=0
        ;;
    esac
  done
  literal+='"'
  printf '%s' "${literal%$'\n    ""'}"
}

# The text as a comment: its lines in quotes, CR LF as \r\n, so that no
# comment line ends in a backslash.
comment_of() {
  local text=${1//$'\r'/\\r} line
  text=${text//$'\n'/$'\\n\n'}
  while IFS= read -r line; do printf '// "%s"\n' "$line"; done <<<"$text"
}

finish_row() {
  [[ -n $row_name ]] || return 0
  ((row_pieces > 0)) || fail "$row_line" "$row_name has no text"
  local hex bad
  printf '%s' "$row_value" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 || fail "$row_line" "$row_name is not UTF-8"
  if ! hex=$(printf '%s' "$row_value" | iconv -f UTF-8 -t CP936 2>/dev/null | od -An -v -tx1 | tr -d ' \n'); then
    bad=$(first_unholdable "$row_value")
    fail "$row_line" "$row_name: \"$bad\" cannot be written in GBK (code page 936); the program could not show it"
  fi
  defined[$row_name]=$row_value
  header[$group]+=$(comment_of "$row_value")
  if [[ -n $row_note ]]; then
    if [[ $row_value == *$'\n'* ]]; then header[$group]+=$'\n'"// $row_note"; else header[$group]+=": $row_note"; fi
  fi
  header[$group]+=$'\n'"inline constexpr std::string_view $row_name = $(literal_from_hex "$hex");"$'\n'
  catalog+="    {\"$group::$row_name\", $group::$row_name},"$'\n'
  row_name=""
  after_heading=0
}

# A ## line as a comment in the header; a blank line before a heading's first line.
add_heading() {
  [[ -n $group ]] || fail "$line_no" "a heading before any [group]"
  if ((after_heading == 0)); then header[$group]+=$'\n'; fi
  header[$group]+="//${1#\#\#}"$'\n'
  after_heading=1
}

start_row() {
  local name=${1%%[!A-Z0-9_]*}
  [[ -n $group ]] || fail "$line_no" "$name comes before any [group]"
  [[ -v taken[$group::$name] ]] && fail "$line_no" "$name is in [$group] twice"
  taken[$group::$name]=1
  row_name=$name
  row_value=""
  row_note=""
  row_line=$line_no
  row_pieces=0
  read_pieces "${1:${#name}}"
}

while IFS= read -r line || [[ -n $line ]]; do
  ((line_no += 1))
  line=${line%$'\r'}
  case $line in
    [' '$'\t']*) [[ -n $row_name ]] || fail "$line_no" "an indented line that follows no text"; read_pieces "$line" ;;
    '') finish_row ;;
    '##'*) finish_row; add_heading "$line" ;;
    '#'*) finish_row ;;
    '['*']')
      finish_row
      group=${line:1:-1}
      after_heading=0
      [[ $group =~ ^[a-z_]+$ ]] || fail "$line_no" "[$group] is no group name (lower case letters and _)"
      groups+=("$group")
      ;;
    [A-Z]*) finish_row; start_row "$line" ;;
    *) fail "$line_no" "a line starts with a NAME, [group], #, or blanks going on with the text above" ;;
  esac
done <"$table"
finish_row

mkdir -p "$out"
preamble="// Generated from texts/texts.txt by texts/generate_texts.sh: change the texts
// there, where they read as Chinese, not here. Each text is its GBK bytes
// (code page 936), the form in which the windows and the core handle text."
includes=""
for group in "${groups[@]}"; do
  printf '%s\n#pragma once\n\n#include <string_view>\n\nnamespace chengyu::%s {\n%s\n}  // namespace chengyu::%s\n' \
    "$preamble" "$group" "${header[$group]}" "$group" >"$out/$group.h.new"
  mv "$out/$group.h.new" "$out/$group.h"
  includes+="#include \"$group.h\""$'\n'
done
printf '%s\n#pragma once\n\n#include <string_view>\n\n%s\nnamespace chengyu {\n\n// Every text of the table by its full name.
struct CatalogText {
  std::string_view name;
  std::string_view bytes;
};
inline constexpr CatalogText TEXT_CATALOG[] = {\n%s};\n\n}  // namespace chengyu\n' \
  "$preamble" "$includes" "$catalog" >"$out/text_catalog.h.new"
mv "$out/text_catalog.h.new" "$out/text_catalog.h"
