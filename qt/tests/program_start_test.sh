#!/usr/bin/env bash
# Starts the real program under a virtual X server, waits for its main window "Talmiro",
# checks its size, presses "Exit" and checks that the program ends by itself; first, that a
# wrong option is refused before any window opens. Usage: program_start_test.sh TALMIRO
set -euo pipefail
program=$1

. "$(dirname "$(realpath "$0")")/program_driving.sh"
under_xvfb "$0" "$@"

unset QT_QPA_PLATFORM
work=$(mktemp -d)
pid=
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

# A wrong option is told on standard error, and the program ends with status 2 at once.
"$program" --exchange "serial serial" >"$work/out" 2>"$work/err" && status=0 || status=$?
if [ "$status" -ne 2 ] || [ -s "$work/out" ] || ! grep -q '^talmiro: --exchange' "$work/err"; then
  echo "FAIL: talmiro --exchange \"serial serial\" ended with status $status and said: $(cat "$work/err")"
  exit 1
fi

# A layout whose first field is plain is the next argument's value, as talmiro-cli takes it.
"$program" --exchange "- -" --version >"$work/out" 2>"$work/err" && status=0 || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^talmiro ' "$work/out"; then
  echo "FAIL: talmiro --exchange \"- -\" --version ended with status $status and said: $(cat "$work/err")"
  exit 1
fi

"$program" &
pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Talmiro$' | head -n1) || {
  echo "FAIL: the main window \"Talmiro\" did not appear"
  exit 1
}
# Without a window manager the window is placed exactly where the program put it: a menu
# bar above the client area of 584 by 216, the 196 of the controls and the settings line.
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "main window at $X,$Y, $WIDTH by $HEIGHT"
menu_bar=$((HEIGHT - 216))
if [ "$WIDTH" -ne 584 ] || [ "$menu_bar" -lt 16 ] || [ "$menu_bar" -gt 40 ]; then
  echo "FAIL: the main window is $WIDTH by $HEIGHT, not 584 by 216 below a menu bar"
  exit 1
fi

# "Exit" sits at 488, 128 (73 by 25) in the main window's client area.
xdotool mousemove --window "$window" 524 $((140 + menu_bar)) click 1

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program is still running after \"Exit\""
  exit 1
fi
wait "$pid" && status=0 || status=$?
echo "the program ended with status $status"
[ "$status" -eq 0 ]
