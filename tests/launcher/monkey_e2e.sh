#!/usr/bin/env bash
# The monkey test: the real launcher on a private X display with a window manager, under a fixed number of
# random real input events (keys with and without Ctrl, Shift and Alt, typed text, taps, clicks, double
# clicks and drags on the title strip, the glyphs and the client area, right clicks, resizes, sizes at the
# edges, drags past the window's edges, the focus moving to another window and back, notices and odd
# entries dropped into its inbox). Every mode first gets a sweep of every key combination (in the memo,
# with a board button current and in the inspector) and the window at the smallest sizes the window
# manager allows; the normal mode also gets buttons dragged past each edge. After every batch of events
# the program must answer the window system's ping. Halfway it is ended by SIGTERM while a dialog of its
# own is open, after notices were merged and a line typed, which must all be saved; it then runs in
# touch-screen mode, is ended the same way and started once more in normal mode before the final checks:
# it still runs and answers, closes with exit code 0 on a normal close request, and saved the notices
# given at the end exactly once, what was typed last, and its size on screen. Any end of the program
# nobody asked for fails, a clean one too.
#
# The events follow from the seed alone: each is drawn from a fixed number of random numbers, with places
# as fractions of the window, and numbered in the action log, which is always written (each line ends with
# the seconds since the start). A failure names the event and the checkpoint; the same seed and number of
# events replay it.
#
# Usage: monkey_e2e.sh path/to/brxgroup
# BRX_MONKEY_SEED replays a run (the seed is printed); BRX_MONKEY_EVENTS sets the number of random events
# (1000 by default, 200 in a sanitized build, BRX_SANITIZED=1); BRX_MONKEY_SECONDS is only a safety limit
# on their time. BRX_MONKEY_LOG names the action log (monkey-actions.log in the current folder by default).
# BRX_WM_PING is the ping helper (tests/wm_ping beside the program's build by default).
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 400 xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi

SEED=${BRX_MONKEY_SEED:-$(($(date +%s%N) % 1000000))}
DEFAULT_EVENTS=1000
PING_MS=5000
if [ -n "${BRX_SANITIZED:-}" ]; then
    DEFAULT_EVENTS=200
    PING_MS=10000
fi
EVENTS=${BRX_MONKEY_EVENTS:-$DEFAULT_EVENTS}
SAFETY_SECONDS=${BRX_MONKEY_SECONDS:-150}
LOG=${BRX_MONKEY_LOG:-$PWD/monkey-actions.log}
PING=${BRX_WM_PING:-$(dirname "$1")/../tests/wm_ping}
RANDOM=$SEED
: >"$LOG"
echo "monkey: seed $SEED, $EVENTS events (replay with BRX_MONKEY_SEED=$SEED BRX_MONKEY_EVENTS=$EVENTS), action log $LOG"

N=0
CHECKPOINT="start"
fail() {
    echo "FAIL (seed $SEED, event $N, checkpoint: $CHECKPOINT): $*" >&2
    echo "  replay: BRX_MONKEY_SEED=$SEED BRX_MONKEY_EVENTS=$EVENTS; the last actions of $LOG:" >&2
    tail -n 6 "$LOG" | cut -c1-300 | sed 's/^/  event /' >&2
    # A picture of the screen as it was, when a place for it is given.
    [ -n "${BRX_MONKEY_SHOTS:-}" ] && xwd -root -silent >"$BRX_MONKEY_SHOTS/monkey-$SEED.xwd" 2>/dev/null
    [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    local q
    [ -n "$PID" ] && for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '' 2>/dev/null); do
        echo "  window $q \"$(xdotool getwindowname "$q" 2>/dev/null)\" $(xdotool getwindowgeometry "$q" 2>/dev/null | tr -s ' \n' ' ')" >&2
        [ -n "${BRX_MONKEY_SHOTS:-}" ] && xwd -id "$q" -silent >"$BRX_MONKEY_SHOTS/window-$q.xwd" 2>/dev/null
    done
    exit 1
}
# Numbers an event and writes it to the action log.
log_event() {
    N=$((N + 1))
    echo "$N $* @$SECONDS" >>"$LOG"
}

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/../common/sanitizer_findings.sh"

