#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of trovell-cli offers what the tool's --help lists: every
# command, each command's options, an option's fixed choices, then file names.
#   check_completion.sh COMPLETION TROVELL_CLI
set -euo pipefail
completion="$1"
cli="$2"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
if [ ! -r /usr/share/bash-completion/bash_completion ]; then
  echo "bash-completion is not installed (scripts/setup installs it)"
  exit 1
fi
source /usr/share/bash-completion/bash_completion
source "$completion"

complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _trovell_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
fail=0
expect() {
  local want="$1"
  shift
  local got
  got="$(complete_words "$@")"
  if [ "$got" != "$want" ]; then
    echo "completing '$*': got '$got', want '$want'"
    fail=1
  fi
}

commands="$("$cli" --help | sed -n 's/^  trovell-cli \([a-z][a-z-]*\).*/\1/p' | sort | tr '\n' ' ')"
[ -n "$commands" ] || { echo "trovell-cli --help lists no commands"; exit 1; }
expect "$(printf '%s\n' --help --version help $commands | sort | tr '\n' ' ')" "$cli" ""
expect "$(printf '%s\n' $commands | grep '^ch' | sort | tr '\n' ' ')" "$cli" ch
expect "$(printf '%s\n' $commands | sort | tr '\n' ' ')" "$cli" help ""
# Every option of every command's list of options, and nothing else.
for command in $commands; do
  options="$("$cli" "$command" --help | sed -n '/^オプション:/,$p' |
    grep -o -- '^ *\(-[A-Za-z], \)\{0,1\}--[a-z][a-z-]*' | grep -o -- '--[a-z-]*' | sort -u | tr '\n' ' ')"
  [ -n "$options" ] || { echo "$command --help lists no options"; exit 1; }
  expect "$options" "$cli" "$command" --
done
# A command of subcommands offers them: "db init|upgrade|...".
expect "import init " "$cli" db i
expect "hall performance reservation " "$cli" chart x.PLY --mode ""
expect "A3 A4 " "$cli" chart x.PLY --paper A
# Anything else is a file name.
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
touch "$dir/公演.PLY"
expect "$dir/公演.PLY " "$cli" dump "$dir/"
[ "$fail" = 0 ] && echo "completion offers the commands and options of --help"
exit "$fail"
