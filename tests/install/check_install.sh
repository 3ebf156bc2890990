#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR, under its prefix, and checks the tree a
# Linux desktop expects: both programs, the help pages, the icons in the
# freedesktop sizes, a valid desktop entry and its launcher.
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
need libexec/trovell/trovell-start
need share/trovell/HELP/index.html
need share/trovell/HELP/help.css
need share/applications/trovell.desktop
for size in 16 22 24 32 48 64 128 256; do
  need "share/icons/hicolor/${size}x${size}/apps/trovell.png"
done
[ "$fail" = 0 ] || exit 1

# Every page and picture the source tree has is installed, in its subfolder.
help_source="$(cd "$(dirname "$0")/../../res/help" && pwd)"
while IFS= read -r file; do
  need "share/trovell/HELP/${file#"$help_source"/}"
done < <(find "$help_source" -type f)
[ "$fail" = 0 ] || exit 1

desktop="$root/share/applications/trovell.desktop"
desktop-file-validate "$desktop"
grep -q '^Name\[ja\]=' "$desktop" || { echo "no Japanese name"; exit 1; }
grep -q '^Comment\[ja\]=' "$desktop" || { echo "no Japanese comment"; exit 1; }
grep -qx "Exec=$prefix/libexec/trovell/trovell-start" "$desktop" \
  || { echo "the desktop entry does not start the launcher"; exit 1; }
[ -x "$root/libexec/trovell/trovell-start" ] || { echo "launcher not executable"; exit 1; }
grep -q "exec \"$prefix/bin/trovell\"" "$root/libexec/trovell/trovell-start" \
  || { echo "the launcher does not start the installed program"; exit 1; }

# The icons are real pictures of their size.
file "$root/share/icons/hicolor/48x48/apps/trovell.png" | grep -q '48 x 48' \
  || { echo "the 48 x 48 icon is not 48 x 48"; exit 1; }

# The launcher makes the user's folder and starts the program in it.
home="$dest/home"
mkdir -p "$home"
sed "s|exec \"$prefix/bin/trovell\"|exec pwd|" "$root/libexec/trovell/trovell-start" > "$dest/start"
started_in="$(HOME="$home" sh "$dest/start")"
[ "$started_in" = "$home/Trovell" ] || { echo "launcher started in '$started_in'"; exit 1; }
echo "installed tree complete"