PID=""
OTHER=""
WMPID=""
WRITERS=()
cleanup() {
    local rc=$? p
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    [ -n "$OTHER" ] && kill "$OTHER" 2>/dev/null
    [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
    for p in "${WRITERS[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "${BRX_MONKEY_SHOTS:-}" ] && cp "$WORK/out" "$WORK"/board-*.png "$BRX_MONKEY_SHOTS/" 2>/dev/null
    check_sanitizer_findings "$WORK/out" || rc=1
    chmod -R u+rwX "$WORK" 2>/dev/null
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
[ -x "$PING" ] || { echo "FAIL: no ping helper at $PING (BRX_WM_PING)" >&2; exit 1; }
make_program_place "$1" || fail "no program at $1"

# A window manager without key bindings of its own: every key reaches the program; a click focuses and
# raises the window clicked.
cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
XML
# A held key repeats after a fifth of a second.
xset r rate 200 30 2>/dev/null
openbox --config-file "$WORK/rc.xml" >"$WORK/wm.out" 2>&1 &
WMPID=$!
sleep 0.5

running() {
    local s
    [ -n "$PID" ] && read -r s <"/proc/$PID/stat" 2>/dev/null || return 1
    s=${s##*) }
    [ "${s:0:1}" != Z ]
}
main_window() { xdotool search --all --onlyvisible --pid "$PID" --name '^BRXGroup$' 2>/dev/null | head -n 1; }
has_window() { [ -n "$(main_window)" ]; }
INBOX="$WORK/bin/BRXNotice_Insert"
NOTICE="$WORK/bin/BRXNotice.txt"
# The picture that a button given the command "poza.jpeg" shows in the picture viewer (a bare name is
# taken from the program folder).
convert -size 160x120 xc:navy -fill orange -draw "circle 80,60 80,20" "$WORK/bin/poza.jpeg"

# The second half of the random part runs in touch-screen mode (menus from buttons as the touch menu,
# edits opening the on-screen keyboard).
TOUCH=0
start_launcher() {
    BRX_TOUCH_SCREEN=$TOUCH "$WORK/bin/brxgroup" >>"$WORK/out" 2>&1 &
    PID=$!
    wait_for 15 has_window || fail "the launcher shows no window"
    W=$(main_window)
}
# Nobody closes the program but the checks: any end of it fails, a clean one too.
ended() {
    wait "$PID"
    local rc=$?
    PID=""
    [ "$rc" -eq 0 ] && fail "the launcher ended by itself with exit code 0, though no close was sent"
    fail "the launcher ended with exit code $rc"
}
# The program still runs and its event loop answers the window system's ping.
answer_check() {
    CHECKPOINT="answer check $*"
    running || ended
    local rc w
    "$PING" "$W" "$PING_MS" >/dev/null 2>&1
    rc=$?
    if [ "$rc" -eq 2 ]; then
        # The window was made anew: ask the one it has now.
        w=$(xdotool search --all --pid "$PID" --name '^BRXGroup$' 2>/dev/null | head -n 1)
        [ -n "$w" ] && W=$w
        "$PING" "$W" "$PING_MS" >/dev/null 2>&1
        rc=$?
    fi
    running || ended
    [ "$rc" -eq 0 ] || fail "the launcher does not answer the window system (no answer to _NET_WM_PING in $PING_MS ms, code $rc)"
}
start_launcher
SCREEN_W=1280
SCREEN_H=900

# Another program's window, for the focus to move to and back.
xmessage -geometry 220x60+0+830 "another program" >/dev/null 2>&1 &
OTHER=$!
other_window() { xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1; }
wait_for 5 bash -c '[ -n "$(xdotool search --onlyvisible --class Xmessage 2>/dev/null)" ]' ||
    fail "the other program shows no window"
OW=$(other_window)

# --- the inbox -------------------------------------------------------------------------------------------
# A notice dropped a while ago (a notice just written waits until it is surely complete).
drop_notice() {
    local name="$1.txt" text="dropped notice $1 of run $SEED"
    printf '%s\nsecond line of %s\n' "$text" "$1" >"$INBOX/$name.part"
    touch -d '-10 seconds' "$INBOX/$name.part"
    mv "$INBOX/$name.part" "$INBOX/$name" 2>/dev/null || printf '%s\n' "$text" >"$INBOX/$name"
}
# A notice over the size limit: it stays in the inbox and a dialog tells of it.
drop_oversize() {
    head -c 1100000 /dev/zero | tr '\0' 'x' >"$INBOX/big-$1.txt"
    touch -d '-10 seconds' "$INBOX/big-$1.txt"
}
# What cannot be read: root reads any file, so also a folder named as a notice; a named pipe, which a
# merge that opened it would wait on for ever; a notice still being written for a few seconds.
drop_odd() {
    case $2 in
    0)
        mkdir -p "$INBOX/folder-$1.txt"
        printf 'locked %s\n' "$1" >"$INBOX/locked-$1.txt"
        chmod 000 "$INBOX/locked-$1.txt"
        ;;
    1) mkfifo "$INBOX/pipe-$1.txt" 2>/dev/null ;;
    2)
        (for i in 1 2 3 4 5 6; do
            printf 'line %s of notice %s written slowly, run %s\n' "$i" "$1" "$SEED" >>"$INBOX/slow-$1.txt"
            sleep 0.5
        done) &
        WRITERS+=($!)
        ;;
    *) drop_oversize "$1" ;;
    esac
}
# Takes the entries that stay in the inbox away, so that a new start does not tell of them again.
clear_odd_entries() {
    chmod -R u+rwX "$INBOX" 2>/dev/null
    rm -rf "$INBOX"/folder-* "$INBOX"/locked-* "$INBOX"/pipe-* "$INBOX"/big-*
}
# The notices dropped for a session end, and any other mergeable notice, are merged.
notices_merged() { ! ls "$INBOX" 2>/dev/null | grep -q '^[ds][0-9]'; }

# --- the tables ----------------------------------------------------------------------------------------
LETTERS=(a b c d e f g h i j k l m n o p q r s t u v w x y z)
SPECIAL=(Escape Return Tab Left Right Up Down Home End Prior Next Insert Delete BackSpace space
         F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 bracketleft bracketright semicolon comma period slash minus)
MODS=("" "ctrl+" "shift+" "alt+" "ctrl+shift+" "ctrl+alt+" "shift+alt+")
# The board's keys: moves and sizes by a pixel, copy, paste, delete.
BOARD_KEYS=(ctrl+Left ctrl+Right ctrl+Up ctrl+Down shift+Left shift+Right shift+Up shift+Down ctrl+c ctrl+v
            ctrl+Insert shift+Insert ctrl+Delete)
WORDS=("notice" "meeting at ten" "ș ț ă î â" "x" "12:30" "Call back!" "  []   " "#%&@^~")
# What goes into the board inspector's edits: numbers (also out of range), letters its number edits refuse.
INSPECTOR_WORDS=("0" "10" "250" "99999" "3" "-5" "abc" "/bin/true" "poza.jpeg")
INSPECTOR_KEYS=(Return Escape Tab shift+Tab BackSpace Delete Up Down space ctrl+a)
# What goes into the collection editor's cells: colours, sizes and shapes (also out of their bounds), text.
EDITOR_WORDS=("255" "16777215" "20" "21" "0" "12" "-1" "99999999" "abc" "ș ț" "")
# Its keys: moving, editing, the edit button (Ctrl+Enter), a new row, deleting one (with its question).
EDITOR_KEYS=(Return Escape Tab shift+Tab Left Right Up Down Home End Prior Next F2 Delete BackSpace
             ctrl+Return Insert ctrl+Delete)
# The sweep: every letter, digit and punctuation key under each of these, then the keys below.
SWEEP_KEYS=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9
            minus equal bracketleft bracketright semicolon apostrophe grave backslash comma period slash)
SWEEP_MODS=(ctrl ctrl+shift alt shift+alt ctrl+alt)
SWEEP_OTHERS=(Menu Escape Pause Print KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_Decimal KP_Add
              KP_Subtract KP_Multiply KP_Divide KP_Enter ctrl+KP_Add shift+KP_4 Escape)
HELD_KEYS=(Down BackSpace x ctrl+z)

