# Sourced by the launcher's end-to-end scripts.

# Bounded wait: polls a condition every 0.1 s, at most $1 seconds.
wait_for() {
    local limit=$(($1 * 10)) i=0
    shift
    until "$@"; do
        i=$((i + 1))
        [ "$i" -ge "$limit" ] && return 1
        sleep 0.1
    done
}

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
