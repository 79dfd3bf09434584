#!/usr/bin/env bash
# Cold start to the first painted window: brxgroup against a bare Qt Widgets window and one plain form of
# the platform layer, started in turn N times each on one private X display. Each program reports the
# moment its first window has been painted (BRX_EXIT_AFTER_FIRST_PAINT=1) and ends there; the time counted
# runs from just before the start to that moment. Prints the medians and brxgroup's ratio to the bare
# Qt window, which is to stay within 1.5.
# Usage: bench/cold_start.sh [build-dir] [N]
set -u

if [ -z "${BRX_BENCH_DISPLAY_READY:-}" ]; then
    export BRX_BENCH_DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$0" "$@"
fi

BUILD=${1:-build}
N=${2:-20}
LAUNCHER="$BUILD/launcher/brxgroup"
QT_REF="$BUILD/platform/minimal_qt_window"
FORM_REF="$BUILD/bench/minimal_form_window"
for p in "$LAUNCHER" "$QT_REF"; do
    [ -x "$p" ] || { echo "missing $p (build it first)" >&2; exit 1; }
done

. "$(dirname "$0")/first_paint.sh"
make_bench_place "$LAUNCHER"

# One warm-up run each, so that every measured run finds the libraries in the page cache alike.
time_to_first_paint "$QT_REF" >/dev/null || exit 1
time_to_first_paint "$WORK/bin/brxgroup" >/dev/null || exit 1
[ -x "$FORM_REF" ] && { time_to_first_paint "$FORM_REF" >/dev/null || exit 1; }

: >"$WORK/qt" >"$WORK/form" >"$WORK/launcher"
for ((i = 0; i < N; i++)); do
    time_to_first_paint "$QT_REF" >>"$WORK/qt" || exit 1
    [ -x "$FORM_REF" ] && { time_to_first_paint "$FORM_REF" >>"$WORK/form" || exit 1; }
    time_to_first_paint "$WORK/bin/brxgroup" >>"$WORK/launcher" || exit 1
done

QT=$(median <"$WORK/qt")
LAUNCH=$(median <"$WORK/launcher")
echo "runs each:                $N"
echo "bare Qt window (median):  $QT ms"
[ -s "$WORK/form" ] && echo "platform form (median):   $(median <"$WORK/form") ms"
echo "brxgroup (median):        $LAUNCH ms"
awk -v l="$LAUNCH" -v q="$QT" 'BEGIN {
    r = l / q
    printf "ratio brxgroup / bare Qt: %.2f (limit 1.50)\n", r
    exit (r <= 1.5) ? 0 : 2
}'