# Sets KEY from two random numbers.
key_of() {
    local mod=${MODS[$(($1 % ${#MODS[@]}))]} key
    if (($2 % 2)); then key=${LETTERS[$(($2 / 2 % 26))]}; else key=${SPECIAL[$(($2 / 2 % ${#SPECIAL[@]}))]}; fi
    # Alt+F4 would end the program as the user would; that is the final close's to do.
    [ "$mod$key" = "alt+F4" ] && key=F3
    KEY="$mod$key"
}

# The window's place now: GX GY GW GH.
geometry() {
    unset X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$W" 2>/dev/null)"
    GX=${X:-0} GY=${Y:-0} GW=${WIDTH:-800} GH=${HEIGHT:-600}
}
clamp_point() {
    ((PX < 0)) && PX=0
    ((PX >= SCREEN_W)) && PX=$((SCREEN_W - 1))
    ((PY < 0)) && PY=0
    ((PY >= SCREEN_H - 70)) && PY=$((SCREEN_H - 71))
}
# Sets PX PY to a point of an area of the window given by two fractions in thousandths: the title strip
# (not its glyphs), a glyph (maximise or minimise) or the client area.
place() {
    case $1 in
    strip) PX=$((GX + 10 + $2 * (GW > 120 ? GW - 100 : 20) / 1000)) PY=$((GY + 5 + $3 * 26 / 1000)) ;;
    glyph) PX=$((GX + GW - ($2 % 2 ? 39 : 57))) PY=$((GY + 20)) ;;
    *) PX=$((GX + 5 + $2 * (GW > 20 ? GW - 10 : 10) / 1000)) PY=$((GY + 40 + $3 * (GH > 60 ? GH - 45 : 10) / 1000)) ;;
    esac
    clamp_point
}
# A release on the close glyph after a press on the title strip closes the window: no event does that.
off_close_glyph() {
    ((PX >= GX + GW - 45 && PX <= GX + GW && PY >= GY && PY <= GY + 40)) && PX=$((GX + GW - 70))
}
AREAS=(strip glyph client client client)
# A point on the bar under the title strip, where a right click always opens the board's menu.
bar_point() { echo "$((GX + GW / 4)) $((GY + 60))"; }
# The board inspector's window when it shows (else empty). Every condition must hold (--all): xdotool
# otherwise answers windows that meet any of them.
inspector_window() { xdotool search --all --onlyvisible --pid "$PID" --name '^ActiveBoard Inspector$' 2>/dev/null | head -n 1; }
# Sets PX PY to a point of the window $1 given by two fractions in thousandths.
window_place() {
    unset X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    PX=$((${X:-0} + 5 + $2 * (${WIDTH:-20} > 10 ? ${WIDTH:-20} - 10 : 10) / 1000))
    PY=$((${Y:-0} + 5 + $3 * (${HEIGHT:-20} > 10 ? ${HEIGHT:-20} - 10 : 10) / 1000))
    clamp_point
}
# Closes the inspector by the picture at its top-right corner, so that it hides nothing of the board.
close_inspector() {
    local w attempt
    for attempt in 1 2 3; do
        w=$(inspector_window)
        [ -n "$w" ] || return 0
        # A dialog it opened (font, colour, file chooser, the on-screen keyboard) waits for an answer first.
        answer_other_windows "$w"
        # Closing the chooser gives the inspector a new window: wait for it and look it up again.
        wait_for 10 inspector_shown
        w=$(inspector_window)
        [ -n "$w" ] || return 0
        # The clicks may have dragged it by its title strip partly off the screen: back where its picture shows.
        # A click on the main window may have raised it over the inspector.
        xdotool windowmove --sync "$w" 300 100 windowraise "$w" >/dev/null 2>&1
        sleep 0.2
        # Never the main window's place (its close glyph) when the inspector's cannot be read.
        unset X Y WIDTH HEIGHT
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ -n "${WIDTH:-}" ] || fail "the inspector's window cannot be read"
        xdotool mousemove $((X + WIDTH - 14)) $((Y + 17)) click 1 >/dev/null 2>&1
        # A sanitized program under load may take a while to get to the click; a keyboard the click
        # opened again is answered at the next attempt.
        wait_for 5 inspector_gone && return 0
    done
    # Now and then (seed 11, event 574) the picture takes no click though the program answers; the window
    # manager's close still must close it. Said in the output, so that it is seen.
    w=$(inspector_window)
    xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4 >/dev/null 2>&1
    wait_for 5 inspector_gone || fail "the inspector closes neither by its close picture nor by the window manager"
    echo "monkey: event $N: the inspector's close picture took no click; closed by the window manager" >&2
}
# The board's collection editor when it shows (else empty).
editor_window() {
    xdotool search --all --onlyvisible --pid "$PID" --name '^Colectia de obiecte ActiveBoard$' 2>/dev/null | head -n 1
}
editor_gone() { [ -z "$(editor_window)" ]; }
# Closes the collection editor as a user would: the dialogs over it answered first (Enter to the question
# whether to drop the changes, Yes being its default, and to a refused value's error; Escape to the others,
# the colour chooser), then Escape until its "Renunt" takes it (the grid takes the first one while a cell
# is being edited).
close_editor() {
    local e q i attempt
    for attempt in 1 2 3 4 5 6; do
        e=$(editor_window)
        [ -n "$e" ] || return 0
        i=$(inspector_window)
        for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '.' 2>/dev/null); do
            { [ "$q" = "$W" ] || [ "$q" = "$e" ] || [ "$q" = "$i" ]; } && continue
            case $(xdotool getwindowname "$q" 2>/dev/null) in
            # An error's only button, "Renunt", takes Enter (as the default) but not Escape.
            Confirmare* | Eroare*) timeout 5 xdotool windowactivate --sync "$q" key --clearmodifiers Return >/dev/null 2>&1 ;;
            *) timeout 5 xdotool windowactivate --sync "$q" key --clearmodifiers Escape >/dev/null 2>&1 ;;
            esac
            sleep 0.3
        done
        timeout 5 xdotool windowactivate --sync "$e" key --clearmodifiers Escape >/dev/null 2>&1
        sleep 0.4
    done
    wait_for 5 editor_gone && return 0
    # A "Nu" given once with "nu mai afisa acest mesaj" ticked is the answer for the rest of the run: the
    # question whether to drop the changes no longer shows and the editor keeps them, so Escape, "Renunt"
    # and the window manager's close only beep. The user's way out is OK (a refused value answered first).
    for attempt in 1 2 3 4 5; do
        e=$(editor_window)
        [ -n "$e" ] || break
        unset X Y WIDTH HEIGHT
        eval "$(xdotool getwindowgeometry --shell "$e" 2>/dev/null)"
        [ -n "${WIDTH:-}" ] && xdotool mousemove $((X + WIDTH - 220)) $((Y + HEIGHT - 32)) click --delay 1 1 >/dev/null 2>&1
        sleep 0.5
        for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '.' 2>/dev/null); do
            { [ "$q" = "$W" ] || [ "$q" = "$e" ] || [ "$q" = "$(inspector_window)" ]; } && continue
            timeout 5 xdotool windowactivate --sync "$q" key --clearmodifiers Return >/dev/null 2>&1
            sleep 0.3
        done
        # The value refused by its check is given up, so that OK can take the rest.
        editor_gone || timeout 5 xdotool windowactivate --sync "$e" key --clearmodifiers Escape >/dev/null 2>&1
    done
    wait_for 5 editor_gone || fail "the collection editor closes neither with Escape and Yes nor with OK"
    echo "monkey: event $N: the collection editor kept its changes (a remembered answer); closed with OK" >&2
}
# Every other window of the program (a dialog, the picture viewer) answered as a user would: Escape,
# and where that is no answer, the window manager's close (Alt+F4). Spared: the main window and $1.
answer_other_windows() {
    local q
    # Also the windows without a title (the on-screen keyboard, menus).
    local e
    e=$(editor_window)
    for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '' 2>/dev/null); do
        { [ "$q" = "$W" ] || [ "$q" = "${1:-}" ] || [ "$q" = "$e" ]; } && continue
        # The on-screen keyboard (untitled, so named after the program) takes no keys: its Esc key.
        if [ "$(xdotool getwindowname "$q" 2>/dev/null)" = brxgroup ]; then
            # It opens beside the edit that called it, partly off the screen at times: its Esc key back on it.
            xdotool windowmove --sync "$q" 100 100 >/dev/null 2>&1
            unset X Y WIDTH HEIGHT
            eval "$(xdotool getwindowgeometry --shell "$q" 2>/dev/null)"
            # Esc is the last key of the first of five rows, under the title (27) and the output panel (64),
            # inside a 4-pixel border; the keyboard keeps its own height, so the rows are found from it.
            [ -n "${WIDTH:-}" ] && xdotool mousemove $((X + WIDTH * 661 / 688)) $((Y + 98 + (HEIGHT - 117) / 10)) click 1 >/dev/null 2>&1
            wait_for 2 window_gone "$q" && continue
        fi
        xdotool windowactivate --sync "$q" key Escape >/dev/null 2>&1
        wait_for 2 window_gone "$q" && continue
        xdotool windowactivate --sync "$q" key alt+F4 >/dev/null 2>&1
        wait_for 10 window_gone "$q"
    done
    # The collection editor last: the dialogs it opened answered first.
    [ -n "$e" ] && close_editor
    return 0
}
inspector_gone() { [ -z "$(inspector_window)" ]; }
inspector_shown() { [ -n "$(inspector_window)" ]; }
window_gone() { ! xdotool search --all --onlyvisible --pid "$PID" --name '' 2>/dev/null | grep -qx "$1"; }
# A window of the program other than the main window and the inspector (a dialog) shows.
dialog_shown() {
    local q i
    i=$(inspector_window)
    for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '.' 2>/dev/null); do
        [ "$q" != "$W" ] && [ "$q" != "$i" ] && return 0
    done
    return 1
}
# The window back where the fixed steps expect it: shown, 900 x 650 at 100,60, active, nothing open.
calm_window() {
    xdotool keyup ctrl shift alt super mouseup 1 key --clearmodifiers Escape Escape >/dev/null 2>&1
    answer_other_windows "$(inspector_window)"
    # Sized first: a window as large as the screen is a full-screen one to the window manager, which keeps it
    # above every other, the inspector included, while it is active.
    xdotool windowmap "$W" windowsize "$W" 900 650 windowmove "$W" 100 60 >/dev/null 2>&1
    close_inspector
    xdotool windowactivate --sync "$W" >/dev/null 2>&1
    sleep 0.3
    geometry
}

