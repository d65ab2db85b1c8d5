#!/usr/bin/env bash
# Works the real program under a virtual X server on a VHF contest, whose QSO lines carry a
# report, a serial and a locator on each side, while the program starts with the layout
# "rst serial": Start asks whether to run with the layout that fits the logs, and each answer
# does what it says (Cancel: nothing runs; No: the run reads the logs with "rst serial", as
# talmiro-cli does; Yes: with "rst serial -", as talmiro-cli --exchange "rst serial -"
# does). Then, with "rst serial" typed in Contest, Exchange layout..., Contest, Detect
# exchange layout (Ctrl+T) offers what talmiro-cli --detect-exchange prints, and the list run
# after Yes asks nothing and writes, byte for byte, the check logs of talmiro-cli --exchange
# with those words. The question and the detection's box say what talmiro-cli's warning and
# account of the logs say, as the mouse selects their text.
# Usage: exchange_program_test.sh TALMIRO TALMIRO_CLI
set -euo pipefail
program=$1
cli=$2
pid=
wm=
. "$(dirname "$(realpath "$0")")/program_driving.sh"
under_xvfb "$0" "$@"

work=$(mktemp -d)
trap 'kill "$pid" "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT

# Writes the log of station $1, who worked the stations $2...: on each side a report, a
# serial and a locator.
contest_log() {
  local call=$1 n=1 other
  shift
  {
    printf 'START-OF-LOG: 3.0\r\nCALLSIGN: %s\r\n' "$call"
    for other in "$@"; do
      printf 'QSO: 144000 PH 2006-03-12 09%02d %s 59 %03d KN12AB %s 59 %03d KN13CD\r\n' \
        "$n" "$call" "$n" "$other" $((n + 10))
      n=$((n + 1))
    done
    printf 'END-OF-LOG:\r\n'
  } >"$work/logs/$call.log"
}

# The logs for the program, and a copy for each of talmiro-cli's runs: with "rst serial",
# which finds nobody where the locators stand, and with the layout it detects.
mkdir "$work/logs"
contest_log QX1AB QX2CD QX3EF QX4GH
contest_log QX2CD QX1AB QX3EF QX9ZZ
contest_log QX3EF QX1AB QX2CD QX4GH QX9ZZ
printf 'QX1AB\r\nQX4GH\r\nQX9ZZ\r\n' >"$work/calls.txt"
cp -r "$work/logs" "$work/chosen"
cp -r "$work/logs" "$work/fitting"
detected=$("$cli" --dir "$work/logs" --detect-exchange 2>"$work/detected.err")
[ "$detected" = "rst serial -" ] || fail "talmiro-cli --detect-exchange gives '$detected'"
"$cli" --dir "$work/chosen" --list "$work/calls.txt" >/dev/null 2>"$work/chosen.err"
"$cli" --dir "$work/fitting" --list "$work/calls.txt" --exchange "$detected" >/dev/null
[ -f "$work/fitting/TALMIRO/qx1ab.cbr" ] || fail "talmiro-cli --exchange '$detected' wrote no qx1ab.cbr"

# Checks that the program's TALMIRO holds what talmiro-cli wrote into $1, file for file and
# byte for byte, then removes it for the next run.
same_as_cli() {
  local expected written log
  expected=$(cd "$work/$1" && ls TALMIRO 2>/dev/null || true)
  written=$(cd "$work/logs" && ls TALMIRO 2>/dev/null || true)
  [ "$written" = "$expected" ] || fail "TALMIRO holds '$written', not '$expected' as talmiro-cli's ($1)"
  for log in $expected; do
    cmp -s "$work/logs/TALMIRO/$log" "$work/$1/TALMIRO/$log" || fail "$log differs from talmiro-cli's ($1)"
  done
  rm -rf "$work/logs/TALMIRO"
}

# Clicks Start in the main window.
start() {
  xdotool mousemove --window "$main" 428 $((124 + menu_bar)) click 1
}

