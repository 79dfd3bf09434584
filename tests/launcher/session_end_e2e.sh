#!/usr/bin/env bash
# Ending the launcher other ways than by its close glyph, on a private X display: SIGTERM and SIGHUP (a
# session logout) close the main window normally, saving the notices and sizes, also while a menu is
# open, and a lost display ends it without a crash, saving what can be saved.
# Usage: session_end_e2e.sh path/to/brxgroup
set -u

# Inside a message bus of its own, as a desktop session has (see e2e_common.sh).
if [ -z "${BRX_E2E_BUS_READY:-}" ]; then
    export BRX_E2E_BUS_READY=1
    exec dbus-run-session -- bash "$0" "$@"
fi

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    exit 1
}

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/../common/sanitizer_findings.sh"

XPID=""
PID=""
cleanup() {
    local rc=$?
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    wait 2>/dev/null
    check_sanitizer_findings "$WORK/out" || rc=1
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
make_program_place "$1" || fail "no program at $1"

# A display of our own, which the last case takes away; the server picks a free number itself.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
    XPID=$!
    wait_for 10 test -s "$WORK/display" || fail "no X display could be started"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    wait_for 10 xdpyinfo >/dev/null 2>&1 || fail "the X display does not answer"
}

check_saved() {
    grep -qF "$1" "$WORK/bin/BRXNotice.txt" 2>/dev/null || fail "$2: the typed notice was not saved"
    grep -q '^Width=820' "$WORK/bin/Defaults.Ini" 2>/dev/null || fail "$2: the size was not saved"
    rm -f "$WORK/bin/Defaults.Ini"
}

start_display
for sig in TERM HUP; do
    start_and_type "$WORK/bin/brxgroup" "ended by SIG$sig"
    kill -"$sig" "$PID"
    wait_for 10 exited || fail "SIG$sig did not end the launcher"
    wait "$PID"
    rc=$?
    PID=""
    [ "$rc" -eq 0 ] || fail "SIG$sig ended the launcher with exit code $rc"
    check_saved "ended by SIG$sig" "SIG$sig"
done

# A menu left open does not hold the end back: it closes unchosen.
start_and_type "$WORK/bin/brxgroup" "ended with a menu open"
w=$(xdotool search --onlyvisible --pid "$PID" --name '^BRXGroup$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$w")"
xdotool mousemove $((X + 40)) $((Y + 140)) click 3 >/dev/null 2>&1
sleep 0.5
# The menu is the program's one window named after the program.
[ -n "$(xdotool search --onlyvisible --pid "$PID" --name '^brxgroup$' 2>/dev/null)" ] ||
    fail "the board shows no menu"
kill -TERM "$PID"
wait_for 10 exited || fail "SIGTERM did not end the launcher while a menu was open"
wait "$PID"
rc=$?
PID=""
[ "$rc" -eq 0 ] || fail "SIGTERM with a menu open ended the launcher with exit code $rc"
check_saved "ended with a menu open" "SIGTERM with a menu open"

start_and_type "$WORK/bin/brxgroup" "the display went away"
kill "$XPID"
wait "$XPID" 2>/dev/null
XPID=""
wait_for 10 exited || fail "the launcher did not end when its display went away"
wait "$PID"
rc=$?
PID=""
[ "$rc" -lt 128 ] || fail "the launcher crashed (exit code $rc) when its display went away"
check_saved "the display went away" "the lost display"
echo "session end: all checks passed"
exit 0
