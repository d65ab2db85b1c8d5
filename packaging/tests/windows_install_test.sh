#!/usr/bin/env bash
# Makes the Windows packages of a cross build with cpack and uses them as a committee member
# would, under Wine, in a Windows installation of its own that is thrown away afterwards:
#   - the zip holds exactly the programs, README.txt (the README with CR LF line ends) and the
#     licence when the project has one, in one folder; the programs carry their resources;
#   - the installer installs silently into a folder with a blank in its name, where exactly
#     the same files and the uninstaller are; the installed talmiro-cli tells the project's
#     version; the Start menu has its entries and Windows lists the program;
#   - the Start-menu entry starts the desktop program in the user's Documents folder, and the
#     installation folder is remembered in the registry;
#   - installing again over it keeps all that; installing again with no folder given goes
#     into the remembered one; installing into another folder leaves nothing of the older
#     installation behind, its uninstaller included;
#   - the uninstaller, run silently, removes every installed file, the folder, the Start-menu
#     entries and the listing.
# The desktop program talmiro.exe is expected when the build made it. The packages are left in
# BUILD-DIR/packages. Non-zero on any failure.
# Usage: packaging/tests/windows_install_test.sh BUILD-DIR
set -Eeuo pipefail
trap 'echo "Windows packages: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
[ $# -eq 1 ] || { echo "usage: $0 BUILD-DIR" >&2; exit 2; }
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)

failures=0
fail() {
  echo "Windows packages: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "Windows packages: $*" >&2
  exit 1
}
for tool in cpack unzip wrestool icotool strings wine wineboot wineserver winepath; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/test-windows installs it)"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null) ||
  true
[ -n "$version" ] || die "$build is no configured build directory"

# What both packages hold, the programs first.
programs=(talmiro-cli.exe)
[ -f "$build/bin/talmiro.exe" ] && programs=(talmiro.exe "${programs[@]}")
files=("${programs[@]}" README.txt)
for name in LICENSE LICENSE.txt LICENSE.md COPYING COPYING.txt; do
  if [ -f "$root/$name" ]; then
    files+=(LICENSE.txt)
    break
  fi
done
sorted() { printf '%s\n' "$@" | LC_ALL=C sort; }

