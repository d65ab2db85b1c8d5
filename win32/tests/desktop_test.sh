#!/usr/bin/env bash
# Works the real talmiro.exe under Wine on a virtual X server as a committee member would:
# clicks its buttons, types into its fields, answers its message boxes with Enter, and checks
# each window by its caption, the files the program writes and the text its fields hold.
#
# Usage: win32/tests/desktop_test.sh BUILD_DIR
# BUILD_DIR is a mingw-w64 build holding bin/talmiro.exe, bin/talmiro-cli.exe and the test
# program bin/hold_file.exe. Wine keeps its Windows installation for this test in
# BUILD_DIR/wine-desktop. Prints one line per step; exits 0 when every step passed, 1 when one
# failed, 77 when the tools it needs are missing.
#
# How the program is read without looking at pixels:
# - windows by their captions (xdotool search --name), the client size by xwininfo: Wine's
#   X window of a managed window is its client area, with the menu bar above it when the
#   window has one; the window manager draws the frame;
# - the kind of border by the Motif hints that Wine derives from the window's styles;
# - a message box's text by Wine's own trace of the boxes it opens (the msgbox debug
#   channel, one line per box, long texts cut after about 300 characters), a field's hover
#   hint by its trace of the tooltips it shows;
# - a field's or the viewer's text by selecting it with the keyboard and copying it with
#   Ctrl+C: Wine hands the Windows clipboard to the X clipboard, where xclip reads it.
# Keyboard input reaches Wine's windows only under a window manager, so openbox runs too.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(realpath "$1")
exe=$build/bin/talmiro.exe
cli=$build/bin/talmiro-cli.exe
holder=$build/bin/hold_file.exe

missing=()
for tool in wine wineserver Xvfb xdotool xwininfo xprop xclip openbox; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "desktop test skipped: missing ${missing[*]} (Debian: wine wine64 xvfb xdotool x11-utils xclip openbox)"
    exit 77
fi
for program in "$exe" "$cli" "$holder"; do
    if [ ! -f "$program" ]; then
        echo "desktop test: no $program; build it first" >&2
        exit 1
    fi
done

export WINEPREFIX=$build/wine-desktop WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8