# --- the board ----------------------------------------------------------------------------------------
# The height of the menu that opened at a point (none: empty).
menu_height_at() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$PID" --name '' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | awk -v X="$1" -v Y="$2" '
            /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} /Height/ {h = $2}
            /Override Redirect State/ {o = $4}
            END {if (o == "yes" && x == X && y == Y) print h}'
    done | head -n 1
}
# Out of edit mode, as the board is when it is read: the board's menu shows just its edit entry then.
lock_board() {
    geometry
    local p h
    p=$(bar_point)
    xdotool mousemove $p click 3 >/dev/null 2>&1
    sleep 0.4
    h=$(menu_height_at $p)
    if [ "${h:-0}" -gt 60 ]; then xdotool key Down Return >/dev/null 2>&1; else xdotool key Escape >/dev/null 2>&1; fi
    sleep 0.3
}
edit_board() {
    lock_board
    xdotool mousemove $(bar_point) click 3 sleep 0.3 key Down Return >/dev/null 2>&1
    sleep 0.2
}
# A new button (250 x 60 on the board's 10-pixel grid) with its top-left corner at a point of the board.
new_button_at() {
    xdotool mousemove "$1" "$2" click 3 sleep 0.3 key Down Down Return >/dev/null 2>&1
    sleep 0.2
}
# The top of the splitter above the notice panel, found from below by the panel's colour at the
# window's left margin (empty when the board cannot be told from it).
splitter_top() {
    geometry
    xdotool mousemove 5 895 >/dev/null 2>&1
    sleep 0.3
    xwd -root -silent | convert xwd:- "$WORK/screen.png" || fail "no screenshot"
    local bottom
    bottom=$(convert "$WORK/screen.png" -crop "1x$((GH - 100))+$((GX + 6))+$((GY + 90))" txt:- |
        awk 'NR > 1 {split($1, a, /[,:]/); print a[2], $3}' | sort -n |
        awk 'BEGIN {last = -1} $2 != "#011D3D" {last = $1} END {print last}')
    [ "${bottom:--1}" -gt 10 ] && echo $((GY + 90 + bottom + 1))
}
# A picture of the board: the client area between the bar under the title strip and the splitter.
board_picture() {
    local top
    top=$(splitter_top)
    [ -n "$top" ] || { : >"$1"; return; }
    convert "$WORK/screen.png" -crop "$((GW - 12))x$((top - GY - 91))+$((GX + 6))+$((GY + 90))" +repage "$1"
}
# The focus in the memo, with the notice panel made high enough to click into when the drags left it low.
focus_memo() {
    local top
    top=$(splitter_top)
    if [ -n "$top" ] && ((GY + GH - 4 - top - 10 < 70)); then
        xdotool mousemove $((GX + GW / 2)) $((top + 5)) mousedown 1 mousemove $((GX + GW / 2)) $((top - 40)) \
            mousemove $((GX + GW / 2)) $((GY + GH - 200)) mouseup 1 >/dev/null 2>&1
        sleep 0.3
    fi
    local attempt
    for attempt in 1 2 3; do
        # A menu is closed and the notice panel's title clicked first: a click may only end a drag or a
        # capture that the events left.
        xdotool key Escape sleep 0.2 mousemove $((GX + 40)) $((GY + GH - 50)) click 1 sleep 0.2 \
            mousemove $((GX + GW / 2)) $((GY + GH - 44)) click 1 sleep 0.3 click 1 >/dev/null 2>&1
        sleep 0.5
        # Now and then the board's menu opens at the click instead: closed, the notice panel's title
        # clicked, and the memo again.
        popup_at $((GX + GW / 2)) $((GY + GH - 44)) || return 0
        echo "monkey: a menu opened at a click into the memo (event $N)" >&2
        xdotool key Escape sleep 0.2 mousemove $((GX + 40)) $((GY + GH - 50)) click 1 >/dev/null 2>&1
        sleep 0.3
    done
}
# A menu of the program (a window the window manager does not manage) shows.
popup_shown() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$PID" --name '' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | awk '/Height/ {h = $2} /Override Redirect State/ {o = $4}
            END {exit !(o == "yes" && h > 20)}' && return 0
    done
    return 1
}
# A menu of the program shows at or next to a point.
popup_at() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$PID" --name '' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | awk -v X="$1" -v Y="$2" '
            /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} /Width/ {w = $2} /Height/ {h = $2}
            /Override Redirect State/ {o = $4}
            END {exit !(o == "yes" && h > 20 && x - 5 <= X && X <= x + w && y - 5 <= Y && Y <= y + h)}' && return 0
    done
    return 1
}

