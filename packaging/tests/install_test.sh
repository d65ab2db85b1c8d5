#!/bin/sh
# Installs the build into a temporary prefix, as a package build does, and runs the installed
# talmiro-cli from there: exactly the expected files are installed, the programs find every
# library they need outside the build tree, and talmiro-cli tells the project's version.
# Usage: install_test.sh CMAKE BUILD-DIR VERSION INSTALLED-FILE...
set -eu
cmake=$1 build=$2 version=$3
shift 3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
found=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  printf 'installed:\n%s\nexpected:\n%s\n' "$found" "$expected" >&2
  exit 1
fi

for program in "$prefix"/bin/*; do
  if ldd "$program" | grep -q 'not found'; then
    ldd "$program" >&2
    exit 1
  fi
done

got=$("$prefix/bin/talmiro-cli" --version)
if [ "$got" != "talmiro-cli $version" ]; then
  echo "talmiro-cli --version: '$got', expected 'talmiro-cli $version'" >&2
  exit 1
fi

# The menu entry starts the installed program and shows the installed icon.
entry=$prefix/share/applications/talmiro.desktop
if [ -f "$entry" ]; then
  grep -qx 'Exec=talmiro' "$entry" && [ -x "$prefix/bin/talmiro" ] || { echo "Exec= names no installed program" >&2; exit 1; }
  grep -qx 'Icon=talmiro' "$entry" && [ -f "$prefix/share/icons/hicolor/scalable/apps/talmiro.svg" ] ||
    { echo "Icon= names no installed icon" >&2; exit 1; }
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
fi
echo "installed and ran talmiro-cli $version from $prefix"