scratch=$(mktemp -d)
prefix=""
cleanup() {
  if [ -n "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The packages, made afresh.
packages=$build/packages
zip=$packages/talmiro-$version-win64.zip
setup=$packages/talmiro-$version-setup.exe
rm -f "$zip" "$setup"
for generator in ZIP NSIS; do
  cpack --config "$build/CPackConfig.cmake" -G "$generator" -B "$packages" >"$scratch/cpack.log" 2>&1 ||
    die "cpack -G $generator failed:
$(cat "$scratch/cpack.log")"
done
[ -f "$zip" ] || die "cpack made no $zip"
[ -f "$setup" ] || die "cpack made no $setup"

# The zip: one folder, exactly the files.
top=talmiro-$version-win64
expected=$(sorted "${files[@]/#/$top/}")
found=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "the zip holds
$found
expected
$expected"
unzip -q "$zip" -d "$scratch/zip"
readme=$scratch/zip/$top/README.txt
if [ -f "$readme" ]; then
  sed 's/\r$//' "$readme" | cmp -s - "$root/README.md" || fail "README.txt is not the README"
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] ||
    fail "README.txt has lines that do not end in CR LF"
fi

# Every program's version as Explorer shows it; the desktop program's icon and manifest.
# Prints the value of the version resource's field $2 in program $1.
version_field() {
  wrestool -x --raw --type=16 "$1" | strings -el | awk -v key="$2" 'found == 1 { print; found = 2 } $0 == key && !found { found = 1 }'
}
for program in "${programs[@]}"; do
  exe=$scratch/zip/$top/$program
  [ -f "$exe" ] || continue
  for field in "CompanyName Talmiro" "ProductName Talmiro" "FileVersion $version" \
    "ProductVersion $version" "OriginalFilename $program"; do
    key=${field%% *} want=${field#* }
    got=$(version_field "$exe" "$key")
    [ "$got" = "$want" ] || fail "$program: version resource $key is '$got', not '$want'"
  done
done
if [ -f "$scratch/zip/$top/talmiro.exe" ]; then
  exe=$scratch/zip/$top/talmiro.exe
  wrestool -x --type=14 --name=1 "$exe" >"$scratch/talmiro.ico" 2>/dev/null || true
  sizes=$(icotool -l "$scratch/talmiro.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' |
    tr '\n' ' ')
  [ "$sizes" = "16 32 48 256 " ] || fail "talmiro.exe: icon 1 has the sizes '$sizes', not 16 32 48 256"
  wrestool -x --raw --type=24 --name=1 "$exe" 2>/dev/null | grep 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' >/dev/null ||
    fail "talmiro.exe: no manifest 1 asking for the common controls 6"
fi

# A Windows installation of its own, as scripts/test-windows sets one up; shortcuts stay inside
# it (no menu entries for this machine's desktop).
prefix=$(mktemp -d)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64 LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
wineboot --init >/dev/null 2>&1 || die "wineboot could not set up Wine in $prefix"

folder='C:\Talmiro Test'
installed=$prefix/drive_c/Talmiro\ Test
menu=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Talmiro
listing='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Talmiro'

# The installer takes its folder from /D= only when nothing quotes it, and Wine quotes every
# argument with a blank: a batch file hands over the command line as written. Installs into
# $folder, or with "proposed" where the installer proposes.
install() {
  local into=" /D=$folder"
  [ "${1-}" != proposed ] || into=""
  printf '@"%s" /S%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$(winepath -w "$setup")" "$into" \
    >"$scratch/install.bat"
  local status=0
  wine cmd /c "$(winepath -w "$scratch/install.bat")" >"$scratch/install.log" 2>&1 </dev/null ||
    status=$?
  [ "$status" -eq 0 ] || die "the installer ended with status $status: $(cat "$scratch/install.log")"
}
# Prints what Windows' list of installed programs holds in field $1 for Talmiro; nothing when
# it does not list Talmiro.
listed() {
  { wine reg query "$listing" /v "$1" 2>/dev/null </dev/null || true; } | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"
}
# Checks the installation after installer run $1.
check_installed() {
  local run=$1
  [ -d "$installed" ] || die "$run: nothing in $folder"
  local found
  found=$(cd "$installed" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$(sorted "${files[@]}" Uninstall.exe)" ] || fail "$run: $folder holds
$found"
  local got
  got=$(wine "$folder\\talmiro-cli.exe" --version 2>"$scratch/err" </dev/null | tr -d '\r') ||
    fail "$run: the installed talmiro-cli.exe failed: $(cat "$scratch/err")"
  [ "$got" = "talmiro-cli $version" ] ||
    fail "$run: the installed talmiro-cli.exe --version printed '$got', not 'talmiro-cli $version'"
  [ -f "$menu/Uninstall.lnk" ] || fail "$run: no Start-menu entry for the uninstaller in $menu"
  if [ -f "$installed/talmiro.exe" ]; then
    if [ -f "$menu/Talmiro.lnk" ]; then
      strings -a -el "$menu/Talmiro.lnk" | cat - <(strings -a "$menu/Talmiro.lnk") |
        grep -iF "$folder\\talmiro.exe" >/dev/null || fail "$run: the Start-menu entry Talmiro does not start $folder\\talmiro.exe"
      # Its folder to start in: the Documents of whoever starts it, not the program's folder.
      strings -a -el "$menu/Talmiro.lnk" | cat - <(strings -a "$menu/Talmiro.lnk") |
        grep -ixF '%USERPROFILE%\Documents' >/dev/null ||
        fail "$run: the Start-menu entry Talmiro does not start in the user's Documents: $(strings -a -el "$menu/Talmiro.lnk" | tr '\n' ' ')"
    else
      fail "$run: no Start-menu entry Talmiro in $menu"
    fi
  fi
  got=$({ wine reg query 'HKLM\Software\Talmiro\Talmiro' /ve 2>/dev/null </dev/null || true; } |
    tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
  [ "$got" = "$folder" ] || fail "$run: the registry remembers the folder '$got', not '$folder'"
  got=$(listed DisplayVersion)
  [ "$got" = "$version" ] || fail "$run: Windows lists Talmiro with the version '$got'"
  got=$(listed UninstallString)
  [ "$got" = "\"$folder\\Uninstall.exe\"" ] ||
    fail "$run: Windows would uninstall Talmiro with '$got', not '\"$folder\\Uninstall.exe\"'"
}

install
check_installed "installing"
# Again over it: the installer first runs the old uninstaller, silently, then installs anew.
install
check_installed "installing again"
# With no folder given, into the one it was installed in.
install proposed
check_installed "installing again where it was"
[ ! -e "$prefix/drive_c/Program Files/Talmiro" ] ||
  fail "installing again where it was: the installer went into Program Files\\Talmiro"
# Into another folder: nothing of the older installation stays, its uninstaller included.
older=$installed
folder='C:\Talmiro Moved'
installed=$prefix/drive_c/Talmiro\ Moved
install
check_installed "installing into another folder"
[ ! -e "$older" ] || fail "installing into another folder left the older one's folder holding
$(cd "$older" && find . ! -type d)"

# The uninstaller copies itself away, starts the copy and returns; the copy does the work.
wine "$folder\\Uninstall.exe" /S </dev/null >"$scratch/uninstall.log" 2>&1 ||
  die "the uninstaller failed: $(cat "$scratch/uninstall.log")"
for _ in $(seq 1 120); do
  [ -e "$installed" ] || break
  sleep 0.5
done
if [ -e "$installed" ]; then
  fail "uninstalling: after 60 seconds $folder still holds
$(cd "$installed" && find . ! -type d)"
fi
[ ! -e "$menu" ] || fail "uninstalling: the Start-menu folder $menu is left"
got=$(listed UninstallString)
[ -z "$got" ] || fail "uninstalling: Windows still lists Talmiro, to be uninstalled with '$got'"

[ "$failures" -eq 0 ] || exit 1
echo "Windows packages: $(basename "$zip") ($(stat -c %s "$zip") bytes) and $(basename "$setup")" \
  "($(stat -c %s "$setup") bytes) hold ${programs[*]}; installed, run and uninstalled under Wine" >&2
