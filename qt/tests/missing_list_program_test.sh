#!/usr/bin/env bash
# Works the real program under a virtual X server as a committee member who rebuilds the logs
# nobody sent: the directory chosen, "Missing logs..." from the Contest menu, "Use as list"
# with the list saved through the save dialog, then Start. The saved list and every check
# log must be byte for byte what talmiro-cli writes for the same logs (--missing
# --write-list, then --list). Usage: missing_list_program_test.sh TALMIRO TALMIRO_CLI LOGS
set -euo pipefail
program=$1
cli=$2
examples=$3

if [ -z "${TALMIRO_UNDER_XVFB:-}" ]; then
  for tool in xvfb-run xauth xdotool openbox; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (Debian packages xvfb, xauth, xdotool, openbox; see scripts/setup)"
      exit 77
    fi
  done
  TALMIRO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

unset QT_QPA_PLATFORM
work=$(mktemp -d)
pid=
wm=
trap 'kill "$pid" "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Prints the id of the visible window whose caption is $1, waiting up to 20 s.
window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for window $1 to take the keys, activating it as a click would after 2 s.
takes_keys() {
  for i in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    [ "$i" -eq 20 ] && xdotool windowactivate "$1" 2>/dev/null
    sleep 0.1
  done
  return 1
}

# Succeeds once window $1 is hidden or gone, within 10 s.
vanishes() {
  for _ in $(seq 100); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  return 1
}

# The logs twice: one copy for the program, one for talmiro-cli. Two more stations' logs join
# the example logs, so that besides QX1AB, whom all name, QX7GH and QX8JK sent no log.
cp -r "$examples" "$work/logs"
chmod -R u+w "$work"
for call in QX6AA QX6BB; do
  printf '%s\r\n' "START-OF-LOG: 3.0" "CALLSIGN: $call" \
    "QSO: 14000 CW 2006-03-12 0900 $call 599 001 QX7GH 599 010" \
    "QSO: 14000 CW 2006-03-12 0901 $call 599 002 QX8JK 599 011" \
    "QSO: 7000 CW 2006-03-12 0902 $call 599 003 QX8JK 599 012" \
    "END-OF-LOG:" >"$work/logs/$call.log"
done
cp -r "$work/logs" "$work/cli"
"$cli" --dir "$work/cli" --missing --write-list "$work/cli-missing.txt" >"$work/cli.out"
[ -s "$work/cli-missing.txt" ] || fail "talmiro-cli --missing finds nobody in $examples"
"$cli" --dir "$work/cli" --list "$work/cli-missing.txt" >>"$work/cli.out"

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$work/logs"
"$program" &
pid=$!

main=$(window Talmiro) || fail "the main window \"Talmiro\" did not appear"
# The controls lie below the menu bar: the window's height less the 216 of its client area.
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_bar=$((HEIGHT - 216))
xdotool mousemove --window "$main" 524 $((36 + menu_bar)) click 1 # "Browse" for the directory
directory=$(window "Directory selection") || fail "no \"Directory selection\" window"
xdotool mousemove --window "$directory" 288 310 click 1 # "Select"
vanishes "$directory" || fail "Select does not hide the directory window"

takes_keys "$main" || fail "the main window does not take the keys"
xdotool key ctrl+m # Contest, Missing logs...
missing=$(window "Missing logs") || fail "Ctrl+M opened no \"Missing logs\" window"
takes_keys "$missing" || fail "the missing-log window does not take the keys"
sleep 0.5
xdotool key alt+u # "Use as list": the list is not saved yet, so the save dialog comes first
dialog=$(window "Save As") || fail "\"Use as list\" opened no \"Save As\" dialog"
takes_keys "$dialog" || fail "the save dialog does not take the keys"
xdotool key ctrl+a
xdotool type --delay 10 "$work/missing.txt"
xdotool key Return
vanishes "$dialog" || fail "Enter does not close the save dialog"
vanishes "$missing" || fail "\"Use as list\" does not hide the missing-log window"
for _ in $(seq 50); do [ -f "$work/missing.txt" ] && break; sleep 0.1; done
cmp -s "$work/missing.txt" "$work/cli-missing.txt" ||
  fail "the saved list differs from talmiro-cli's: $(od -c "$work/missing.txt" | head -n 3)"

# Start has the focus in the main window: Space presses it.
takes_keys "$main" || fail "the main window does not take the keys again"
xdotool key space
box=$(window Information) || fail "the list run ended with no \"Information\" box"
takes_keys "$box" || fail "the closing box does not take the keys"
xdotool key Return
vanishes "$box" || fail "Enter does not close the closing box"

expected=$(cd "$work/cli/TALMIRO" && ls)
written=$(cd "$work/logs/TALMIRO" 2>/dev/null && ls)
[ "$written" = "$expected" ] || fail "TALMIRO holds '$written', not '$expected' as talmiro-cli's"
for log in $expected; do
  cmp -s "$work/logs/TALMIRO/$log" "$work/cli/TALMIRO/$log" || fail "$log differs from talmiro-cli's"
  echo "$log: as talmiro-cli writes it"
done

xdotool mousemove --window "$main" 524 $((140 + menu_bar)) click 1 # "Exit"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program is still running after \"Exit\""
wait "$pid" && status=0 || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: the missing stations' list, saved and run from the windows, equals talmiro-cli's"
