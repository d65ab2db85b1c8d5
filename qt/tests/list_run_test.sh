#!/usr/bin/env bash
# The real Qt program under a virtual X server does one list run, from one scan of the logs,
# and writes each check log byte for byte as talmiro-cli --list writes it from the same logs
# and list; the list has a line with a blank after the call in lower case, read as
# talmiro-cli reads it, and a call nobody logged. Usage: list_run_test.sh TALMIRO TALMIRO-CLI LOGS
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
examples=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

if [ -z "${TALMIRO_UNDER_XVFB:-}" ]; then
  for tool in xvfb-run xauth xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (Debian packages xvfb, xauth, xdotool; see scripts/setup)"
      exit 77
    fi
  done
  TALMIRO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" "$cli" "$examples"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples" "$work/window"
cp -r "$examples" "$work/cli"
chmod -R u+w "$work"
printf 'QX1AB\r\nqx2cd \r\nQX9ZZ\r\n' >"$work/calls.txt"

"$cli" --dir "$work/cli" --list "$work/calls.txt" >/dev/null
"$here/drive_list_run.sh" "$program" "$work/window" "$work/calls.txt" >/dev/null

written=$(cd "$work/window/TALMIRO" && ls | tr '\n' ' ')
expected=$(cd "$work/cli/TALMIRO" && ls | tr '\n' ' ')
if [ "$written" != "$expected" ] || [ "$written" != "qx1ab.cbr qx2cd.cbr " ]; then
  echo "FAIL: the window wrote '$written', talmiro-cli '$expected'"
  exit 1
fi
for log in $written; do
  if ! cmp "$work/window/TALMIRO/$log" "$work/cli/TALMIRO/$log"; then
    echo "FAIL: $log differs from the one talmiro-cli writes"
    exit 1
  fi
done
echo "the list run wrote $written as talmiro-cli does"