# Types a line at the end of the memo. The memo is looked at before and after: when the keys did not reach
# it, the focus is put there again.
memo_picture() { xwd -id "$W" -silent 2>/dev/null | convert xwd:- -crop "$((GW / 2))x40+$((GW / 4))+$((GH - 64))" +repage "$1"; }
type_into_memo() {
    local attempt differ
    for attempt in 1 2 3; do
        focus_memo
        memo_picture "$WORK/memo-before.png"
        xdotool key --clearmodifiers ctrl+End Return >/dev/null 2>&1
        xdotool type --delay 5 "$1" >/dev/null 2>&1
        sleep 0.5
        memo_picture "$WORK/memo-after.png"
        differ=$(compare -metric AE "$WORK/memo-before.png" "$WORK/memo-after.png" null: 2>&1)
        # A menu that opened meanwhile took the keys.
        [ "${differ%.*}" != 0 ] && ! popup_shown && return
        echo "monkey: the memo did not take the typed line at event $N (attempt $attempt)" >&2
        xdotool key --clearmodifiers Escape Escape >/dev/null 2>&1
        answer_other_windows "$(inspector_window)"
    done
    fail "the memo takes no typed text after clicks into it"
}

# --- the sweeps ----------------------------------------------------------------------------------------
# Sets FOCUS_STEP to the steps that put the focus back into a context before each group of keys.
SWEEP_BUTTON_X=0
SWEEP_BUTTON_Y=0
refocus() {
    case $1 in
    memo) xdotool mousemove $((GX + GW / 2)) $((GY + GH - 44)) click 1 >/dev/null 2>&1 ;;
    button) xdotool mousemove "$SWEEP_BUTTON_X" "$SWEEP_BUTTON_Y" click 1 >/dev/null 2>&1 ;;
    inspector)
        local w
        w=$(inspector_window)
        if [ -z "$w" ]; then
            xdotool mousemove "$SWEEP_BUTTON_X" "$SWEEP_BUTTON_Y" click 3 sleep 0.3 key Down Return >/dev/null 2>&1
            wait_for 5 inspector_shown
            w=$(inspector_window)
        fi
        # Its command edit, near its top.
        [ -n "$w" ] && window_place "$w" 500 230 && xdotool mousemove $PX $PY click 1 >/dev/null 2>&1
        ;;
    esac
    sleep 0.1
}
# Every key combination in a context, with the answer check after each group.
sweep() {
    local m k keys
    for m in "${SWEEP_MODS[@]}"; do
        answer_other_windows "$(inspector_window)"
        refocus "$1"
        keys=()
        for k in "${SWEEP_KEYS[@]}"; do keys+=("$m+$k"); done
        log_event "sweep $1: $m with every letter, digit and punctuation key"
        xdotool key --clearmodifiers --delay 1 "${keys[@]}" keyup ctrl shift alt >/dev/null 2>&1
        answer_check "after the $m sweep in the $1"
    done
    answer_other_windows "$(inspector_window)"
    refocus "$1"
    log_event "sweep $1: ${SWEEP_OTHERS[*]}"
    xdotool key --clearmodifiers --delay 20 "${SWEEP_OTHERS[@]}" >/dev/null 2>&1
    answer_check "after the other keys in the $1"
    answer_other_windows "$(inspector_window)"
    refocus "$1"
    log_event "sweep $1: held ${HELD_KEYS[*]}"
    for k in "${HELD_KEYS[@]}"; do xdotool keydown "$k" sleep 0.35 keyup "$k" >/dev/null 2>&1; done
    xdotool keyup ctrl shift alt >/dev/null 2>&1
    answer_check "after the held keys in the $1"
}
# The sweeps of a mode: a button made current in edit mode first.
sweeps() {
    calm_window
    focus_memo
    sweep memo
    calm_window
    edit_board
    new_button_at $((GX + 40)) $((GY + 120))
    SWEEP_BUTTON_X=$((GX + 150)) SWEEP_BUTTON_Y=$((GY + 145))
    sweep button
    sweep inspector
    calm_window
}

# --- sizes and drags at the edges -------------------------------------------------------------------------
# The smallest size the window manager allows is the window's own minimum: sizes around it, a size below
# it and sizes larger than the screen, each answered before the next.
MIN_W=0
MIN_H=0
read_minimum() {
    local s
    s=$(xprop -id "$W" WM_NORMAL_HINTS 2>/dev/null | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
    MIN_W=${s% *} MIN_H=${s#* }
    [ -n "$MIN_W" ] && [ -n "$MIN_H" ] || { MIN_W=300 MIN_H=200; }
}
size_to() {
    xdotool windowsize "$W" "$1" "$2" >/dev/null 2>&1
    sleep 0.01
    answer_check "at the size $1 x $2"
}
edge_sizes() {
    local w h
    calm_window
    read_minimum
    log_event "sizes: smallest allowed (1 x 1 asked)"
    size_to 1 1
    log_event "sizes: widths $MIN_W to $((MIN_W + 80)) at the smallest height"
    for ((w = MIN_W; w <= MIN_W + 80; w++)); do size_to "$w" "$MIN_H"; done
    log_event "sizes: heights $MIN_H to $((MIN_H + 300)) in steps of 8 at the smallest width"
    for ((h = MIN_H; h <= MIN_H + 300; h += 8)); do size_to "$MIN_W" "$h"; done
    log_event "sizes: larger than the screen"
    size_to $((SCREEN_W + 300)) $((SCREEN_H + 200))
    size_to $((SCREEN_W * 2)) 120
    size_to "$MIN_W" $((SCREEN_H * 2))
    calm_window
}
# A drag by the mouse in steps from a point to another.
drag_in_steps() {
    local i steps=8 args=(mousemove "$1" "$2" mousedown 1)
    for ((i = 1; i <= steps; i++)); do
        args+=(mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps)) sleep 0.02)
    done
    xdotool "${args[@]}" mouseup 1 >/dev/null 2>&1
}
# Buttons made near each edge in edit mode, dragged by their middle past it, and one by its corner.
edge_drags() {
    calm_window
    edit_board
    local x y
    log_event "drag: a button past the right edge"
    x=$((GX + GW - 280)) y=$((GY + 200))
    new_button_at $x $y
    drag_in_steps $((x + 125)) $((y + 25)) $((GX + GW + 80)) $((y + 25))
    answer_check "after the drag past the right edge"
    log_event "drag: a button past the left edge"
    x=$((GX + 20)) y=$((GY + 300))
    new_button_at $x $y
    drag_in_steps $((x + 125)) $((y + 25)) $((GX - 80)) $((y + 25))
    answer_check "after the drag past the left edge"
    log_event "drag: a button past the top edge, over the title strip"
    x=$((GX + 330)) y=$((GY + 110))
    new_button_at $x $y
    drag_in_steps $((x + 125)) $((y + 25)) $((x + 125)) $((GY - 40))
    answer_check "after the drag past the top edge"
    log_event "drag: a button past the bottom edge"
    x=$((GX + 330)) y=$((GY + GH - 270))
    new_button_at $x $y
    drag_in_steps $((x + 125)) $((y + 25)) $((x + 125)) $((GY + GH + 60))
    answer_check "after the drag past the bottom edge"
    log_event "drag: a button by its corner past the bottom-right corner"
    x=$((GX + GW - 290)) y=$((GY + GH - 330))
    new_button_at $x $y
    drag_in_steps $((x / 10 * 10 + 248)) $((y / 10 * 10 + 58)) $((GX + GW + 60)) $((GY + GH + 60))
    answer_check "after the drag past the bottom-right corner"
    calm_window
}

