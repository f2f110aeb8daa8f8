#!/usr/bin/env bash
# Uses the built editor on a private X server the way a user does: clicks
# four dots, takes the last one back with Ctrl+Z, copies the glyph with
# Ctrl+C, writes it, pastes it into the next slot with Ctrl+V and writes it
# there, saves the image through File, Save and the real save dialog, closes
# the window as a window manager would, and checks the saved file and the
# exit status; then starts the program again with the saved file named on
# its command line, traced, and checks that it started no session bus of
# its own; then once more under a file size limit of 0 with an empty font
# cache, where a save must end in the error dialog and the program go on;
# last, with a whole 2716 as Intel HEX named on its command line, where a
# dot is drawn and the file saved under a new name must still be the chip
# in Intel HEX, as rm4font checks and reads it.
#   usage: end-to-end.sh PROGRAM CLOSE-WINDOW-TOOL RM4FONT
# Every wait has a deadline and the X server and the program are ended on
# every way out, so the test cannot hang or leave processes behind.
set -euo pipefail

program=$(realpath "$1")
close_window=$(realpath "$2")
rm4font=$(realpath "$3")

work=$(mktemp -d)
xvfb_pid=
program_pid=

cleanup() {
    local pid
    for pid in "$program_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in program xvfb; do
        if [ -s "$work/$log.log" ]; then
            echo "--- $log output ---" >&2
            cat "$work/$log.log" >&2
        fi
    done
    exit 1
}

# Runs a command until it succeeds with some output, and prints that output.
wait_for() {
    local what=$1 out
    shift
    for _ in $(seq 200); do
        if out=$("$@" 2>/dev/null) && [ -n "$out" ]; then
            printf '%s\n' "$out"
            return 0
        fi
        if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
            fail "the program ended while waiting for $what"
        fi
        sleep 0.1
    done
    fail "no $what after 20 s"
}

# --- a private X server on a free display, with its own access cookie ------
# Display numbers are tried from a random start far above the usual ones; the
# server's lock file makes a number taken by another server fail at once, and
# a server that does not answer is replaced by one on the next number. The
# server must not reset when the probe disconnects, or the program, starting
# during the reset, could not connect.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$work/Xauthority
: >"$XAUTHORITY"

start_xvfb() { # display number
    [ -e "/tmp/.X$1-lock" ] && return 1
    xauth -q -f "$XAUTHORITY" add ":$1" . "$cookie"
    Xvfb ":$1" -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$XAUTHORITY" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$1"
    # Answering with our cookie proves the server is ours and listening.
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}

first=$((200 + RANDOM % 700))
started=
for n in $(seq "$first" $((first + 49))); do
    if start_xvfb "$n"; then
        started=yes
        break
    fi
    stop_xvfb
done
[ -n "$started" ] || fail "Xvfb did not start"

