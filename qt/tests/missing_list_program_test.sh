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
pid=
wm=
. "$(dirname "$(realpath "$0")")/program_driving.sh"
under_xvfb "$0" "$@"

work=$(mktemp -d)
trap 'kill "$pid" "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT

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

start_window_manager
cd "$work/logs"
start_in_current_directory "$program"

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
ends_well
echo "PASS: the missing stations' list, saved and run from the windows, equals talmiro-cli's"
