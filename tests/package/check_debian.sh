#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packaging and the licence, checked without building anything:
# the extended description fits in 80 columns, the changelog's version is the
# project's, debian/copyright is machine-readable with a text for every licence
# it names, the package builds on every library scripts/setup installs for the
# build, and every source file carries its SPDX licence line.
#   check_debian.sh SOURCE VERSION
set -euo pipefail
cd "$1"
version="$2"
fail=0
problem() {
  echo "$*"
  fail=1
}

# The extended description: the lines after "Description:" up to the next field.
while IFS= read -r line; do
  [ "${#line}" -le 80 ] || problem "debian/control: description line over 80 columns: $line"
done < <(sed -n '/^Description:/,/^[A-Za-z-]*:/{/^ /p}' debian/control)

changelog_version="$(dpkg-parsechangelog -l debian/changelog -S Version)"
[ "${changelog_version%%-*}" = "$version" ] ||
  problem "debian/changelog is at $changelog_version, the project at $version"

head -n 1 debian/copyright |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  problem "debian/copyright is not in the machine-readable format"
while IFS= read -r name; do
  grep -qx "License: $name" debian/copyright || problem "debian/copyright has no text of $name"
done < <(sed -n '/^Files:/,/^$/s/^License: //p' debian/copyright | sort -u)
grep -q 'GNU GENERAL PUBLIC LICENSE' LICENSE && grep -q 'Version 3, 29 June 2007' LICENSE ||
  problem "LICENSE is not the GPL version 3"

# Every development package the program is built with is a build dependency.
build_depends="$(sed -n '/^Build-Depends:/,/^[A-Za-z-]*:/p' debian/control | sed '$d')"
for p in $(sed -n '/^run=(/,/^)/p' scripts/setup | sed '1d;$d'); do
  case "$p" in
  *-dev | cmake | pkg-config | qt6-base-dev-tools)
    grep -qw -- "$p" <<<"$build_depends" || problem "debian/control: $p is not in Build-Depends"
    ;;
  esac
done

# The licence line of every source file, after a #! line when there is one.
while IFS= read -r file; do
  head -n 3 "$file" | grep -q 'SPDX-License-Identifier: ' ||
    problem "$file: no SPDX-License-Identifier line at its top"
done < <(find src tests tools bench fuzz scripts cmake res/man res/completion debian/rules \
  CMakeLists.txt .ci -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
  -o -name '*.in' -o -path 'scripts/*' -o -path '.ci/*' -o -path 'res/completion/*' \
  -o -name rules \) | sort)

[ "$fail" = 0 ] && echo "debian/ and the licence lines are in order"
exit "$fail"
