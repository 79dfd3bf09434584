#!/usr/bin/env bash
# Starting with a large notice file: brxgroup with a notice file of N lines against a bare Qt plain-text
# editor opening the same file, started in turn R times each on one private X display, each to its first
# painted window. Prints the medians and the ratio, which is to stay within 1.3.
# Usage: bench/notice_start.sh [build-dir] [lines] [runs]
set -u

if [ -z "${BRX_BENCH_DISPLAY_READY:-}" ]; then
    export BRX_BENCH_DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$0" "$@"
fi

BUILD=${1:-build}
LINES=${2:-100000}
N=${3:-15}
LAUNCHER="$BUILD/launcher/brxgroup"
EDITOR="$BUILD/bench/plain_editor_open"
for p in "$LAUNCHER" "$EDITOR"; do
    [ -x "$p" ] || { echo "missing $p (build it first)" >&2; exit 1; }
done
. "$(dirname "$0")/first_paint.sh"
make_bench_place "$LAUNCHER"
awk -v n="$LINES" 'BEGIN { for (i = 1; i <= n; i++) printf "  []   Notice %d from the accounting program, kept since the spring\n", i }' \
    >"$WORK/bin/BRXNotice.txt"

time_to_first_paint "$EDITOR" "$WORK/bin/BRXNotice.txt" >/dev/null || exit 1
time_to_first_paint "$WORK/bin/brxgroup" >/dev/null || exit 1
: >"$WORK/editor" >"$WORK/launcher"
for ((i = 0; i < N; i++)); do
    time_to_first_paint "$EDITOR" "$WORK/bin/BRXNotice.txt" >>"$WORK/editor" || exit 1
    time_to_first_paint "$WORK/bin/brxgroup" >>"$WORK/launcher" || exit 1
done
ED=$(median <"$WORK/editor")
LAUNCH=$(median <"$WORK/launcher")
echo "notice lines:                   $LINES, runs each: $N"
echo "bare editor opening it (median): $ED ms"
echo "brxgroup (median):               $LAUNCH ms"
awk -v l="$LAUNCH" -v q="$ED" 'BEGIN {
    r = l / q
    printf "ratio brxgroup / bare editor: %.2f (limit 1.30)\n", r
    exit (r <= 1.3) ? 0 : 2
}'
