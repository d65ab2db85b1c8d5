#!/usr/bin/env bash
# The real Qt program under a virtual X server does one list run, from one scan of the logs,
# and writes each check log byte for byte as talmiro-cli --list writes it from the same logs
# and list; the list has a line with a blank after the call in lower case, read as
# talmiro-cli reads it, and a call nobody logged. Then the same list run with the check logs
# going to another folder, given by talmiro --output and then chosen in the window's folder
# dialog, compared with talmiro-cli --output. Last, the run of one call, its search on threads
# side by side beside the window's, compared with talmiro-cli --call.
# Usage: list_run_test.sh TALMIRO TALMIRO-CLI LOGS
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
examples=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

. "$(dirname "$(realpath "$0")")/program_driving.sh"
under_xvfb "$0" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples" "$work/window"
cp -r "$examples" "$work/cli"
chmod -R u+w "$work"
printf 'QX1AB\r\nqx2cd \r\nQX9ZZ\r\n' >"$work/calls.txt"

# Fails unless the window's check logs in $1 are those of talmiro-cli in $2, byte for byte.
same_check_logs() {
  local written expected log
  written=$(cd "$1" && ls | tr '\n' ' ')
  expected=$(cd "$2" && ls | tr '\n' ' ')
  if [ "$written" != "$expected" ] || [ "$written" != "qx1ab.cbr qx2cd.cbr " ]; then
    echo "FAIL: the window wrote '$written' into $1, talmiro-cli '$expected'"
    exit 1
  fi
  for log in $written; do
    if ! cmp "$1/$log" "$2/$log"; then
      echo "FAIL: $1/$log differs from the one talmiro-cli writes"
      exit 1
    fi
  done
  echo "the list run wrote $written into $(basename "$1") as talmiro-cli does"
}

"$cli" --dir "$work/cli" --list "$work/calls.txt" >/dev/null
"$here/drive_list_run.sh" "$program" "$work/window" "$work/calls.txt" >/dev/null
same_check_logs "$work/window/TALMIRO" "$work/cli/TALMIRO"

# Another folder, made by the run; the logs' directory gets no TALMIRO.
cp -r "$examples" "$work/window-logs"
chmod -R u+w "$work/window-logs"
"$cli" --dir "$work/cli" --list "$work/calls.txt" --output "$work/cli-checks" >/dev/null
"$here/drive_list_run.sh" "$program" "$work/window-logs" "$work/calls.txt" \
  --output "$work/window-checks" >/dev/null
same_check_logs "$work/window-checks" "$work/cli-checks"
# The same folder chosen in the folder dialog, which must exist to be chosen there.
mkdir "$work/chosen-checks"
"$here/drive_list_run.sh" --choose-output "$work/chosen-checks" "$program" "$work/window-logs" \
  "$work/calls.txt" >/dev/null
same_check_logs "$work/chosen-checks" "$work/cli-checks"
if [ -e "$work/window-logs/TALMIRO" ]; then
  echo "FAIL: a run into another folder made TALMIRO too"
  exit 1
fi

# The run of one call that every log names.
cp -r "$examples" "$work/single-window"
cp -r "$examples" "$work/single-cli"
chmod -R u+w "$work"
"$cli" --dir "$work/single-cli" --call QX1AB >/dev/null 2>&1
"$here/drive_list_run.sh" --call QX1AB "$program" "$work/single-window" >/dev/null
written=$(cd "$work/single-window/TALMIRO" && ls | tr '\n' ' ')
if [ "$written" != "qx1ab.cbr " ] ||
  ! cmp "$work/single-window/TALMIRO/qx1ab.cbr" "$work/single-cli/TALMIRO/qx1ab.cbr"; then
  echo "FAIL: the run of one call wrote '$written', not talmiro-cli --call's qx1ab.cbr"
  exit 1
fi
echo "the run of one call wrote qx1ab.cbr as talmiro-cli --call does"
