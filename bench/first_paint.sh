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
