#!/usr/bin/env bash
# Works the real Qt program through one list run (or the run of one call), as a committee
# member does: starts it in the directory of the logs, takes that directory with "Browse" and
# "Select", chooses the call-sign list in the "Open" dialog, presses "Start", waits for the
# closing message and answers it, and ends the program with "Exit". Prints the seconds from
# "Start" to the closing message.
#
# Usage: drive_list_run.sh [--choose-output DIR] TALMIRO LOGS LIST [OPTION...]
#        drive_list_run.sh [--choose-output DIR] --call CALL TALMIRO LOGS [OPTION...]
# With --choose-output, the folder DIR is first chosen for the check logs with File > Output
# folder... (Ctrl+O), typed into the folder dialog. With --call, the run is that of one call,
# typed into the call-sign field in place of a list, and the viewer that shows its check log
# after the closing message is closed with Esc. The options after LIST (or LOGS) go to the
# program as
# it starts (--output DIR, --exchange WORDS). Needs an X display without a window manager (the
# windows sit where the program puts them) and xdotool. The check logs land in LOGS/TALMIRO
# unless a folder is chosen; exits 1 when a step fails.
set -euo pipefail
output= call=
while [ "${1:-}" = --choose-output ] || [ "${1:-}" = --call ]; do
  case "$1" in
    --choose-output) output=$2 ;;
    --call) call=$2 ;;
  esac
  shift 2
done
program=$(realpath "$1")
logs=$(realpath "$2")
shift 2
if [ -z "$call" ]; then
  list=$(realpath "$1")
  shift
fi

pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; true' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Waits up to $2 seconds (20 unless told) for a visible window of caption $1; prints its id.
window() {
  local deadline=$((SECONDS + ${2:-20})) found
  while [ "$SECONDS" -le "$deadline" ]; do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$found" ] && echo "$found" && return 0
    sleep 0.02
  done
  return 1
}
# Waits until a window of this caption is no longer shown.
vanishes() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}
cd "$logs"
unset QT_QPA_PLATFORM
"$program" "$@" &
pid=$!
main=$(window Talmiro) || fail "the main window \"Talmiro\" did not appear"
# The menu bar stands above the client area of the controls (196) and the settings line (20)
# (a build without them has neither);
# the controls' places below count from the client area's top.
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_bar=$((HEIGHT > 216 ? HEIGHT - 216 : 0))
click() {
  xdotool mousemove --window "$1" "$2" "$(($3 + ${4:-0}))" click 1
}

if [ -n "$output" ]; then
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+o
  folder=$(window 'Output folder') || fail "Ctrl+O shows no \"Output folder\" dialog"
  xdotool windowfocus --sync "$folder"
  xdotool type --delay 5 "$output"
  xdotool key Return
  vanishes 'Output folder' || fail "Enter did not close the \"Output folder\" dialog"
  sleep 0.5
fi

# "Browse" for the directory (488, 24, 73 by 25) opens the directory window on the working
# directory; its "Select" (240, 296, 97 by 28) hands it over.
click "$main" 524 36 "$menu_bar"
directory=$(window 'Directory selection') || fail "no \"Directory selection\" window"
click "$directory" 288 310
vanishes 'Directory selection' || fail "\"Select\" did not hide the directory window"

if [ -n "$call" ]; then
  # The call-sign field (16, 24, 137 by 28).
  click "$main" 84 38 "$menu_bar"
  xdotool type --delay 5 "$call"
else
  # "Browse" for the list (488, 64, 75 by 25): the file's full name typed into the dialog.
  click "$main" 525 76 "$menu_bar"
  open=$(window Open) || fail "no \"Open\" dialog"
  xdotool windowfocus --sync "$open"
  xdotool type --delay 5 "$list"
  xdotool key Return
  vanishes Open || fail "Enter did not close the \"Open\" dialog"
  # The main window takes clicks again once the dialog's modal loop is over.
  sleep 0.5
fi

# "Start" (392, 96, 73 by 57); the closing message is the box captioned "Information".
started=$(date +%s.%N)
click "$main" 428 124 "$menu_bar"
# A click that came while the window was still blocked by the dialog just closed is lost: Start
# is clicked once more when no closing message came in 20 s. A run under way begins nothing on
# a second Start, so a window that still shows none then hangs in its run.
if ! box=$(window Information 20); then
  echo "drive_list_run.sh: no closing message 20 s after Start; Start clicked again" >&2
  click "$main" 428 124 "$menu_bar"
  box=$(window Information 7200) || fail "no closing message"
fi
ended=$(date +%s.%N)
xdotool windowfocus --sync "$box"
xdotool key Return
vanishes Information || fail "Enter did not close the closing message"
if [ -n "$call" ]; then
  # The viewer is captioned with its check log's path, in capitals.
  viewer=$(window '.*\.CBR') || fail "the viewer did not show the check log"
  xdotool windowfocus --sync "$viewer"
  xdotool key Escape
  vanishes '.*\.CBR' || fail "Esc did not close the viewer"
fi

# "Exit" (488, 128, 73 by 25) ends the program.
click "$main" 524 140 "$menu_bar"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after \"Exit\""
wait "$pid" || fail "the program ended with status $?"
pid=
echo "$ended - $started" | bc -l | sed 's/^\./0./'
