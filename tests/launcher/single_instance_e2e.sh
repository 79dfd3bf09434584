#!/usr/bin/env bash
# Real launchers on one X display (a private Xvfb, no window manager): a second start brings the running
# copy forward and ends; when the running copy does not answer, the next start asks it to close, waits for
# it, says so and goes on waiting without a window; once the first runs again it closes normally and the
# waiting start takes over, so one launcher is left with nothing lost.
# Usage: single_instance_e2e.sh path/to/brxgroup
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 100 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi

. "$(dirname "$0")/../common/sanitizer_findings.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

. "$(dirname "$0")/e2e_common.sh"

# Window ids (decimal) of a process's mapped windows, and of every mapped window but the root.
mapped_windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }
mapped_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | grep -vx "$ROOT"; }
# The process's application window: the one titled BRXGroup that is never shown.
app_window_of() {
    local w
    for w in $(xdotool search --all --pid "$1" --name '^BRXGroup$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsUnMapped' && echo "$w"
    done
}
has_app_window() { [ -n "$(app_window_of "$1")" ]; }
has_mapped_window() { [ -n "$(mapped_windows_of "$1")" ]; }
# A child that has ended stays a zombie until waited for: that counts as ended.
running() {
    local s
    s=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ "${s:0:1}" != Z ]
}
stopped() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = T ]; }
focused_in() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    mapped_windows_of "$1" | grep -qx "$focus"
}
exited() { ! running "$1"; }

PIDS=()
cleanup() {
    local rc=$? p
    for p in "${PIDS[@]}"; do
        kill -CONT "$p" 2>/dev/null
        kill -KILL "$p" 2>/dev/null
    done
    wait 2>/dev/null
    check_sanitizer_findings "$WORK"/out.* || rc=1
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
make_program_place "$1" || fail "no program at $1"
BIN="$WORK/bin/brxgroup"
ROOT=$(( $(xwininfo -root | awk '/Window id:/ {print $4}') ))

start_copy() {
    "$BIN" >"$WORK/out.$1" 2>&1 &
    PIDS+=($!)
    eval "$2=$!"
}

# 1. The first copy opens its window and carries the title that later starts look for.
start_copy 1 P1
wait_for 10 has_app_window "$P1" || fail "copy 1 has no hidden application window titled BRXGroup"
wait_for 10 has_mapped_window "$P1" || fail "copy 1 shows no main window"
wait_for 5 focused_in "$P1" || fail "copy 1 was not activated when it opened"

# 2. A second start brings it forward and ends with exit code 0, showing nothing of its own.
xdotool windowfocus "$ROOT" 2>/dev/null
start_copy 2 P2
ticks=0
while running "$P2"; do
    has_mapped_window "$P2" && fail "copy 2 showed a window of its own"
    ticks=$((ticks + 1))
    [ "$ticks" -ge 50 ] && fail "copy 2 is still running"
    sleep 0.1
done
wait "$P2"
rc=$?
[ "$rc" -eq 0 ] || fail "copy 2 ended with exit code $rc"
running "$P1" || fail "copy 1 ended"
has_mapped_window "$P1" || fail "the main window of copy 1 is no longer mapped"
wait_for 5 focused_in "$P1" || fail "copy 1 was not activated"
[ "$(mapped_windows | sort)" = "$(mapped_windows_of "$P1" | sort)" ] ||
    fail "another window is shown besides copy 1's"

# 3. A copy that does not answer keeps the program's files: the next start asks it to close, waits for
# it (about ten seconds), then says that it does not answer and waits on without a window of its own.
kill -STOP "$P1"
wait_for 5 stopped "$P1" || fail "copy 1 did not stop"
start_copy 3 P3
has_box() { [ -n "$(mapped_windows_of "$P3")" ]; }
wait_for 25 has_box || fail "copy 3 showed nothing"
has_app_window "$P3" && fail "copy 3 made a launcher of its own"
box=$(mapped_windows_of "$P3" | head -n 1)
[ "$(xdotool getwindowname "$box")" = BRX ] || fail "copy 3 shows a window that is not its message"
xdotool windowfocus --sync "$box" key Return 2>/dev/null
no_box() { ! has_mapped_window "$P3"; }
wait_for 5 no_box || fail "copy 3's message did not close"
sleep 2
running "$P3" || fail "copy 3 gave up: once copy 1 wakes and closes, no launcher would be left"
has_app_window "$P3" && fail "copy 3 made a launcher while copy 1 still holds the files"

# Once it runs again, the first copy closes as if the user had closed it, and copy 3 takes over.
kill -CONT "$P1"
wait_for 10 exited "$P1" || fail "copy 1 did not close on the close request"
wait "$P1"
rc=$?
[ "$rc" -eq 0 ] || fail "copy 1 ended with exit code $rc instead of closing normally"
wait_for 10 has_mapped_window "$P3" || fail "copy 3 did not take over once copy 1 closed"
has_app_window "$P3" || fail "copy 3 has no application window titled BRXGroup"

# 4. The copy that took over is the one a later start finds.
xdotool windowfocus "$ROOT" 2>/dev/null
start_copy 4 P4
wait_for 5 exited "$P4" || fail "copy 4 is still running"
wait "$P4"
rc=$?
[ "$rc" -eq 0 ] || fail "copy 4 ended with exit code $rc"
wait_for 5 focused_in "$P3" || fail "copy 3 was not activated"

echo "single instance: all checks passed"
exit 0
