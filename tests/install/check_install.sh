#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a temporary DESTDIR, under its prefix, and checks the tree a
# Linux desktop expects: both programs, the help pages, the icons in the
# freedesktop sizes and as SVG, a valid desktop entry and AppStream metainfo,
# the manual pages and the bash completion.
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
DESTDIR="$dest" cmake --install "$build" >/dev/null
root="$dest$prefix"
fail=0
need() {
  if [ ! -e "$root/$1" ]; then
    echo "missing from the installed tree: $1"
    fail=1
  fi
}

need bin/trovell
need bin/trovell-cli
id=org.trovell.Trovell
need share/trovell/HELP/index.html
need share/trovell/HELP/help.css
need share/applications/$id.desktop
need share/metainfo/$id.metainfo.xml
need share/icons/hicolor/scalable/apps/$id.svg
for size in 16 22 24 32 48 64 128 256; do
  need "share/icons/hicolor/${size}x${size}/apps/$id.png"
done
need share/man/man1/trovell.1
need share/man/man1/trovell-cli.1
need share/bash-completion/completions/trovell-cli
[ "$fail" = 0 ] || exit 1

# Every page and picture the source tree has is installed, in its subfolder.
help_source="$(cd "$(dirname "$0")/../../res/help" && pwd)"
while IFS= read -r file; do
  need "share/trovell/HELP/${file#"$help_source"/}"
done < <(find "$help_source" -type f)
[ "$fail" = 0 ] || exit 1

desktop="$root/share/applications/$id.desktop"
desktop-file-validate "$desktop"
grep -qx 'Name\[ja\]=トロベル' "$desktop" || { echo "the Japanese name is not トロベル"; exit 1; }
grep -q '^GenericName\[ja\]=.*座席・チケット管理' "$desktop" \
  || { echo "the Japanese generic name lacks 座席・チケット管理"; exit 1; }
grep -q '^Comment\[ja\]=' "$desktop" || { echo "no Japanese comment"; exit 1; }
grep -qx "Exec=$prefix/bin/trovell" "$desktop" \
  || { echo "the desktop entry does not start the installed program"; exit 1; }
grep -qx "Icon=$id" "$desktop" || { echo "the desktop entry names another icon"; exit 1; }

appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$root/share/metainfo/$id.metainfo.xml" || { echo "the metainfo names another desktop entry"; exit 1; }

# The icons are real pictures of their size, the scalable one an SVG drawing.
file "$root/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' \
  || { echo "the 48 x 48 icon is not 48 x 48"; exit 1; }
svg="$root/share/icons/hicolor/scalable/apps/$id.svg"
grep -q '<svg' "$svg" && grep -q 'viewBox="0 0 32 32"' "$svg" \
  || { echo "the scalable icon is not an SVG of the icon's grid"; exit 1; }
grep -q '<path' "$svg" || { echo "the scalable icon draws nothing"; exit 1; }

# The manual pages format without a warning (as lintian checks them) and hold
# the programs' usage.
for page in trovell trovell-cli; do
  file="$root/share/man/man1/$page.1"
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
done
grep -q '^使い方: trovell\\-cli set FILE' "$root/share/man/man1/trovell-cli.1" \
  || { echo "trovell-cli.1 lacks the usage of set"; exit 1; }
grep -q 'TROVELL_HOME' "$root/share/man/man1/trovell.1" || { echo "trovell.1 lacks TROVELL_HOME"; exit 1; }
echo "installed tree complete"
