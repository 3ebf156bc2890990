#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a manual page from its template, filling in the program's own usage:
#   fill-manpage.sh TEMPLATE OUT PROGRAM VERSION
# In the template, a line "@HELP@" becomes the output of "PROGRAM --help", a line
# "@COMMANDS@" one subsection per command that "PROGRAM --help" lists, holding
# that command's "PROGRAM COMMAND --help", and "@VERSION@" the version. The
# usage texts are set as they print (no filling: they are Japanese, which roff
# cannot break into lines).
set -eu
template="$1"
out="$2"
program="$3"
version="$4"
# A build with the sanitizers must not fail on the leaks of a program that
# exits at once.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

verbatim() {
  printf '.nf\n'
  printf '%s\n' "$1" | sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
  printf '.fi\n'
}

tmp="$out.tmp"
: >"$tmp"
while IFS= read -r line; do
  case "$line" in
  @HELP@)
    help="$("$program" --help)"
    verbatim "$help" >>"$tmp"
    ;;
  @COMMANDS@)
    commands="$("$program" --help | sed -n 's/^  [a-z-]* \([a-z][a-z-]*\).*/\1/p')"
    [ -n "$commands" ] || { echo "fill-manpage.sh: $program --help lists no commands" >&2; exit 1; }
    for command in $commands; do
      usage="$("$program" "$command" --help)"
      printf '.SS %s\n' "$command" >>"$tmp"
      verbatim "$usage" >>"$tmp"
    done
    ;;
  *)
    printf '%s\n' "$line" | sed "s/@VERSION@/$version/g" >>"$tmp"
    ;;
  esac
done <"$template"
mv "$tmp" "$out"
