# What the tests that work the real program under a virtual X server share; sourced by them.
# They give up with a line beginning "FAIL:" and status 1.

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs the script $1 again with the arguments $2... on a virtual X server of its own, unless it
# runs on one already, and ends with its status; ends with status 77 where Xvfb, xdotool,
# xclip or openbox is missing. The server takes a display number that no other server holds,
# so that tests run side by side never meet on one display (as those of xvfb-run -a can, each
# taking the first number without a lock file and one of them losing its server).
under_xvfb() {
  if [ -n "${TALMIRO_UNDER_XVFB:-}" ]; then
    unset QT_QPA_PLATFORM
    return
  fi
  for tool in Xvfb xdotool xclip openbox; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (Debian packages xvfb, xdotool, xclip, openbox; see scripts/setup)"
      exit 77
    fi
  done
  local display_file status
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
  trap 'exit 1' INT TERM
  # The server writes its display number once it takes clients.
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || fail "Xvfb did not start"
  DISPLAY=:$(cat "$display_file") TALMIRO_UNDER_XVFB=1 "$@" && status=0 || status=$?
  exit "$status"
}

# Starts a window manager, whose id goes to wm: the program's windows take the keys only
# under one.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
}

# Prints the id of the visible window whose caption matches $1 whole, waiting up to 20 s.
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

# Prints what the mouse selects in window $1 when dragged from $2, $3 to $4, $5, as the X
# selection holds it; fails when nothing was selected.
selected() {
  local text
  printf '(nothing selected)' | xclip -selection primary -i >/dev/null 2>&1
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1 mousemove --window "$1" "$4" "$5" mouseup 1
  for _ in $(seq 10); do
    # The x keeps a line feed that ends the selection.
    text=$(timeout 2 xclip -o -selection primary 2>/dev/null && printf x)
    [ "$text" != "(nothing selected)x" ] && [ "$text" != x ] && printf '%s' "${text%x}" && return 0
    sleep 0.05
  done
  return 1
}

# Prints the text of message box $1, which the mouse can select: from a point of the text,
# found down the middle of the box, to its top left corner, and then from there to its bottom
# right corner.
box_text() {
  local WIDTH HEIGHT y before
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  for ((y = 4; y < HEIGHT / 2; y += 4)); do
    before=$(selected "$1" $((WIDTH / 2)) "$y" 0 0) || continue
    printf '%s' "$before"
    # A press in the selection would drag it: a click there ends it first. A press on the same
    # point soon after another would be a double click.
    sleep 0.5
    xdotool mousemove --window "$1" $((WIDTH / 2)) "$y" click 1
    sleep 0.5
    selected "$1" $((WIDTH / 2)) "$y" $((WIDTH - 1)) $((HEIGHT - 1))
    return 0
  done
  return 1
}

# Checks that the box captioned $1 says $2, and leaves it open.
box_says() {
  local box shown
  box=$(window "$1") || fail "no \"$1\" box"
  shown=$(box_text "$box") || fail "no text could be selected in the \"$1\" box"
  [ "$shown" = "$2" ] ||
    fail "the \"$1\" box says: $shown"$'\n'"not: $2"$'\n'"(differences: $(diff <(echo "$shown") <(echo "$2") | tr '\n' ' '))"
}

# Starts the program $1 in the current directory, waits for its main window, chooses the
# current directory in the directory window (Browse, Select) and sets main to the main
# window's id and menu_bar to the height of its menu bar.
start_in_current_directory() {
  "$1" &
  pid=$!
  main=$(window Talmiro) || fail "the main window \"Talmiro\" did not appear"
  # The controls lie below the menu bar: the window's height less the 216 of its client area.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  menu_bar=$((HEIGHT - 216))
  xdotool mousemove --window "$main" 524 $((36 + menu_bar)) click 1 # "Browse" for the directory
  local directory
  directory=$(window "Directory selection") || fail "no \"Directory selection\" window"
  xdotool mousemove --window "$directory" 288 310 click 1 # "Select"
  vanishes "$directory" || fail "Select does not hide the directory window"
}

# Checks that the program started by start_in_current_directory ends with status 0 within
# 10 s of what the caller did to end it.
ends_well() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program is still running after Exit"
  local status
  wait "$pid" && status=0 || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
