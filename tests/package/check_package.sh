#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as scripts/package does, into OUT, and passes when
# lintian reports neither an error nor a warning. Skipped (77) where lintian is
# not installed; scripts/setup installs it with the packaging tools.
#   check_package.sh SOURCE OUT
set -euo pipefail
source_dir="$1"
out="$2"
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: the package is not checked (scripts/setup package installs it)"
  exit 77
fi
for tool in dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null || { echo "lintian is installed but $tool is not (scripts/setup package)"; exit 1; }
done
"$source_dir/scripts/package" "$out" >"$out.log" 2>&1 || {
  tail -n 60 "$out.log"
  exit 1
}
cat "$out/lintian.txt"
ls "$out"/trovell_*.deb "$out"/trovell-dbgsym_*.deb

# The programs are stripped (their symbols are in the -dbgsym package) and
# hardened: position independent, bound now, fortified.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$(ls "$out"/trovell_*.deb)" "$work/deb"
dpkg-deb -x "$(ls "$out"/trovell-dbgsym_*.deb)" "$work/dbgsym"
for program in trovell trovell-cli; do
  binary="$work/deb/usr/bin/$program"
  # (Whole outputs are read before grep, which may stop reading early.)
  kind="$(file "$binary")"
  grep -q 'pie executable.*, stripped' <<<"$kind" || { echo "$program is not a stripped PIE"; exit 1; }
  dynamic="$(readelf -d "$binary")"
  grep -q 'BIND_NOW' <<<"$dynamic" || { echo "$program is not bound now"; exit 1; }
  id="$(readelf -n "$binary" | sed -n 's/.*Build ID: //p')"
  [ -f "$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
    { echo "the -dbgsym package lacks the symbols of $program"; exit 1; }
done
symbols="$(readelf -W --dyn-syms "$work/deb/usr/bin/trovell-cli")"
grep -q '_chk@' <<<"$symbols" ||
  { echo "trovell-cli calls no fortified function"; exit 1; }
echo "the package is lintian-clean, stripped and hardened, with its -dbgsym"