# Answers the box captioned $1 with the keys $2...
answer() {
  local caption=$1 box
  shift
  box=$(window "$caption") || fail "no \"$caption\" box"
  takes_keys "$box" || fail "the \"$caption\" box does not take the keys"
  xdotool key "$@"
  vanishes "$box" || fail "$* does not close the \"$caption\" box"
}

start_window_manager
cd "$work/logs"
start_in_current_directory "$program"
takes_keys "$main" || fail "the main window does not take the keys"
xdotool key ctrl+l # File, Call-sign list...
open=$(window Open) || fail "Ctrl+L opened no \"Open\" dialog"
takes_keys "$open" || fail "the \"Open\" dialog does not take the keys"
xdotool type --delay 10 "$work/calls.txt"
xdotool key Return
vanishes "$open" || fail "Enter does not close the \"Open\" dialog"
# The main window takes input again once the dialog's closing is through.
takes_keys "$main" || fail "the main window does not take the keys back from the \"Open\" dialog"
sleep 0.5

# The question in the words of talmiro-cli's warning and its account of the logs.
sentence=$(sed -n 's/^talmiro-cli: warning: \(.*\); --detect-exchange gives .*/\1/p' "$work/chosen.err")
[ -n "$sentence" ] || fail "talmiro-cli warns of no misread layout: $(cat "$work/chosen.err")"
question="$sentence: it would take another field for the received call.

$(cat "$work/detected.err")

Yes: run with the layout \"$detected\", which fits these logs.
No: run with \"rst serial\" all the same.
Cancel: go back."

# Cancel (Esc): back in the main window, nothing ran.
start
box_says "Exchange layout" "$question"
answer "Exchange layout" Escape
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null)" ] ||
  fail "a run began after Cancel"
[ ! -e "$work/logs/TALMIRO" ] || fail "Cancel left a TALMIRO: $(ls "$work/logs/TALMIRO")"
echo "Cancel: nothing ran"

# No: the run reads the logs with the layout chosen, and finds what talmiro-cli finds with it.
start
answer "Exchange layout" alt+n
answer Information Return
same_as_cli chosen
echo "No: the check logs of \"rst serial\", as talmiro-cli writes them"

# Yes: the run reads the logs with the layout that fits them.
start
answer "Exchange layout" alt+y
answer Information Return
same_as_cli fitting
echo "Yes: the check logs of \"$detected\", as talmiro-cli writes them"

# The layout typed back to the default, then detected from the logs.
takes_keys "$main" || fail "the main window does not take the keys"
xdotool key ctrl+e # Contest, Exchange layout...
typed=$(window "Exchange layout") || fail "Ctrl+E opened no \"Exchange layout\" box"
takes_keys "$typed" || fail "the \"Exchange layout\" box does not take the keys"
xdotool key ctrl+a
xdotool type --delay 10 "rst serial"
# The words typed are taken as they stand, with one Enter, though a common contest's choice
# begins with them.
xdotool key Return
vanishes "$typed" || fail "Enter does not close the \"Exchange layout\" box"
# "rst serial" is the layout again: Start asks once more, and Esc goes back.
start
answer "Exchange layout" Escape
takes_keys "$main" || fail "the main window does not take the keys"
xdotool key ctrl+t # Contest, Detect exchange layout
box_says "Exchange layout" "$(cat "$work/detected.err")

Use the exchange layout \"$detected\" for the next runs?"
answer "Exchange layout" alt+y

# The detected layout fits the logs: Start asks nothing and runs with it.
start
box=$(window "(Information|Exchange layout)") || fail "Start after the detection shows no box"
[ "$(xdotool getwindowname "$box")" = Information ] ||
  fail "Start asks about the layout that the detection chose"
answer Information Return
same_as_cli fitting
echo "Detected: \"$detected\" reaches the run, its check logs as talmiro-cli writes them"

takes_keys "$main" || fail "the main window does not take the keys"
xdotool key ctrl+q # File, Exit
ends_well
echo "PASS: the guard's three answers and the detected layout reach the runs as talmiro-cli's"
