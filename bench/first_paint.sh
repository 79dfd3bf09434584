# Sourced by the start-up benchmarks: timing a program to its first painted window.

# Milliseconds (three decimals) from the start of "$@" to its first painted window (the program runs with
# BRX_EXIT_AFTER_FIRST_PAINT=1, reports the moment and ends).
time_to_first_paint() {
    local start out painted
    start=$(date +%s%N)
    out=$("$@" 2>/dev/null)
    painted=$(printf '%s\n' "$out" | awk '/^first-paint-ns / {print $2}')
    [ -n "$painted" ] || { echo "no first paint from $1" >&2; return 1; }
    awk -v a="$start" -v b="$painted" 'BEGIN {printf "%.3f\n", (b - a) / 1e6}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The launcher keeps its files beside itself and under the user's folders: WORK gets a copy of it ($1) in
# WORK/bin and folders of its own, removed at the end; programs started from here report their first paint.
make_bench_place() {
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
    mkdir -p "$WORK/bin" "$WORK/home/.config" "$WORK/run"
    chmod 700 "$WORK/run"
    cp "$1" "$WORK/bin/brxgroup"
    export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
    export QT_QPA_PLATFORM=xcb BRX_EXIT_AFTER_FIRST_PAINT=1
}
