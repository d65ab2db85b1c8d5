#!/bin/sh
# Builds the Debian package as `cpack -G DEB` does, into a temporary directory, and looks into
# it: the name and version, run-time dependencies on the C++ library (and Qt's widgets for the
# desktop program), exactly the installed files under /usr, and a talmiro-cli that runs once
# unpacked. Exits 77 (skipped) where the Debian package tools are missing.
# Usage: package_test.sh CPACK BUILD-DIR VERSION DESKTOP(0|1) INSTALLED-FILE...
set -eu
cpack=$1 build=$2 version=$3 desktop=$4
shift 4
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: no Debian package built" >&2; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
set -- "$out"/*.deb "$@"
deb=$1
shift
[ -f "$deb" ] || { echo "no package was built" >&2; exit 1; }

fail() { echo "$*" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = talmiro ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
needed="libc6 libstdc++6"
[ "$desktop" = 1 ] && needed="$needed libqt6core6 libqt6gui6 libqt6widgets6"
for package in $needed; do
  printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" ||
    fail "Depends: $depends -- lacks $package"
done

expected=$(printf './usr/%s\n' "$@" | LC_ALL=C sort)
found=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "package holds:
$found
expected:
$expected"

dpkg-deb -x "$deb" "$out/root"
[ "$("$out/root/usr/bin/talmiro-cli" --version)" = "talmiro-cli $version" ] || fail "unpacked talmiro-cli does not run"
echo "$(basename "$deb"): Depends: $depends"