# Short paths, so that the fields show them whole, not abbreviated.
scratch=$(mktemp -d /tmp/talmiro-desktop.XXXXXX)
pid=
wm=
xvfb=
watchdog=
cleanup() {
    [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    # Gone for good, so that the next run does not meet a server that is shutting down.
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A virtual X server of the test's own, which it ends with the rest: it writes its display
# number once it takes clients. Wine binds its desktop to the display it meets first, so
# every Wine program here runs on it, from the set-up on.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
    echo "desktop test: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=:$(cat "$scratch/display")
# A Wine server that an interrupted run left in this installation would keep its display.
timeout 20 wineserver -k 2>/dev/null
timeout 20 wineserver -w 2>/dev/null

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Setting up Wine in $WINEPREFIX (once)" >&2
    timeout 120 wineboot --init >/dev/null 2>&1
fi

# The logs the program works on, copies for talmiro-cli's check logs, the call-sign lists: the
# program's has lines that can name no check log on Windows (device names, in any case), which
# it skips, so that it writes what talmiro-cli writes for the list without them; the second
# line, a call in lower case with a blank after it, is read as talmiro-cli reads it.
logs=$scratch/logs
cp -r "$(dirname "$0")/../../examples/logs" "$logs"
cp -r "$logs" "$scratch/single"
cp -r "$logs" "$scratch/batch"
cp -r "$logs" "$scratch/options"
cp -r "$logs" "$scratch/detected"
cp -r "$logs" "$scratch/output"
chmod -R u+w "$scratch"
printf 'QX1AB\r\nCON\r\nqx2cd \r\nlpt1\r\nNul\r\nQX9ZZ\r\n' >"$scratch/calls.txt"
printf 'QX1AB\r\nqx2cd \r\nQX9ZZ\r\n' >"$scratch/calls-plain.txt"
# Wine's drive Z: is the Unix root.
windows_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}
winlogs=$(windows_path "$logs")
winlist=$(windows_path "$scratch/calls.txt")
plainlist=$(windows_path "$scratch/calls-plain.txt")

timeout 60 wine "$cli" --dir "$(windows_path "$scratch/single")" --call QX1AB \
    >/dev/null 2>"$scratch/cli.err" </dev/null
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/batch")" --list "$plainlist" \
    >/dev/null 2>>"$scratch/cli.err" </dev/null
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/options")" --list "$plainlist" \
    --order serial --no-annotation >/dev/null 2>>"$scratch/cli.err" </dev/null
# The layout that talmiro-cli detects in the logs, and the list run with it.
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/detected")" --detect-exchange \
    >"$scratch/detected.out" 2>"$scratch/detected.err" </dev/null
detected=$(tr -d '\r' <"$scratch/detected.out")
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/detected")" --list "$plainlist" \
    --order serial --no-annotation --exchange "$detected" >/dev/null 2>>"$scratch/cli.err" </dev/null
# The check logs of the list in another folder, made by the run.
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/output")" --list "$plainlist" \
    --output "$(windows_path "$scratch/output/checks")" >/dev/null 2>>"$scratch/cli.err" </dev/null
# A contest with a locator after the serial on both sides, whose logs give another layout than
# the default: talmiro-cli detects it there and runs the list with it, and with the default
# layout, which must write other check logs, or the contest could not tell which one a run used.
# Then the example logs with that layout, which they contradict: talmiro-cli warns, naming the
# layout that fits them, and runs as asked.
cp -r "$(dirname "$0")/../../testdata/locator-contest" "$scratch/located"
cp -r "$scratch/located" "$scratch/located-default"
cp -r "$logs" "$scratch/misread"
chmod -R u+w "$scratch"
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/located")" --detect-exchange \
    >"$scratch/located.out" 2>"$scratch/located.err" </dev/null
located=$(tr -d '\r' <"$scratch/located.out")
for copy in located located-default misread; do
    layout=()
    [ "$copy" = located-default ] || layout=(--exchange "$located")
    timeout 60 wine "$cli" --dir "$(windows_path "$scratch/$copy")" --list "$plainlist" \
        --order serial --no-annotation "${layout[@]}" >/dev/null 2>"$scratch/$copy.run.err" </dev/null
    cat "$scratch/$copy.run.err" >>"$scratch/cli.err"
done
misread_warning=$(tr -d '\r' <"$scratch/misread.run.err" | sed -n 's/^talmiro-cli: warning: //p')
for log in {single,batch,options,detected,located}/TALMIRO/qx1ab.cbr {batch,options,detected,located}/TALMIRO/qx2cd.cbr \
    output/checks/qx1ab.cbr output/checks/qx2cd.cbr; do
    if [ ! -f "$scratch/$log" ]; then
        echo "desktop test: talmiro-cli wrote no $log: $(tr -d '\r' <"$scratch/cli.err")" >&2
        exit 1
    fi
done

# For each code page, the Western and the Bulgarian one (Wine takes it from the locale): the
# contest in folders named in four scripts beside each other, and in one more than 300
# characters deep, with a call list; a plain folder elsewhere, where talmiro-cli writes the
# check logs that the program must write byte for byte (their date line is the locale's).
contest=$(dirname "$0")/../../testdata/contests/lz-ep-xmas-2016
scripts=('Año' 'Contests' 'Soutěž 2016' 'Διαγωνισμός 2018' 'Състезание 2017')
for locale in C.UTF-8 bg_BG.UTF-8; do
    deep=$scratch/$locale/Contests
    while [ ${#deep} -lt 300 ]; do deep+="/Contest folder ${#deep}"; done
    for dir in "$scratch/plain-$locale" "$scratch/$locale"/{Año,'Soutěž 2016','Διαγωνισμός 2018','Състезание 2017'} "$deep/Año"; do
        mkdir -p "$dir"
        cp "$contest"/* "$dir/"
        printf 'LZ1DQ\r\nLZ2CW\r\nLZ1ZB\r\n' >"$dir/calls.txt"
    done
    plain=$(windows_path "$scratch/plain-$locale")
    env -u LC_ALL LANG=$locale timeout 120 wine "$cli" --dir "$plain" --call LZ1DQ >/dev/null 2>>"$scratch/cli.err" </dev/null
    mv "$scratch/plain-$locale/TALMIRO/lz1dq.cbr" "$scratch/plain-$locale/single.cbr"
    env -u LC_ALL LANG=$locale timeout 120 wine "$cli" --dir "$plain" --list "$plain\\calls.txt" >/dev/null \
        2>>"$scratch/cli.err" </dev/null
    if [ ! -f "$scratch/plain-$locale/single.cbr" ] || [ ! -f "$scratch/plain-$locale/TALMIRO/lz2cw.cbr" ]; then
        echo "desktop test: talmiro-cli wrote no check logs under $locale: $(tr -d '\r' <"$scratch/cli.err")" >&2
        exit 1
    fi
done

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# --- Helpers -------------------------------------------------------------------------------

step=0
failed=0
step_failed=0
trace=$scratch/msgbox.trace

# Starts step $1 described by $2.
begin() {
    step=$1
    step_failed=0
    description=$2
}

# Reports a fault of the current step; the step goes on with its other checks.
fail() {
    echo "FAIL $step. $description: $*"
    step_failed=1
    failed=1
}

# Ends the current step with its PASS line when nothing failed.
end() {
    [ "$step_failed" -eq 0 ] && echo "PASS $step. $description"
    return "$step_failed"
}

# Prints the id of a visible window other than the main window whose caption matches the
# extended regular expression $1, waiting up to $2 seconds (10 by default); prints nothing
# when none appeared. (The program's error box shares the main window's caption. xdotool
# search --sync gives up when a window vanishes during the search, so this polls.)
window() {
    local deadline=$((SECONDS + ${2:-10})) id
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${main:-}" | head -n1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}

# Succeeds when window $1 is unmapped or gone within $2 seconds (5 by default).
vanishes() {
    local deadline=$((SECONDS + ${2:-5}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    return 1
}

# Succeeds when window $1 holds the keyboard focus within $2 seconds (5 by default).
focused() {
    local deadline=$((SECONDS + ${2:-5}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Succeeds when window $1, which the program has just shown in front, takes the keys. When
# a window maps late on a busy machine, openbox may leave the focus where the user last
# acted; the window is then activated as a click on its title bar would.
takes_keys() {
    focused "$1" 2 && return 0
    echo "   (step $step: window \"$(xdotool getwindowname "$1" 2>/dev/null)\" activated by the test)"
    timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null
    focused "$1" 3
}

# Prints the width and height of window $1's client area as "WxH".
size() {
    xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Prints what the frame of window $1 lets the user do, as Wine derives it from the window's
# styles and tells the window manager in its Motif hints: some of resize, move, minimize,
# maximize, close.
frame() {
    local hints bits names=()
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *//p')
    bits=$(($(cut -d, -f2 <<<"${hints:-0,0}")))
    ((bits & 2)) && names+=(resize)
    ((bits & 4)) && names+=(move)
    ((bits & 8)) && names+=(minimize)
    ((bits & 16)) && names+=(maximize)
    ((bits & 32)) && names+=(close)
    echo "${names[*]}"
}

# Prints how far below the top of window $1's X window its client area begins: the height of
# the main window's menu bar, 0 for the others.
client_top() {
    if [ "$1" = "${main:-}" ]; then echo "${menu_bar:-0}"; else echo 0; fi
}

# Clicks at $2, $3 in the client area of window $1.
click() {
    xdotool mousemove --window "$1" "$2" $(($3 + $(client_top "$1"))) click 1
    sleep 0.2
}

# Prints what the keys $@ copy to the clipboard; nothing when they copy nothing.
copied() {
    local text
    # xclip serves its text from the background until another program owns the clipboard:
    # its output must not hold the pipe of a command substitution open.
    printf '(nothing copied)' | xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key "$@"
    for _ in $(seq 20); do
        text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
        [ "$text" != "(nothing copied)" ] && printf '%s' "$text" && return
        sleep 0.1
    done
}

# Prints the text of the one-line field at $2, $3 in window $1 (clicks into it first).
field() {
    click "$1" "$2" "$3"
    copied End shift+Home ctrl+c
    xdotool key End
}

# Number of message boxes that Wine has opened so far.
boxes() {
    grep -c 'trace:msgbox:MSGBOX_OnInit' "$trace" 2>/dev/null
}

# Prints the text of message box number $1 as Wine traces it: L"..." with \n for a line
# feed and \\ for a backslash, ending in ... when Wine cut it short.
box_text() {
    grep 'trace:msgbox:MSGBOX_OnInit' "$trace" 2>/dev/null | sed -n "$1{s/^[^\"]*L//;p}"
}

# Checks that message box number $1 says $2; a text that Wine cut short must be the
# beginning of $2.
says() {
    local got expected
    got=$(box_text "$1")
    expected=$(traced "$2")
    if [[ "$got" == *\"... ]]; then
        [[ "$expected" == "${got%\"...}"* ]] || fail "the box says $got, not $expected"
    else
        [ "$got" = "$expected" ] || fail "the box says $got, not $expected"
    fi
}

# Prints $1 as Wine's traces quote a text: in double quotes, with \n for a line feed, a
# backslash before a backslash or a double quote, and every other UTF-16 unit outside printable
# ASCII as a backslash and four hexadecimal digits.
traced() {
    local unit text='' c
    for unit in $(printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx2); do
        case $unit in
            000a) text+='\n' ;;
            0022) text+='\"' ;;
            005c) text+='\\' ;;
            *)
                if ((16#$unit >= 32 && 16#$unit <= 126)); then
                    printf -v c '%b' "\\x${unit:2}"
                    text+=$c
                else
                    text+="\\$unit"
                fi
                ;;
        esac
    done
    printf '"%s"' "$text"
}

# Checks that the hover hint of the field at $2, $3 in window $1 is $4: rests the mouse
# there until the hint shows, as Wine's trace of the tooltips it shows tells.
tip='trace:tooltips:TOOLTIPS_Show Show tooltip [0-9]*, L"'
hint() {
    local shown before
    before=$(grep -c "$tip" "$trace")
    xdotool mousemove --window "$1" "$2" $(($3 + $(client_top "$1")))
    for _ in $(seq 30); do
        shown=$(grep "$tip" "$trace" | sed -n "$((before + 1)){s/^[^\"]*L//;s/, size .*//;p}")
        [ -n "$shown" ] && break
        sleep 0.1
    done
    xdotool mousemove --window "$1" 0 0
    # A long hint is cut short in the trace, as a long message box's text is.
    if [[ "$shown" == *\"... ]]; then
        [[ "$(traced "$4")" == "${shown%\"...}"* ]] ||
            fail "the hint of the field at $2,$3 is $shown, not $(traced "$4")"
    else
        [ "$shown" = "$(traced "$4")" ] || fail "the hint of the field at $2,$3 is ${shown:-not shown}, not $(traced "$4")"
    fi
}

# Waits for a message box captioned $1 opened after box number $2, checks its text against
# $3 and closes it with the key $4 (Enter unless told: its default button); fails naming the
# latest box when none came.
answer() {
    local box
    if ! box=$(window "^$1\$"); then
        local latest
        latest=$(box_text "$(boxes)")
        fail "no box captioned \"$1\" appeared${latest:+ (the last box said $latest)}"
        return 1
    fi
    [ "$(boxes)" -gt "$2" ] || fail "the \"$1\" box is not a new message box"
    says $(($2 + 1)) "$3"
    takes_keys "$box" || fail "the \"$1\" box does not take the keys"
    xdotool key "${4:-Return}"
    vanishes "$box" || fail "${4:-Enter} does not close the \"$1\" box"
}

# Browse, then Select: the directory window opens on the working directory, which becomes the
# source directory.
select_working_directory() {
    click "$main" 524 36
    if directory=$(window '^Directory selection$'); then
        click "$directory" 288 310
        vanishes "$directory" || fail "Select does not hide the directory window"
    else
        fail "Browse shows no \"Directory selection\" window"
    fi
}

# Chooses the call-sign list with the lower Browse, its name typed into the "Open" dialog and
# taken with Enter; fails when no dialog came.
choose_list() {
    local dialog
    click "$main" 525 76
    if ! dialog=$(window '^Open$' 20); then
        fail "no window captioned \"Open\""
        return 1
    fi
    takes_keys "$dialog" || fail "the Open dialog does not take the keys"
    xdotool type --delay 10 "$winlist"
    xdotool key Return
    vanishes "$dialog" || fail "Enter does not close the Open dialog"
}

# Starts a run of the call-sign list with Start, answers its closing box and checks that
# TALMIRO holds the check logs of QX1AB and QX2CD alone, each equal to the one in the copy $1
# of the logs, which talmiro-cli wrote as $2. With $3, the run's check logs go to that folder,
# not TALMIRO, and talmiro-cli's are in $4.
list_run() {
    local n
    rm -f "${3:-$logs/TALMIRO}"/*
    n=$(boxes)
    click "$main" 428 124
    list_closes "$n" "$@"
}

# Answers the closing box of a list run of calls.txt, opened after box number $1, and checks
# that TALMIRO holds the check logs of QX1AB and QX2CD alone, each equal to the one in the
# copy $2 of the logs, which talmiro-cli wrote as $3. With $4, the run's check logs went to
# that folder, not TALMIRO, and talmiro-cli's are in $5.
list_closes() {
    local written call folder=${4:-$logs/TALMIRO} expected=${5:-$scratch/$2/TALMIRO}
    local saved='Data were saved in TALMIRO directory.'
    [ -z "${4:-}" ] || saved="Data were saved in directory $(windows_path "$4")."
    # QX9ZZ, listed last, sent no log and nobody logged it, so it found nothing; the device
    # names were skipped.
    answer Information "$1" "End of logs generation!
$saved
No records for callsign QX9ZZ.
Skipped the list lines CON, LPT1, NUL: no check log can be named so."
    written=$(ls "$folder" 2>/dev/null | tr '\n' ' ')
    [ "$written" = "qx1ab.cbr qx2cd.cbr " ] ||
        fail "$(basename "$folder") holds '$written', not qx1ab.cbr qx2cd.cbr"
    for call in qx1ab qx2cd; do
        [ ! -f "$folder/$call.cbr" ] || cmp -s "$folder/$call.cbr" "$expected/$call.cbr" ||
            fail "$call.cbr differs from the one $3 writes"
    done
}

# --- The program ---------------------------------------------------------------------------

# Every wait below has its own limit; this one bounds the whole run. Its sleep holds no
# output open, so that a sleep outliving the ended watchdog keeps no pipe waiting.
(
    sleep 300 </dev/null >/dev/null 2>&1
    echo "FAIL: the desktop test did not finish within 300 s"
    kill -TERM $$
) &
watchdog=$!

cd "$logs" || exit 1
WINEDEBUG=-all,trace+msgbox,trace+tooltips wine "$exe" >/dev/null 2>"$trace" </dev/null &
pid=$!
start=$SECONDS

begin 1 'the main window appears with caption "Talmiro", a menu bar and a client area of 584x216'
if ! main=$(window '^Talmiro$' 30); then
    fail "no window captioned \"Talmiro\" within 30 s"
    end
    exit 1
fi
main_size=$(size "$main")
menu_bar=$((${main_size#*x} - 216))
if [ "${main_size%x*}" != 584 ] || [ "$menu_bar" -lt 15 ] || [ "$menu_bar" -gt 40 ]; then
    fail "client area and menu bar $main_size"
fi
# A fixed single border with the system menu and a minimise box.
[ "$(frame "$main")" = "move minimize close" ] || fail "its frame offers: $(frame "$main")"
takes_keys "$main" || fail "the main window does not take the keys"
# The call-sign field has the focus: what is typed lands there without a click.
xdotool type x
shown=$(copied End shift+Home ctrl+c)
[ "$shown" = X ] || fail "typing at once does not reach the call-sign field (copied '$shown')"
xdotool key BackSpace
end
echo "   (the main window appeared after $((SECONDS - start)) s)"

begin 2 'Info shows the "Information" box; Enter closes it'
n=$(boxes)
click "$main" 524 108
answer Information "$n" "Log(s) generator from Cabrillo files sent to the Contest Committee.

This program can be used to generate one or more log files from logs received by Contest Committee. \
For one log generation please type required callsig in 'Log for station' field. \
For more logs please save all callsign in text file, one callsign in one line, \
and select this file name in 'List for Multiple logs generation' (click on 'Browse' button).

Each record can be saved with record description generated by Quorvel program \
('Whole record' option checked) or without it (unchecked).
Generated log(s) can be sort by time or by the sent control group.
Generated logs can be used, if Contest Committee received paper logs \
and want to retype theirs to the electronic form, or in other order.

Verion 1.10 - Mar 2006          73! de Ondrel QQ0ZZZ"
end

begin 3 'Start with no call sign and no list shows the "Error" box'
n=$(boxes)
click "$main" 428 124
answer Error "$n" 'Callsign or list are not set!'
end

begin 4 'a call sign typed, then Start before any Browse shows "Directory are not set!"'
# The first box gave the call-sign field the focus, so the typing goes there unclicked.
focused "$main" || fail "the main window does not get the focus back from the box"
xdotool type --delay 30 qx9
shown=$(copied End shift+Home ctrl+c)
xdotool key End
[ "$shown" = QX9 ] || fail "the call-sign field did not get the focus back (copied '$shown')"
n=$(boxes)
click "$main" 428 124
answer Error "$n" 'Directory are not set!'
[ ! -e "$logs/TALMIRO" ] || fail "the run started anyway: TALMIRO was created"
end

begin 5 'Browse opens "Directory selection" on the working directory; Select hides it'
click "$main" 524 36
if directory=$(window '^Directory selection$'); then
    [ "$(size "$directory")" = 449x332 ] || fail "client area $(size "$directory")"
    # A fixed single border with the system menu alone.
    [ "$(frame "$directory")" = "move close" ] || fail "its frame offers: $(frame "$directory")"
    shown=$(field "$directory" 220 34)
    [ "$shown" = "$winlogs" ] || fail "its path field holds '$shown', not '$winlogs'"
    click "$directory" 288 310
    vanishes "$directory" || fail "Select does not hide the window"
    shown=$(field "$main" 320 34)
    [ "$shown" = "$winlogs" ] || fail "the main window's directory field holds '$shown', not '$winlogs'"
    hint "$main" 320 34 "$winlogs"
else
    fail "no window captioned \"Directory selection\""
fi
end

begin 6 'the call sign typed in lower case is shown in capitals'
click "$main" 84 38
xdotool key End shift+Home
xdotool type --delay 30 qx1ab
shown=$(field "$main" 84 38)
[ "$shown" = QX1AB ] || fail "the call-sign field holds '$shown'"
end

begin 7 'Enter in the call-sign field writes TALMIRO\qx1ab.cbr and says so in an "Information" box'
n=$(boxes)
xdotool key Return
answer Information "$n" "End of log generation!
Data were saved in file:

$winlogs\\TALMIRO\\qx1ab.cbr"
written=$(ls "$logs/TALMIRO" 2>/dev/null | tr '\n' ' ')
[ "$written" = "qx1ab.cbr " ] || fail "TALMIRO holds '$written', not qx1ab.cbr alone"
end

begin 8 'the viewer shows the check log, captioned with its path in capitals; Esc closes it'
caption=${winlogs^^}'\TALMIRO\QX1AB.CBR'
if viewer=$(window '\\TALMIRO\\QX1AB\.CBR$'); then
    shown=$(xdotool getwindowname "$viewer")
    [ "$shown" = "$caption" ] || fail "caption '$shown', not '$caption'"
    # An ordinary resizable border.
    [ "$(frame "$viewer")" = "resize move minimize maximize close" ] ||
        fail "its frame offers: $(frame "$viewer")"
    takes_keys "$viewer" || fail "the viewer does not take the keys"
    shown=$(copied ctrl+Home ctrl+shift+End ctrl+c)
    [ "$shown" = "$(tr -d '\r' <"$logs/TALMIRO/qx1ab.cbr" 2>/dev/null)" ] ||
        fail "its text differs from the check log (it begins '$(head -c 60 <<<"$shown")')"
    xdotool key ctrl+Home Escape
    vanishes "$viewer" || fail "Esc does not close the viewer"
    # The viewer closes when Esc is released: an Esc pressed to dismiss the box of the next
    # run and released once the viewer is back closes it at once.
    click "$main" 84 38
    n=$(boxes)
    xdotool key Return
    if box=$(window '^Information$'); then
        takes_keys "$box" || fail "the \"Information\" box does not take the keys"
        xdotool keydown Escape
        vanishes "$box" || fail "Esc does not close the \"Information\" box"
        window '\\TALMIRO\\QX1AB\.CBR$' >/dev/null || fail "the second run shows no viewer"
        takes_keys "$viewer" || fail "the viewer shown again does not take the keys"
        xdotool keyup Escape
        vanishes "$viewer" || fail "releasing Esc does not close the viewer shown meanwhile"
    else
        fail "a second Enter in the call-sign field shows no \"Information\" box"
    fi
else
    fail "no window captioned '$caption'"
fi
end

begin 9 'the check log equals the one talmiro-cli writes'
cmp -s "$logs/TALMIRO/qx1ab.cbr" "$scratch/single/TALMIRO/qx1ab.cbr" ||
    fail "TALMIRO\\qx1ab.cbr differs from talmiro-cli's: $(diff <(tr -d '\r' <"$logs/TALMIRO/qx1ab.cbr" 2>&1) \
        <(tr -d '\r' <"$scratch/single/TALMIRO/qx1ab.cbr") | head -n 4 | tr '\n' ' ')"
end

begin 9b 'a check log that cannot be replaced gives the "Talmiro" error box and stays as it was'
chmod a-w "$logs/TALMIRO/qx1ab.cbr"
cp -p "$logs/TALMIRO/qx1ab.cbr" "$scratch/kept.cbr"
click "$main" 84 38
n=$(boxes)
xdotool key Return
# Wine marks a file without write permission read-only, so the program may not replace it;
# below the program's text the box names the file and the cause.
answer Talmiro "$n" "File access denied.
$winlogs\\TALMIRO\\qx1ab.cbr: cannot replace it: it is read-only, or you have no right to it."
cmp -s "$logs/TALMIRO/qx1ab.cbr" "$scratch/kept.cbr" || fail "the check log was changed"
sleep 0.5
viewer=$(xdotool search --onlyvisible --name '\\TALMIRO\\QX1AB\.CBR$' 2>/dev/null | head -n1)
[ -z "$viewer" ] || fail "the viewer was shown after the failed run"
chmod u+w "$logs/TALMIRO/qx1ab.cbr"
end

begin 9c 'a check log that another program holds open gives the error box with its path and the cause'
release=$scratch/release
rm -f "$release"
cp -p "$logs/TALMIRO/qx1ab.cbr" "$scratch/kept.cbr"
# Started once more when Wine did not start it.
for _ in 1 2; do
    wine "$holder" "$winlogs\\TALMIRO\\qx1ab.cbr" "$(windows_path "$release")" >"$scratch/hold.out" 2>&1 </dev/null &
    holding=$!
    for _ in $(seq 300); do
        grep -q held "$scratch/hold.out" && break
        kill -0 "$holding" 2>/dev/null || break
        sleep 0.1
    done
    grep -q held "$scratch/hold.out" && break
    wait "$holding"
done
if grep -q held "$scratch/hold.out"; then
    click "$main" 84 38
    n=$(boxes)
    xdotool key Return
    answer Talmiro "$n" "I/O error 32.
$winlogs\\TALMIRO\\qx1ab.cbr: cannot replace it: another program has the file open."
    cmp -s "$logs/TALMIRO/qx1ab.cbr" "$scratch/kept.cbr" || fail "the check log was changed"
    written=$(ls -A "$logs/TALMIRO" 2>/dev/null | tr '\n' ' ')
    [ "$written" = "qx1ab.cbr " ] || fail "TALMIRO holds '$written', not qx1ab.cbr alone"
else
    fail "hold_file did not hold the check log: $(tr -d '\r' <"$scratch/hold.out")"
fi
: >"$release"
wait "$holding" || fail "hold_file ended with status $?"
end

begin 10 'a call-sign list chosen in the "Open" dialog yields one check log per listed station'
if choose_list; then
    shown=$(field "$main" 320 74)
    [ "$shown" = "${winlist,,}" ] || fail "the list field holds '$shown', not '${winlist,,}'"
    hint "$main" 320 74 "${winlist,,}"
    list_run batch "talmiro-cli --list"
    shown=$(field "$main" 84 38)
    [ "$shown" = QX9ZZ ] || fail "the call-sign field holds '$shown', not the last listed call QX9ZZ"
fi
end

begin 10b 'the options "Whole record" off and "by serial sent" reach the next run'
click "$main" 24 64                   # "Whole record"
click "$main" 340 139                 # "by serial sent", the group's second item
list_run options "talmiro-cli --list --order serial --no-annotation"
end

begin 10c 'Ctrl+T detects a layout other than the default as talmiro-cli --detect-exchange does, with its account; Yes takes it for the next run'
[ -n "$detected" ] || fail "talmiro-cli --detect-exchange printed no layout: $(tr -d '\r' <"$scratch/detected.err")"
[ -n "$located" ] && [ "$located" != "$detected" ] ||
    fail "talmiro-cli --detect-exchange gives '$located' for the contest with locators, '$detected' for the example logs"
cmp -s "$scratch/located/TALMIRO/qx1ab.cbr" "$scratch/located-default/TALMIRO/qx1ab.cbr" &&
    fail "the default layout gives the same check log of the contest with locators as \"$located\""
# The directory chosen now holds the contest with locators in place of the example logs.
mkdir "$scratch/examples"
mv "$logs"/*.log "$logs"/*.CBR "$scratch/examples/"
cp "$scratch/located-default"/*.log "$logs/"
takes_keys "$main" || fail "the main window does not take the keys"
n=$(boxes)
xdotool key ctrl+t
answer 'Exchange layout' "$n" "$(tr -d '\r' <"$scratch/located.err")

Use the exchange layout \"$located\" for the next runs?"
list_run located "talmiro-cli --list --order serial --no-annotation --exchange \"$located\""
end

begin 10c2 'Start on logs that the layout taken misreads asks which layout to run with: No runs the list with the layout in use, Yes with the one that fits, and keeps it'
rm -f "$logs"/*.log
mv "$scratch/examples"/* "$logs/"
rm -f "$logs"/TALMIRO/*
[ -n "$misread_warning" ] || fail "talmiro-cli did not warn of the layout \"$located\" on the example logs"
# What the box says: the command line's warning, the detection's account, the three answers.
guard="${misread_warning%; --detect-exchange gives*}: it would take another field for the received call.

$(tr -d '\r' <"$scratch/detected.err")

Yes: run with the layout \"$detected\", which fits these logs.
No: run with \"$located\" all the same.
Cancel: go back."
# (Esc, Cancel, is step 11d's.) No keeps the layout in use: the next Start asks again.
n=$(boxes)
click "$main" 428 124
answer 'Exchange layout' "$n" "$guard" n
answer Information "$((n + 1))" 'No records for any callsign of the list.
Skipped the list lines CON, LPT1, NUL: no check log can be named so.'
written=$(ls -A "$logs/TALMIRO" 2>/dev/null | tr '\n' ' ')
expected=$(ls -A "$scratch/misread/TALMIRO" 2>/dev/null | tr '\n' ' ')
[ "$written" = "$expected" ] || fail "No: TALMIRO holds '$written', not '$expected' as talmiro-cli --exchange \"$located\""
# Yes runs with the layout that fits and keeps it: the steps after run with the default layout.
click "$main" 428 124
answer 'Exchange layout' "$((n + 2))" "$guard" y
list_closes "$((n + 3))" options "talmiro-cli --list --order serial --no-annotation"
end

begin 10d '"Missing logs..." lists who sent no log; "Use as list" saves it in the "Save As" dialog and Start rebuilds them all'
# Two more stations' logs, so that besides the stations the example logs name, QX7GH and QX8JK
# sent no log; talmiro-cli lists and rebuilds them from a copy, with the options and the layout
# that the steps before chose.
for call in QX6AA QX6BB; do
    printf '%s\r\n' "START-OF-LOG: 3.0" "CALLSIGN: $call" \
        "QSO: 14000 CW 2006-03-12 0900 $call 599 001 QX7GH 599 010" \
        "QSO: 14000 CW 2006-03-12 0901 $call 599 002 QX8JK 599 011" \
        "QSO: 7000 CW 2006-03-12 0902 $call 599 003 QX8JK 599 012" \
        "END-OF-LOG:" >"$logs/$call.log"
done
rm -rf "$logs/TALMIRO"
cp -r "$logs" "$scratch/missing"
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/missing")" --missing --exchange "$detected" \
    --write-list "$(windows_path "$scratch/cli-missing.txt")" >/dev/null 2>"$scratch/cli.err" </dev/null
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/missing")" \
    --list "$(windows_path "$scratch/cli-missing.txt")" --order serial --no-annotation \
    --exchange "$detected" >/dev/null 2>>"$scratch/cli.err" </dev/null
[ -s "$scratch/cli-missing.txt" ] || fail "talmiro-cli wrote no missing list: $(tr -d '\r' <"$scratch/cli.err")"
grep -q '^QX8JK' "$scratch/cli-missing.txt" || fail "talmiro-cli's missing list lacks QX8JK"
takes_keys "$main" || fail "the main window does not take the keys"
xdotool key ctrl+m
if missing=$(window '^Missing logs$'); then
    takes_keys "$missing" || fail "the missing-log window does not take the keys"
    # Not saved yet: "Use as list" (Alt+U) asks for the file first.
    xdotool key alt+u
    if dialog=$(window '^Save As$' 20); then
        takes_keys "$dialog" || fail "the Save As dialog does not take the keys"
        xdotool type --delay 10 "$(windows_path "$scratch/missing.txt")"
        xdotool key Return
        vanishes "$dialog" || fail "Enter does not close the Save As dialog"
        vanishes "$missing" || fail "\"Use as list\" does not close the missing-log window"
        cmp -s "$scratch/missing.txt" "$scratch/cli-missing.txt" ||
            fail "the saved list differs from talmiro-cli's: $(od -c "$scratch/missing.txt" 2>&1 | head -n 2 | tr '\n' ' ')"
        # Start has the focus: Enter presses it.
        takes_keys "$main" || fail "the main window does not take the keys again"
        n=$(boxes)
        xdotool key Return
        answer Information "$n" 'End of logs generation!
Data were saved in TALMIRO directory.'
        written=$(ls "$logs/TALMIRO" 2>/dev/null | tr '\n' ' ')
        expected=$(ls "$scratch/missing/TALMIRO" | tr '\n' ' ')
        [ "$written" = "$expected" ] || fail "TALMIRO holds '$written', not '$expected' as talmiro-cli's"
        for log in $expected; do
            cmp -s "$logs/TALMIRO/$log" "$scratch/missing/TALMIRO/$log" ||
                fail "$log differs from the one talmiro-cli writes"
        done
        shown=$(field "$main" 320 74)
        [ "$shown" = "$(windows_path "$scratch/missing.txt" | tr 'A-Z' 'a-z')" ] ||
            fail "the list field holds '$shown', not the saved list"
    else
        fail "no window captioned \"Save As\""
    fi
else
    fail "Ctrl+M opened no window captioned \"Missing logs\""
fi
end

# Clicks Exit and checks that the program ends with status 0 within 5 s; ends it otherwise.
exits() {
    click "$main" 524 140
    local deadline=$((SECONDS + 5)) status
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the program still runs 5 s after Exit"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        status=$?
        [ "$status" -eq 0 ] || fail "exit status $status"
    fi
    pid=
}

begin 11 'Exit ends the program with status 0'
exits
end

begin 11b 'started with --output DIR, a list run writes into DIR the check logs talmiro-cli --output writes, and says so'
# The folder dialog of "Output folder..." is the system's; the start option chooses the same.
checks=$scratch/window-checks
rm -f "$logs"/TALMIRO/*
main=
WINEDEBUG=-all,trace+msgbox,trace+tooltips wine "$exe" --output "$(windows_path "$checks")" \
    >/dev/null 2>"$trace" </dev/null &
pid=$!
if main=$(window '^Talmiro$' 30); then
    takes_keys "$main" || fail "the main window does not take the keys"
    select_working_directory
    choose_list
    list_run output "talmiro-cli --list --output" "$checks" "$scratch/output/checks"
    [ -z "$(ls "$logs/TALMIRO")" ] || fail "TALMIRO got check logs too: $(ls "$logs/TALMIRO" | tr '\n' ' ')"
else
    fail "no window captioned \"Talmiro\" within 30 s"
    end
    exit 1
fi
end

# Types folder $1 into the "Output folder" dialog that Ctrl+O opens and takes it with Enter.
choose_output() {
    local dialog
    takes_keys "$main" || fail "the main window does not take the keys"
    xdotool key ctrl+o
    if ! dialog=$(window '^Output folder$' 20); then
        fail "Ctrl+O shows no \"Output folder\" dialog"
        return 1
    fi
    takes_keys "$dialog" || fail "the \"Output folder\" dialog does not take the keys"
    xdotool type --delay 10 "$(windows_path "$1")"
    xdotool key Return
    vanishes "$dialog" || fail "Enter does not close the \"Output folder\" dialog"
}

begin 11c 'Ctrl+O chooses a folder in the folder dialog and the run writes there; the logs'"'"' own directory is refused; File > Output to TALMIRO goes back'
chosen=$scratch/chosen-checks
mkdir -p "$chosen"
choose_output "$chosen"
list_run output "talmiro-cli --list --output" "$chosen" "$scratch/output/checks"
[ -z "$(ls "$logs/TALMIRO")" ] || fail "TALMIRO got check logs too: $(ls "$logs/TALMIRO" | tr '\n' ' ')"
n=$(boxes)
choose_output "$logs"
answer Error "$n" "The check logs must not go to the directory of the logs: they would be read as logs."
# The folder chosen before stays.
list_run output "talmiro-cli --list --output" "$chosen" "$scratch/output/checks"
takes_keys "$main" || fail "the main window does not take the keys"
xdotool key alt+f
sleep 0.3
xdotool key t
sleep 0.3
list_run batch "talmiro-cli --list"
exits
end

begin 11d 'on logs whose QSO lines "rst serial" misreads, Start asks which layout to run with: Esc goes back, Yes runs with the one that fits, as talmiro-cli --exchange does'
# A VHF contest: a report, a serial and a locator on each side. talmiro-cli says what the
# question must say (its warning's sentence, its account of the logs) and writes the check log
# of the layout that fits them.
vhf=$scratch/vhf
mkdir -p "$vhf"
for station in "QX1AB QX2CD QX3EF QX4GH" "QX2CD QX1AB QX3EF QX9ZZ" "QX3EF QX1AB QX2CD QX4GH QX9ZZ"; do
    read -r call others <<<"$station"
    {
        printf 'START-OF-LOG: 3.0\r\nCALLSIGN: %s\r\n' "$call"
        qso=1
        for other in $others; do
            printf 'QSO: 144000 PH 2006-03-12 09%02d %s 59 %03d KN12AB %s 59 %03d KN13CD\r\n' \
                "$qso" "$call" "$qso" "$other" $((qso + 10))
            qso=$((qso + 1))
        done
        printf 'END-OF-LOG:\r\n'
    } >"$vhf/$call.log"
done
cp -r "$vhf" "$scratch/vhf-cli"
winvhf=$(windows_path "$vhf")
timeout 60 wine "$cli" --dir "$winvhf" --detect-exchange >"$scratch/vhf.out" 2>"$scratch/vhf.err" </dev/null
fitting=$(tr -d '\r' <"$scratch/vhf.out")
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/vhf-cli")" --call QX1AB \
    >/dev/null 2>"$scratch/vhf-warning.err" </dev/null
sentence=$(tr -d '\r' <"$scratch/vhf-warning.err" | sed -n 's/^talmiro-cli: warning: \(.*\); --detect-exchange gives .*/\1/p')
rm -rf "$scratch/vhf-cli/TALMIRO"
timeout 60 wine "$cli" --dir "$(windows_path "$scratch/vhf-cli")" --call QX1AB --exchange "$fitting" \
    >/dev/null 2>>"$scratch/cli.err" </dev/null
[ "$fitting" = "rst serial -" ] || fail "talmiro-cli --detect-exchange gives '$fitting'"
[ -n "$sentence" ] || fail "talmiro-cli warns of no misread layout: $(tr -d '\r' <"$scratch/vhf-warning.err")"
question="$sentence: it would take another field for the received call.

$(tr -d '\r' <"$scratch/vhf.err")

Yes: run with the layout \"$fitting\", which fits these logs.
No: run with \"rst serial\" all the same.
Cancel: go back."
cd "$vhf" || exit 1
main=
WINEDEBUG=-all,trace+msgbox,trace+tooltips wine "$exe" >/dev/null 2>"$trace" </dev/null &
pid=$!
if main=$(window '^Talmiro$' 30); then
    takes_keys "$main" || fail "the main window does not take the keys"
    select_working_directory
    click "$main" 84 38
    xdotool type --delay 30 qx1ab
    n=$(boxes)
    xdotool key Return
    # Esc is Cancel: back in the main window, nothing ran.
    if box=$(window '^Exchange layout$'); then
        [ "$(boxes)" -gt "$n" ] || fail "the \"Exchange layout\" box is not a new message box"
        says $((n + 1)) "$question"
        takes_keys "$box" || fail "the \"Exchange layout\" box does not take the keys"
        xdotool key Escape
        vanishes "$box" || fail "Esc does not close the \"Exchange layout\" box"
        sleep 0.5
        [ "$(boxes)" -eq $((n + 1)) ] || fail "a box came after Cancel: $(box_text "$(boxes)")"
        [ ! -e "$vhf/TALMIRO" ] || fail "Cancel left a TALMIRO"
    else
        fail "Enter ran with no \"Exchange layout\" question"
    fi
    # Enter is Yes: the run reads the logs with the layout that fits them.
    click "$main" 84 38
    n=$(boxes)
    xdotool key Return
    answer 'Exchange layout' "$n" "$question"
    answer Information $((n + 1)) "End of log generation!
Data were saved in file:

$winvhf\\TALMIRO\\qx1ab.cbr"
    if viewer=$(window '\\TALMIRO\\QX1AB\.CBR$'); then
        takes_keys "$viewer" || fail "the viewer does not take the keys"
        xdotool key Escape
        vanishes "$viewer" || fail "Esc does not close the viewer"
    else
        fail "the run after Yes shows no viewer"
    fi
    cmp -s "$vhf/TALMIRO/qx1ab.cbr" "$scratch/vhf-cli/TALMIRO/qx1ab.cbr" ||
        fail "TALMIRO\\qx1ab.cbr differs from the one talmiro-cli --exchange \"$fitting\" writes"
    exits
else
    fail "no window captioned \"Talmiro\" within 30 s"
fi
end

# --- Folders named in any script, and deep -------------------------------------------------

# In the directory window $1, enters the line $2 rows below the first one (the drive's), as
# the keys reach it: a click on the first line, Down, Enter.
enter_line() {
    click "$1" 60 81
    local keys=() row
    for ((row = 0; row < $2; ++row)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    sleep 0.2
}

# Picks the folder $2 in the directory window of the main window with Browse, checks its path
# field and the main window's directory field, then runs the call sign LZ1DQ with Enter and
# checks the closing box, the viewer's caption and the check log against talmiro-cli's in
# $1's plain folder. $3... are the rows to enter, one after another (enter_line).
run_in_folder() {
    local locale=$1 folder=$2 directory viewer n shown caption expected
    shift 2
    click "$main" 524 36
    if ! directory=$(window '^Directory selection$'); then
        fail "Browse shows no \"Directory selection\" window"
        return
    fi
    for row in "$@"; do enter_line "$directory" "$row"; done
    expected=$(windows_path "$folder")
    shown=$(field "$directory" 220 34)
    [ "$shown" = "$expected" ] || fail "its path field holds '$shown', not '$expected'"
    click "$directory" 288 310
    vanishes "$directory" || fail "Select does not hide the window"
    # The field shows a long path shortened, its hover hint whole.
    [ ${#expected} -lt 300 ] || hint "$main" 320 34 "$expected"
    rm -rf "$folder/TALMIRO"
    click "$main" 84 38
    xdotool key End shift+Home
    xdotool type --delay 30 lz1dq
    n=$(boxes)
    xdotool key Return
    answer Information "$n" "End of log generation!
Data were saved in file:

$expected\\TALMIRO\\lz1dq.cbr"
    # The caption is the path in capitals: its ASCII letters, as the program makes them.
    caption=$(LC_ALL=C tr a-z A-Z <<<"$expected\\TALMIRO\\lz1dq.cbr")
    if viewer=$(window '\\TALMIRO\\LZ1DQ\.CBR$'); then
        shown=$(xdotool getwindowname "$viewer")
        [ "$shown" = "$caption" ] || fail "the viewer's caption is '$shown', not '$caption'"
        takes_keys "$viewer" || fail "the viewer does not take the keys"
        xdotool key Escape
        vanishes "$viewer" || fail "Esc does not close the viewer"
    else
        fail "no viewer captioned '$caption'"
    fi
    cmp -s "$folder/TALMIRO/lz1dq.cbr" "$scratch/plain-$locale/single.cbr" ||
        fail "TALMIRO\\lz1dq.cbr differs from the one talmiro-cli writes in a plain folder"
}

for locale in C.UTF-8 bg_BG.UTF-8; do
    [ "$locale" = C.UTF-8 ] && label='Western code page' || label='Bulgarian code page'
    parent=$scratch/$locale
    # The row of $parent in the directory list, below the drive's line and the folders above
    # it; its sub-folders follow in order.
    depth=$(tr -cd / <<<"$parent" | wc -c)
    begin "12 ($label)" 'the program started in a folder named in Cyrillic shows it and runs there'
    cd "$parent/Състезание 2017" || exit 1
    main=
    # The locale's code page and regional settings, the texts of Wine's own dialogs in English.
    env -u LC_ALL LANG=$locale LC_MESSAGES=C.UTF-8 WINEDEBUG=-all,trace+msgbox,trace+tooltips \
        wine "$exe" >/dev/null 2>"$trace" </dev/null &
    pid=$!
    if ! main=$(window '^Talmiro$' 30); then
        fail "no window captioned \"Talmiro\" within 30 s"
        end
        exit 1
    fi
    takes_keys "$main" || fail "the main window does not take the keys"
    run_in_folder "$locale" "$parent/Състезание 2017"
    end

    # Each folder entered from the list of its parent, which is entered first.
    for item in 1 3 4 5; do
        name=${scripts[item - 1]}
        begin "13 ($label, $name)" "the folder \"$name\" is listed, entered and run"
        run_in_folder "$locale" "$parent/$name" "$depth" "$((depth + item))"
        end
    done

    begin "14 ($label)" 'a contest more than 300 characters deep is entered and run'
    # The parent, "Contests" (its second sub-folder), then the one sub-folder of each level.
    rows=("$depth" "$((depth + 2))")
    row=$((depth + 1))
    folder=$parent/Contests
    deep=$(dirname "$(find "$parent/Contests" -name calls.txt)")
    while [ "$folder" != "$deep" ]; do
        row=$((row + 1))
        rows+=("$row")
        folder=$folder/$(cut -d/ -f1 <<<"${deep#"$folder"/}")
    done
    run_in_folder "$locale" "$deep" "${rows[@]}"
    end

    begin "15 ($label)" 'a call list picked in the Open dialog in the folder named in Cyrillic is run'
    click "$main" 525 76
    # The system's dialog in the language of the locale: "Отвори" under the Bulgarian one.
    if dialog=$(window '^(Open|Отвори)$' 20); then
        takes_keys "$dialog" || fail "the Open dialog does not take the keys"
        # Pasted, as the keyboard types no Cyrillic here.
        printf '%s' "$(windows_path "$parent/Състезание 2017/calls.txt")" |
            xclip -selection clipboard -i >/dev/null 2>&1
        sleep 0.3
        xdotool key ctrl+v
        xdotool key Return
        vanishes "$dialog" || fail "Enter does not close the Open dialog"
        expected=$(LC_ALL=C tr A-Z a-z <<<"$(windows_path "$parent/Състезание 2017/calls.txt")")
        hint "$main" 320 74 "$expected"
        # The check logs go to the folder picked last, the deep one.
        rm -f "$deep"/TALMIRO/*
        n=$(boxes)
        click "$main" 428 124
        answer Information "$n" 'End of logs generation!
Data were saved in TALMIRO directory.'
        for call in lz1dq lz2cw lz1zb; do
            cmp -s "$deep/TALMIRO/$call.cbr" "$scratch/plain-$locale/TALMIRO/$call.cbr" ||
                fail "$call.cbr of the list differs from the one talmiro-cli writes in a plain folder"
        done
    else
        fail "no Open dialog (shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
    fi
    end

    begin "16 ($label)" 'Exit ends the program with status 0'
    exits
    end
done

echo "desktop test: $((SECONDS - start)) s with the program"
exit "$failed"
