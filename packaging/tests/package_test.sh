#!/bin/sh
# Builds the Debian package as `cpack -G DEB` does, into a temporary directory, and looks into
# it: the name and version, run-time dependencies on the C++ library (and Qt's widgets for the
# desktop program), exactly the installed files under /usr, a talmiro-cli that runs once
# unpacked, manual pages that render without a warning and name every option of the help, a
# changelog of this version, and no error from lintian. Exits 77 (skipped) where the Debian
# package tools are missing.
# Usage: package_test.sh CPACK BUILD-DIR VERSION DESKTOP(0|1) INSTALLED-FILE...
set -eu
cpack=$1 build=$2 version=$3 desktop=$4
shift 4
for tool in dpkg-deb dpkg-shlibdeps lintian man; do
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

# The manual pages render without a warning, and each program's names every option of its help
# (which neither program needs a display for).
man1=$out/root/usr/share/man/man1
for program in "$out"/root/usr/bin/*; do
  name=$(basename "$program")
  page=$man1/$name.1.gz
  [ -f "$page" ] || fail "$name has no manual page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name.1: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed 's/.\x08//g')
  for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$text" | grep -q -- "$option" || fail "$name(1) does not name $option"
  done
done

# The changelog's latest entry is this version.
doc=$out/root/usr/share/doc/talmiro
first=$(gzip -dc "$doc/changelog.gz" | head -n 1)
[ "$first" = "talmiro ($version) unstable; urgency=medium" ] || fail "changelog starts: $first"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"

# No lintian error; the rest of its report goes to the test's output. (It warns when run as
# root, as the tests are here.)
if ! report=$(lintian --fail-on error "$deb" 2>&1); then
  printf '%s\n' "$report" >&2
  fail "lintian found errors in $(basename "$deb")"
fi
report=$(printf '%s\n' "$report" | grep -v 'running with root privileges' || true)
[ -z "$report" ] || printf 'lintian:\n%s\n' "$report"
echo "$(basename "$deb"): Depends: $depends"