# --- the random events -------------------------------------------------------------------------------------
# One event from five random numbers, whatever the state: DESC tells it for the log, its actions are added
# to ACTIONS, and BREAK tells that it may move or size the window, so that the batch ends with it.
DROPS=0
make_event() {
    local k=$((RANDOM % 29)) a=$RANDOM b=$RANDOM c=$RANDOM d=$RANDOM area qx qy i
    area=${AREAS[$((c % 5))]}
    BREAK=0
    case $k in
    6 | 7)
        DESC="type \"${WORDS[$((a % ${#WORDS[@]}))]}\""
        ACTIONS+=(TYPE "${WORDS[$((a % ${#WORDS[@]}))]}")
        ;;
    8 | 9 | 10 | 11 | 12)
        local what=(tap press double right middle) fx=$((a % 1000)) fy=$((b % 1000))
        DESC="${what[$((k - 8))]} $area $fx $fy"
        place "$area" "$fx" "$fy"
        case $k in
        8) ACTIONS+=(mousemove $PX $PY click --delay 1 1) ;;
        9) ACTIONS+=(mousemove $PX $PY mousedown 1 sleep 0.08 mouseup 1) ;;
        10) ACTIONS+=(mousemove $PX $PY click --repeat 2 --delay $((d % 2 ? 1 : 60)) 1) ;;
        11) ACTIONS+=(mousemove $PX $PY click --delay 1 3) ;;
        12) ACTIONS+=(mousemove $PX $PY click --delay 1 2) ;;
        esac
        [ "$area" != client ] || ((k == 10)) && BREAK=1
        ;;
    13 | 14)
        DESC="drag $area $((a % 1000)) $((b % 1000)) by $((d % 201 - 100)) $((d / 201 % 201 - 100))"
        place "$area" $((a % 1000)) $((b % 1000))
        qx=$PX qy=$PY
        PX=$((qx + d % 201 - 100)) PY=$((qy + d / 201 % 201 - 100))
        clamp_point
        off_close_glyph
        ACTIONS+=(mousemove $qx $qy mousedown 1 mousemove $PX $PY mouseup 1)
        BREAK=1
        ;;
    15)
        DESC="resize $((450 + a % 800)) $((350 + b % 500))"
        ACTIONS+=(windowsize "$W" $((450 + a % 800)) $((350 + b % 500)))
        BREAK=1
        ;;
    16)
        DESC="activate the other program"
        ACTIONS+=(windowactivate "$OW")
        ;;
    17)
        DESC="activate the launcher"
        ACTIONS+=(windowactivate "$W")
        ;;
    18) # an entry of the board's menu (or of a button's), by the keyboard: in edit mode the board's
        # entries are edit/lock, new button, select all, collection, save, delete selected
        if ((a % 2)); then
            DESC="menu on the bar, entry $((d % 6))"
            read -r PX PY <<<"$(bar_point)"
        else
            DESC="menu at $area $((b % 1000)) $((c / 5 % 1000)), entry $((d % 6))"
            place "$area" $((b % 1000)) $((c / 5 % 1000))
        fi
        ACTIONS+=(mousemove $PX $PY click --delay 1 3 sleep 0.1)
        for ((i = d % 6; i >= 0; i--)); do ACTIONS+=(key --delay 1 Down); done
        ACTIONS+=(key --delay 1 Return)
        BREAK=1
        ;;
    19) # the board inspector: opened from a button's menu (its first entry), else clicked, typed into
        local word=${INSPECTOR_WORDS[$((c % ${#INSPECTOR_WORDS[@]}))]} ikey=${INSPECTOR_KEYS[$((d % ${#INSPECTOR_KEYS[@]}))]}
        DESC="inspector: open at client $((a % 1000)) $((b % 1000)), or click there"
        ((d / 16 % 2)) && DESC+=", type \"$word\""
        DESC+=", key $ikey"
        i=$(inspector_window)
        if [ -z "$i" ]; then
            place client $((a % 1000)) $((b % 1000))
            ACTIONS+=(mousemove $PX $PY click --delay 1 3 sleep 0.1 key --delay 1 Down Return)
        else
            window_place "$i" $((a % 1000)) $((b % 1000))
            ACTIONS+=(mousemove $PX $PY click --delay 1 1)
            ((d / 16 % 2)) && ACTIONS+=(TYPE "$word")
            ACTIONS+=(key --clearmodifiers --delay 1 "$ikey")
        fi
        BREAK=1
        ;;
    20 | 21)
        DESC="key ${BOARD_KEYS[$((a % ${#BOARD_KEYS[@]}))]}"
        ACTIONS+=(key --clearmodifiers --delay 1 "${BOARD_KEYS[$((a % ${#BOARD_KEYS[@]}))]}")
        ;;
    22) # a size at an edge: the smallest allowed, near the window's minimum, larger than the screen
        local sizes=("1 1" "$((MIN_W + a % 120)) $((MIN_H + b % 300))" "$MIN_W $((MIN_H + b % 300))"
                     "$((MIN_W + a % 120)) $MIN_H" "$((SCREEN_W + a % 400)) $((SCREEN_H + b % 300))")
        DESC="size ${sizes[$((c % 5))]}"
        ACTIONS+=(windowsize "$W" ${sizes[$((c % 5))]})
        BREAK=1
        ;;
    23) # a drag from the client area past an edge, in steps
        local fx=$((a % 1000)) fy=$((b % 1000)) edge=$((c % 4))
        DESC="drag client $fx $fy past edge $edge"
        place client "$fx" "$fy"
        qx=$PX qy=$PY
        case $edge in
        0) PX=$((GX + GW + 40)) ;;
        1) PX=$((GX - 40)) ;;
        2) PY=$((GY - 30)) ;;
        *) PY=$((GY + GH + 40)) ;;
        esac
        clamp_point
        off_close_glyph
        ACTIONS+=(mousemove $qx $qy mousedown 1)
        for i in 1 2 3 4 5 6; do
            ACTIONS+=(mousemove $((qx + (PX - qx) * i / 6)) $((qy + (PY - qy) * i / 6)) sleep 0.01)
        done
        ACTIONS+=(mouseup 1)
        BREAK=1
        ;;
    28) # the collection editor: opened from the board's menu on the bar (its fourth entry in edit mode),
        # else a click into it, typed text and a key, and now and then OK, "Aplica" or "Renunt"
        local e word=${EDITOR_WORDS[$((c % ${#EDITOR_WORDS[@]}))]} ekey=${EDITOR_KEYS[$((d % ${#EDITOR_KEYS[@]}))]}
        e=$(editor_window)
        if [ -z "$e" ]; then
            DESC="collection editor: open from the bar's menu"
            read -r PX PY <<<"$(bar_point)"
            ACTIONS+=(mousemove $PX $PY click --delay 1 3 sleep 0.1 key --delay 1 Down Down Down Down Return)
        else
            window_place "$e" $((a % 1000)) $((b % 1000))
            DESC="collection editor: click at $((a % 1000)) $((b % 1000)), type \"$word\", key $ekey"
            ACTIONS+=(mousemove $PX $PY click --delay 1 1)
            [ -n "$word" ] && ACTIONS+=(TYPE "$word")
            ACTIONS+=(key --clearmodifiers --delay 1 "$ekey")
            unset X Y WIDTH HEIGHT
            eval "$(xdotool getwindowgeometry --shell "$e" 2>/dev/null)"
            # The buttons along its bottom: "Aplica" at the left, OK and "Renunt" at the right.
            case $((d / 32 % 6)) in
            0) DESC+=", OK" && ACTIONS+=(mousemove $((X + WIDTH - 220)) $((Y + HEIGHT - 32)) click --delay 1 1) ;;
            1) DESC+=", Aplica" && ACTIONS+=(mousemove $((X + 216)) $((Y + HEIGHT - 32)) click --delay 1 1) ;;
            2) DESC+=", Renunt" && ACTIONS+=(mousemove $((X + WIDTH - 80)) $((Y + HEIGHT - 32)) click --delay 1 1) ;;
            esac
        fi
        BREAK=1
        ;;
    24)
        DROPS=$((DROPS + 1))
        if ((a % 3)); then
            DESC="inbox: notice d$DROPS"
            drop_notice "d$DROPS"
        else
            DESC="inbox: odd entry $((b % 4)) (folder and locked file, pipe, slow writer, oversize) d$DROPS"
            drop_odd "d$DROPS" $((b % 4))
        fi
        ;;
    *)
        key_of "$a" "$b"
        DESC="key $KEY"
        ACTIONS+=(key --clearmodifiers --delay 1 "$KEY")
        ;;
    esac
}

