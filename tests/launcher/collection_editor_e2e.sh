#!/usr/bin/env bash
# The board's collection editor under a real window manager: a new button is made and the board saved, the
# editor is opened from the board's menu, the button's colour typed into its "Color" cell and the editor
# closed with OK (the cell still being edited); the board shows the colour, the launcher is closed
# (SIGTERM, as a session end closes it) and started again: the button has the new colour.
# Usage: collection_editor_e2e.sh path/to/brxgroup
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi

fail() {
    echo "FAIL: $*" >&2
    [ -n "${BRX_E2E_SHOTS:-}" ] && xwd -root -silent | convert xwd:- "$BRX_E2E_SHOTS/collection-fail.png" 2>/dev/null
    [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    exit 1
}

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/../common/sanitizer_findings.sh"

PID=""
WMPID=""
cleanup() {
    local rc=$?
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
    wait 2>/dev/null
    check_sanitizer_findings "$WORK/out" || rc=1
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
make_program_place "$1" || fail "no program at $1"

cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
</openbox_config>
XML
openbox --config-file "$WORK/rc.xml" >"$WORK/wm.out" 2>&1 &
WMPID=$!
sleep 0.5

main_window() { xdotool search --all --onlyvisible --pid "$PID" --name '^BRXGroup$' 2>/dev/null | head -n 1; }
editor_window() {
    xdotool search --all --onlyvisible --pid "$PID" --name '^Colectia de obiecte ActiveBoard$' 2>/dev/null | head -n 1
}
editor_gone() { [ -z "$(editor_window)" ]; }
editor_shown() { [ -n "$(editor_window)" ]; }

# Starts the launcher and puts its window at 100,60 in 900 x 650: W, and GX GY GW GH.
start_launcher() {
    "$WORK/bin/brxgroup" >>"$WORK/out" 2>&1 &
    PID=$!
    wait_for 15 has_window || fail "the launcher shows no window"
    W=$(main_window)
    xdotool windowsize --sync "$W" 900 650 windowmove --sync "$W" 100 60 windowactivate --sync "$W" >/dev/null 2>&1
    sleep 0.5
    unset X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$W")"
    GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}
# A right click at x y and the menu's entry reached by $3 presses of Down.
menu_entry() {
    local downs=""
    for ((i = 0; i < $3; i++)); do downs="$downs Down"; done
    xdotool mousemove "$1" "$2" click 3 sleep 0.4 key $downs Return >/dev/null 2>&1
    sleep 0.5
}
# The colour on screen at x y as "R,G,B", the mouse kept away from the board.
pixel_at() {
    xdotool mousemove 1270 1010 >/dev/null 2>&1
    sleep 0.3
    xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- |
        awk 'NR == 2 {gsub(/[()]/, "", $2); split($2, c, ","); printf "%d,%d,%d\n", c[1], c[2], c[3]}'
}
shot() { [ -n "${BRX_E2E_SHOTS:-}" ] && xwd -root -silent | convert xwd:- "$BRX_E2E_SHOTS/$1.png" 2>/dev/null; }

start_launcher
# The bar under the title strip: a right click there opens the board's menu.
BAR_X=$((GX + GW / 4)) BAR_Y=$((GY + 60))
# Edit mode, a new button whose top-left corner lies at the point of the right click, the board saved.
menu_entry $BAR_X $BAR_Y 1
BX=$((GX + 60)) BY=$((GY + 160))
menu_entry $BX $BY 2
menu_entry $BAR_X $BAR_Y 5
[ -f "$WORK/bin/BRX_FrmGroupMain.ABO" ] || fail "the board was not saved by \"Salveaza ActiveBoard\""
before=$(pixel_at $((BX + 40)) $((BY + 30)))
[ "$before" != "255,0,0" ] || fail "the new button is red already"

# The editor, from the board's menu ("Colectia ActiveBoard").
menu_entry $BAR_X $BAR_Y 4
wait_for 10 editor_shown || fail "\"Colectia ActiveBoard\" opened no editor"
E=$(editor_window)
xdotool windowactivate --sync "$E" >/dev/null 2>&1
sleep 0.5
unset X Y WIDTH HEIGHT
eval "$(xdotool getwindowgeometry --shell "$E")"
EX=$X EY=$Y EW=$WIDTH EH=$HEIGHT
((EX >= 0 && EY >= 0 && EX + EW <= 1280 && EY + EH <= 1024)) ||
    fail "the editor (${EW}x${EH} at $EX,$EY) does not fit the 1280 x 1024 screen"
shot collection-editor
# The grid starts on the first row's first cell (IndexLocal); "Color" is the sixth column. Red is $0000FF.
xdotool key Right Right Right Right Right sleep 0.2 type 255 >/dev/null 2>&1
sleep 0.3
shot collection-typed
# OK, at the bottom right; the typed cell is still being edited.
xdotool mousemove $((EX + EW - 220)) $((EY + EH - 32)) click 1 >/dev/null 2>&1
wait_for 10 editor_gone || fail "OK did not close the editor"
sleep 0.5
shot collection-after-ok
now=$(pixel_at $((BX + 40)) $((BY + 30)))
[ "$now" = "255,0,0" ] || fail "after OK the button shows $now, not the red typed into the editor"

# Closed as a session end closes it: the changed board is saved.
kill -TERM "$PID"
wait_for 10 exited || fail "SIGTERM did not end the launcher"
wait "$PID"
rc=$?
PID=""
[ "$rc" -eq 0 ] || fail "the launcher ended with exit code $rc"

start_launcher
shot collection-restarted
again=$(pixel_at $((BX + 40)) $((BY + 30)))
[ "$again" = "255,0,0" ] || fail "after a new start the button shows $again, not the red given in the editor"
kill -TERM "$PID"
wait_for 10 exited || fail "SIGTERM did not end the launcher"
wait "$PID"
PID=""
echo "collection editor: all checks passed"
exit 0
