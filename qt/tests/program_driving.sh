# What the tests that work the real program under a virtual X server share; sourced by them.
# They give up with a line beginning "FAIL:" and status 1.

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs the script $1 again with the arguments $2... under a virtual X server of its own,
# unless it runs under it already; ends with status 77 where xvfb-run, xauth, xdotool or
# openbox is missing.
under_xvfb() {
  if [ -n "${TALMIRO_UNDER_XVFB:-}" ]; then
    unset QT_QPA_PLATFORM
    return
  fi
  for tool in xvfb-run xauth xdotool openbox; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (Debian packages xvfb, xauth, xdotool, openbox; see scripts/setup)"
      exit 77
    fi
  done
  TALMIRO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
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