# Runs a batch: one xdotool call for the actions between typed texts ("type" takes the rest of its line).
run_actions() {
    local chunk=() i=0
    while ((i < ${#ACTIONS[@]})); do
        if [ "${ACTIONS[$i]}" = TYPE ]; then
            ((${#chunk[@]})) && xdotool "${chunk[@]}" >/dev/null 2>&1
            chunk=()
            xdotool type --delay 1 "${ACTIONS[$((i + 1))]}" >/dev/null 2>&1
            i=$((i + 2))
        else
            chunk+=("${ACTIONS[$i]}")
            i=$((i + 1))
        fi
    done
    ((${#chunk[@]})) && xdotool "${chunk[@]}" >/dev/null 2>&1
}

# Random events up to number $1, in batches of at most ten, each followed by the answer check.
BATCH=0
RANDOM_DONE=0
random_events() {
    local first b
    # Each kind of entry that cannot be merged at least once, however few the events.
    log_event "inbox: a folder and a locked file, a pipe, a slow writer and an oversize notice, as o$BATCH"
    for b in 0 1 2 3; do drop_odd "o$BATCH" "$b"; done
    # Merged at once: the dialog that tells of them meets the events.
    xdotool windowactivate --sync "$OW" sleep 0.2 windowactivate "$W" >/dev/null 2>&1
    while ((RANDOM_DONE < $1)); do
        if ((SECONDS > SAFETY_END)); then
            echo "monkey: the safety time limit stopped the random events after $RANDOM_DONE" >&2
            break
        fi
        BATCH=$((BATCH + 1))
        # A minimised or hidden window comes back now and then, so that the events have somewhere to go.
        b=$RANDOM
        if ((b % 4 == 0)); then
            log_event "show the window"
            xdotool windowmap "$W" windowactivate "$W" >/dev/null 2>&1
        fi
        geometry
        ACTIONS=()
        first=$((N + 1))
        while ((RANDOM_DONE < $1)); do
            make_event
            log_event "$DESC"
            RANDOM_DONE=$((RANDOM_DONE + 1))
            ((BREAK || ${#ACTIONS[@]} > 120 || N - first >= 9)) && break
        done
        CHECKPOINT="batch $BATCH (events $first-$N)"
        run_actions
        # The modifiers never stay held between batches.
        xdotool keyup ctrl shift alt super mouseup 1 >/dev/null 2>&1
        answer_check "after batch $BATCH (events $first-$N)"
    done
}

# --- a session end -------------------------------------------------------------------------------------
# Notices merged, a line typed ($2 non-empty), then SIGTERM while a dialog is open (telling of a notice
# over the size limit): the launcher must end with 0 within seconds and have saved all of it. Then it is
# started in mode $1.
SESSION_ENDS=0
session_end() {
    SESSION_ENDS=$((SESSION_ENDS + 1))
    local k=$SESSION_ENDS i text count
    CHECKPOINT="session end $k: what is open closed"
    calm_window
    # The notices written slowly are taken away: a merge of them after the typing would save the memo.
    for i in "${WRITERS[@]}"; do kill "$i" 2>/dev/null; done
    ((${#WRITERS[@]})) && wait "${WRITERS[@]}" 2>/dev/null
    WRITERS=()
    rm -f "$INBOX"/slow-*
    # The entries told of already go too: a merge telling of them now would open its dialog over the memo.
    clear_odd_entries
    log_event "session end $k: four notices at once, merged"
    for i in 1 2 3 4; do drop_notice "s$k-$i"; done
    xdotool windowactivate --sync "$OW" sleep 0.3 windowactivate --sync "$W" >/dev/null 2>&1
    CHECKPOINT="session end $k: the merge"
    wait_for 15 notices_merged || fail "the launcher does not merge its inbox (left: $(ls "$INBOX" | tr '\n' ' '))"
    answer_check "after the merge"
    sleep 0.3
    answer_other_windows "$(inspector_window)"
    local typed=""
    if [ -n "$2" ]; then
        typed="typed before session end $k of run $SEED"
        log_event "session end $k: a line typed in the memo"
        type_into_memo "$typed"
    fi
    log_event "session end $k: a notice over the size limit, its dialog open"
    drop_oversize "s$k"
    # Not waited for: the dialog takes the activation from the window.
    xdotool windowactivate --sync "$OW" sleep 0.3 windowactivate "$W" >/dev/null 2>&1
    CHECKPOINT="session end $k: the dialog"
    wait_for 15 dialog_shown || fail "no dialog tells of the notice over the size limit"
    answer_check "with the dialog open"
    log_event "session end $k: SIGTERM"
    CHECKPOINT="session end $k: SIGTERM with a dialog open"
    kill -TERM "$PID"
    wait_for 10 bash -c "! kill -0 $PID 2>/dev/null || [ \"\$(ps -o stat= -p $PID | cut -c1)\" = Z ]" ||
        fail "the launcher did not end within 10 seconds of SIGTERM with a dialog open"
    wait "$PID"
    local rc=$?
    PID=""
    [ "$rc" -eq 0 ] || fail "SIGTERM ended the launcher with exit code $rc"
    CHECKPOINT="session end $k: what it saved"
    for i in 1 2 3 4; do
        text="dropped notice s$k-$i of run $SEED"
        count=$(grep -cxF "  []   $text" "$NOTICE")
        if [ "$count" -ne 1 ]; then
            grep -nF "s$k-$i of run" "$NOTICE" | sed 's/^/  notice file: /' >&2
            fail "the notice \"$text\" is in the notice file $count times"
        fi
    done
    [ -z "$typed" ] || grep -qF "$typed" "$NOTICE" || fail "the line typed before SIGTERM is not in the notice file"
    clear_odd_entries
    TOUCH=$1
    # The fixed steps click the board and the memo where a notice panel of the usual height leaves them.
    sed -i 's/^MemoHeight=[0-9-]*/MemoHeight=120/' "$WORK/bin/Defaults.Ini" 2>/dev/null
    CHECKPOINT="start in mode $1"
    start_launcher
    answer_check "after the start"
}

# --- the run -------------------------------------------------------------------------------------------------
SAFETY_END=$((SECONDS + SAFETY_SECONDS))
read_minimum
phase() { echo "monkey: ${SECONDS}s, event $N: $*"; }
phase "the key sweeps"
sweeps
phase "sizes at the edges"
edge_sizes
phase "drags past the edges"
edge_drags
phase "random events"
random_events $((EVENTS / 2))
phase "a session end, then touch-screen mode"
session_end 1 typed
phase "the key sweeps"
sweeps
phase "sizes at the edges"
edge_sizes
phase "random events"
random_events "$EVENTS"
phase "a session end, then normal mode for the final checks"
session_end 0 ""

# --- it still answers ----------------------------------------------------------------------------------
# Boxes and menus left open are closed; the window is brought back; a last notice and text are given.
CHECKPOINT="the final checks"
log_event "final: notices, a typed line, a moved button, a close by the close glyph"
calm_window
clear_odd_entries
for i in 1 2 3; do drop_notice "final$i"; done
# The inbox is merged when the window becomes active: away and back.
xdotool windowactivate --sync "$OW" >/dev/null 2>&1
sleep 0.3
xdotool windowactivate --sync "$W" >/dev/null 2>&1
wait_for 15 bash -c "[ -z \"\$(ls -A '$INBOX' | grep -v '^slow-')\" ]" ||
    fail "the launcher no longer merges its inbox (left: $(ls "$INBOX"))"
running || ended
TYPED="monkey end of run $SEED"
type_into_memo "$TYPED"
geometry
SHOWN_W=$GW
SHOWN_H=$GH

# The board given some buttons of its own, one moved, then shown out of edit mode.
xdotool key --clearmodifiers Escape Escape >/dev/null 2>&1
answer_other_windows "$(inspector_window)"
edit_board
for p in "60 130" "420 240" "200 330"; do
    geometry
    new_button_at $((GX + ${p% *})) $((GY + ${p#* }))
done
geometry
xdotool mousemove $((GX + 75)) $((GY + 140)) mousedown 1 mousemove $((GX + 95)) $((GY + 150)) \
    mousemove $((GX + 135)) $((GY + 170)) mouseup 1 >/dev/null 2>&1
# The inspector (the button's menu may have opened it) stays above the window: it goes before the picture.
close_inspector
lock_board
board_picture "$WORK/board-before.png"
answer_check "before the final close"

# --- a normal close ------------------------------------------------------------------------------------
CHECKPOINT="the final close"
xdotool mousemove $((GX + GW - 19)) $((GY + 20)) click 1 >/dev/null 2>&1
wait_for 15 bash -c "! kill -0 $PID 2>/dev/null || [ \"\$(ps -o stat= -p $PID | cut -c1)\" = Z ]" ||
    fail "the launcher did not close on its close glyph"
wait "$PID"
rc=$?
PID=""
[ "$rc" -eq 0 ] || fail "the launcher ended with exit code $rc"

# --- the board comes back as it was --------------------------------------------------------------------
CHECKPOINT="the board read back"
start_launcher
xdotool windowsize "$W" "$SHOWN_W" "$SHOWN_H" windowmove "$W" 100 60 windowactivate --sync "$W" >/dev/null 2>&1
sleep 0.5
board_picture "$WORK/board-after.png"
if [ -s "$WORK/board-before.png" ]; then
    # The current button is drawn a shade apart: small differences of colour are no change.
    differ=$(compare -metric AE -fuzz 20% "$WORK/board-before.png" "$WORK/board-after.png" null: 2>&1)
    area=$(identify -format '%[fx:w*h]' "$WORK/board-before.png")
    [ "${differ%.*}" -le $((area / 200)) ] 2>/dev/null ||
        fail "the board read back differs from the board on screen ($differ of $area pixels)"
fi
xdotool mousemove $((GX + GW - 19)) $((GY + 20)) click 1 >/dev/null 2>&1
wait_for 15 bash -c "! kill -0 $PID 2>/dev/null || [ \"\$(ps -o stat= -p $PID | cut -c1)\" = Z ]" ||
    fail "the launcher did not close the second time"
wait "$PID"
PID=""

# --- what it saved ---------------------------------------------------------------------------------------
CHECKPOINT="what the final close saved"
[ -f "$NOTICE" ] || fail "no notice file"
for i in 1 2 3; do
    text="dropped notice final$i of run $SEED"
    count=$(grep -cxF "  []   $text" "$NOTICE")
    if [ "$count" -ne 1 ]; then
        # What the file holds of it, and what the inbox still holds, tell a lost merge from a lost save.
        grep -nF "final$i of run" "$NOTICE" | sed 's/^/  notice file: /' >&2
        echo "  notice file: $(wc -l <"$NOTICE") lines; inbox: $(ls -A "$INBOX" 2>/dev/null | tr '\n' ' ')" >&2
        fail "the final notice \"$text\" is in the notice file $count times"
    fi
done
grep -qF "$TYPED" "$NOTICE" || fail "what was typed last is not in the notice file"
width=$(sed -n 's/^Width=//p' "$WORK/bin/Defaults.Ini" | tr -d '\r')
height=$(sed -n 's/^Height=//p' "$WORK/bin/Defaults.Ini" | tr -d '\r')
[ "$width" = "$SHOWN_W" ] && [ "$height" = "$SHOWN_H" ] ||
    fail "Defaults.Ini holds $width x $height, the window was $SHOWN_W x $SHOWN_H"
echo "monkey: all checks passed after $N events in ${SECONDS}s"
exit 0