# --- the program, with a home of its own, started in an empty folder -------
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=xcb
# No session bus: the program must not start one of its own.
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$work/out"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$work/out"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(wait_for "editor window" xdotool search --onlyvisible --name '^RM4/150 Vuda Darad - NoName$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# The window is laid out in design units: 1000 wide, 775 high under the menu bar.
scale=$(awk -v w="$WIDTH" 'BEGIN { print w / 1000 }')
menu=$(awk -v h="$HEIGHT" -v s="$scale" 'BEGIN { print h - 775 * s }')

# Clicks the centre of a box given in design units of the client area.
click_at() {
    local x y
    x=$(awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s + 0.5 }')
    y=$(awk -v s="$scale" -v m="$menu" -v v="$2" 'BEGIN { printf "%d", m + v * s + 0.5 }')
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
click_dot() { # row column
    click_at $((24 + 48 * ($2 - 1) + 22)) $((24 + 80 * ($1 - 1) + 24))
}

write_button() { click_at $((598 + 90)) $((775 - 129 + 56 + 28)); }
next_button() { click_at $((22 + 90)) $((775 - 129 + 56 + 28)); }

# File, Save; the name field's text replaced by NAME, then Return.
save_as() {
    xdotool windowfocus --sync "$window"
    xdotool key --delay 100 alt+f s
    local dialog
    dialog=$(wait_for "save dialog" xdotool search --onlyvisible --name '^Save As$' | head -n1)
    xdotool windowfocus --sync "$dialog"
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key Return
}

click_dot 1 1
click_dot 3 3
click_dot 7 9
click_dot 5 5
xdotool windowfocus --sync "$window"
xdotool key --delay 100 ctrl+z ctrl+c # the dot at row 5 is taken back
write_button
next_button
xdotool windowfocus --sync "$window"
xdotool key --delay 100 ctrl+v
write_button

# File, Save; the name field holds "NoName", replaced by a new name.
save_as glyph
wait_for "title with the saved name" xdotool search --onlyvisible --name '^RM4/150 Vuda Darad - glyph\.bin$' >/dev/null

# Slots 0 and 1: column 1 row 1 ($80), column 3 row 3 ($20), column 9 row 7
# and the end-of-character mark ($02 + $01); every other byte stays zero.
expected=800020000000000003800020000000000003$(printf '00%.0s' $(seq 238))
actual=$(od -An -v -tx1 "$work/out/glyph.bin" | tr -d ' \n')
[ "$actual" = "$expected" ] || fail "glyph.bin holds $actual"

# Expects the program to end with status 0 within 20 s of what was done
# ($2); $1 tells the run apart in messages.
expect_success() {
    local status=0
    for _ in $(seq 200); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program$1 still runs 20 s after $2"
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq 0 ] || fail "exit status $status$1"
}

# Closes the window as a window manager does and expects the program to end.
close_and_expect_success() {
    "$close_window" "$window"
    expect_success "$1" "its window was closed"
}

# Closing the window with nothing unsaved ends the program without a question.
close_and_expect_success ""

# The saved file named on the command line is loaded at start; every
# program it runs is traced.
# LeakSanitizer cannot run under ptrace; the other steps look for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -o "$work/exec.trace" -e trace=execve "$program" "$work/out/glyph.bin" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(wait_for "editor window with the file" xdotool search --onlyvisible --name '^RM4/150 Vuda Darad - glyph\.bin$' | head -n1)
close_and_expect_success " started with a file"
if grep -q 'dbus-launch' "$work/exec.trace"; then
    fail "the program tried to start a session bus: $(grep dbus-launch "$work/exec.trace" | head -n1)"
fi
[ -e "$HOME/.dbus" ] && fail "the program left $HOME/.dbus behind"

# No file may grow: the font library cannot write its cache, a save fails
# with "File too large" in the error dialog, and the program goes on.
(
    ulimit -f 0
    export XDG_CACHE_HOME=$work/empty-cache
    exec "$program" "$work/out/glyph.bin"
) >"$work/program.log" 2>&1 &
program_pid=$!
window=$(wait_for "editor window under a file size limit" xdotool search --onlyvisible --name '^RM4/150 Vuda Darad - glyph\.bin$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
click_dot 5 5
write_button
save_as big
error=$(wait_for "error dialog" xdotool search --onlyvisible --name '^Error$' | head -n1)
xdotool windowfocus --sync "$error"
xdotool key Return
[ -e "$work/out/big.bin" ] && fail "a failed save left big.bin"
# The changes are unsaved: closing asks, and No ends the program.
"$close_window" "$window"
question=$(wait_for "save question" xdotool search --onlyvisible --name '^Warning$' | head -n1)
xdotool windowfocus --sync "$question"
xdotool key Escape
expect_success " under a file size limit" "No to the save question"
actual=$(od -An -v -tx1 "$work/out/glyph.bin" | tr -d ' \n')
[ "$actual" = "$expected" ] || fail "glyph.bin changed under a file size limit: $actual"

# A programmer's file: the whole chip as Intel HEX, opened from the command
# line; row 5, column 5 of slot 0 drawn and written; saved as edited.hex.
"$rm4font" convert "$work/out/glyph.bin" "$work/out/chip.hex" --size 2K >/dev/null
"$program" "$work/out/chip.hex" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(wait_for "editor window with the Intel HEX file" xdotool search --onlyvisible --name '^RM4/150 Vuda Darad - chip\.hex$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
click_dot 5 5
write_button
save_as edited.hex
wait_for "title with the saved name" xdotool search --onlyvisible --name '^RM4/150 Vuda Darad - edited\.hex$' >/dev/null
close_and_expect_success " started with an Intel HEX file"
# The empty slots lack their marks: rm4font check must find in edited.hex
# just what it finds in chip.hex, and no fault of the file itself.
"$rm4font" check chip.hex >"$work/check-before.log" 2>&1 || true
"$rm4font" check edited.hex 2>&1 | sed 's/^edited\.hex:/chip.hex:/' >"$work/check.log" || true
diff "$work/check-before.log" "$work/check.log" >&2 || fail "rm4font check reads edited.hex otherwise than chip.hex"
grep -q '^chip\.hex: slot 2 ' "$work/check.log" || fail "rm4font check did not read edited.hex: $(cat "$work/check.log")"
[ "$(head -c1 "$work/out/edited.hex")" = ":" ] || fail "edited.hex is not Intel HEX"
"$rm4font" convert "$work/out/edited.hex" "$work/out/back.bin" >/dev/null
[ "$(stat -c %s "$work/out/back.bin")" -eq 2048 ] || fail "edited.hex no longer holds the whole 2716"
actual=$(head -c 256 "$work/out/back.bin" | od -An -v -tx1 | tr -d ' \n')
[ "$actual" = "800020000800000003${expected:18}" ] || fail "edited.hex holds the image $actual"
echo "PASS"
