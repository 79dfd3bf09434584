# Sourced by the launcher's end-to-end scripts. Each runs the launcher inside a message bus of its own
# (dbus-run-session), as a desktop session has one: without a bus the toolkit's bus connection forks to start
# one from a threaded program, and under the sanitizers that child can hang the start for good.

. "$(dirname "${BASH_SOURCE[0]}")/../common/wait_for.sh"

# The program keeps its files beside itself and under the user's folders: WORK gets a copy of the program
# ($1) in WORK/bin, a home and a private runtime folder, and the user's folders point there.
make_program_place() {
    WORK=$(mktemp -d)
    mkdir -p "$WORK/bin" "$WORK/home" "$WORK/run"
    chmod 700 "$WORK/run"
    cp "$1" "$WORK/bin/brxgroup" || return 1
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
    export XDG_DATA_HOME="$WORK/home/.local/share" QT_QPA_PLATFORM=xcb
}

# Whether the launcher $PID shows its main window; whether it has ended (a zombie has).
has_window() { [ -n "$(xdotool search --onlyvisible --pid "$PID" --name '^BRXGroup$' 2>/dev/null)" ]; }
exited() { ! kill -0 "$PID" 2>/dev/null || [ "$(ps -o stat= -p "$PID" | cut -c1)" = Z ]; }

# Starts the launcher $1 (its output into WORK/out) as PID, waits for its window, types the line $2 into its
# notice memo and resizes it.
start_and_type() {
    "$1" >>"$WORK/out" 2>&1 &
    PID=$!
    wait_for 15 has_window || fail "the launcher shows no window"
    local w
    w=$(xdotool search --onlyvisible --pid "$PID" --name '^BRXGroup$' | head -n 1)
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    xdotool windowsize --sync "$w" 820 560 >/dev/null 2>&1
    xdotool type --delay 5 "$2" >/dev/null 2>&1
    sleep 0.5
}
