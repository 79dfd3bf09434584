#!/usr/bin/env bash
# The monkey test: the real launcher on a private X display with a window manager, under a few thousand
# random real input events (keys with and without Ctrl, Shift and Alt, typed text, taps, clicks, double
# clicks and drags on the title strip, the glyphs and the client area, right clicks, resizes, the focus
# moving to another window and back) while notices are dropped into its inbox; halfway it is ended by
# SIGTERM and started again in touch-screen mode, and once more in normal mode before the checks. At the
# end the program must still run and answer, close with exit code 0 on a normal close request, and have saved the notices given
# at the end exactly once (the random keys may well copy or delete the earlier ones), what was typed last,
# and its size on screen.
#
# Usage: monkey_e2e.sh path/to/brxgroup
# BRX_MONKEY_SEED replays a run (the seed is printed); BRX_MONKEY_SECONDS sets how long the random part
# runs (90 by default, 20 in a sanitized build, BRX_SANITIZED=1).
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 400 xvfb-run -a -s "-screen 0 1280x900x24 -noreset" bash "$0" "$@"
fi

SEED=${BRX_MONKEY_SEED:-$(( $(date +%s%N) % 1000000 ))}
DEFAULT_SECONDS=90
[ -n "${BRX_SANITIZED:-}" ] && DEFAULT_SECONDS=20
SECONDS_TO_RUN=${BRX_MONKEY_SECONDS:-$DEFAULT_SECONDS}
RANDOM=$SEED
echo "monkey: seed $SEED (replay with BRX_MONKEY_SEED=$SEED), $SECONDS_TO_RUN seconds"

fail() {
    echo "FAIL (seed $SEED): $*" >&2
    # A picture of the screen as it was, when a place for it is given.
    [ -n "${BRX_MONKEY_SHOTS:-}" ] && xwd -root -silent >"$BRX_MONKEY_SHOTS/monkey-$SEED.xwd" 2>/dev/null
    [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    exit 1
}

. "$(dirname "$0")/e2e_common.sh"
. "$(dirname "$0")/../common/sanitizer_findings.sh"

PID=""
OTHER=""
WMPID=""
cleanup() {
    local rc=$?
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    [ -n "$OTHER" ] && kill "$OTHER" 2>/dev/null
    [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
    wait 2>/dev/null
    [ -n "${BRX_MONKEY_SHOTS:-}" ] && cp "$WORK/out" "$WORK"/board-*.png "$BRX_MONKEY_SHOTS/" 2>/dev/null
    check_sanitizer_findings "$WORK/out" || rc=1
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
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
openbox --config-file "$WORK/rc.xml" >"$WORK/wm.out" 2>&1 &
WMPID=$!
sleep 0.5

running() {
    local s
    s=$(ps -o stat= -p "$PID" 2>/dev/null) || return 1
    [ "${s:0:1}" != Z ]
}
main_window() { xdotool search --all --onlyvisible --pid "$PID" --name '^BRXGroup$' 2>/dev/null | head -n 1; }
has_window() { [ -n "$(main_window)" ]; }
INBOX="$WORK/bin/BRXNotice_Insert"
NOTICE="$WORK/bin/BRXNotice.txt"
# The picture that a button given the command "poza.jpeg" shows in the picture viewer (a bare name is
# taken from the program folder).
convert -size 160x120 xc:navy -fill orange -draw "circle 80,60 80,20" "$WORK/bin/poza.jpeg"
inbox_empty() { [ -z "$(ls -A "$INBOX" 2>/dev/null)" ]; }

# The second half of the random part runs in touch-screen mode (menus from buttons as the touch menu,
# edits opening the on-screen keyboard).
TOUCH=0
start_launcher() {
    BRX_TOUCH_SCREEN=$TOUCH "$WORK/bin/brxgroup" >>"$WORK/out" 2>&1 &
    PID=$!
    wait_for 15 has_window || fail "the launcher shows no window"
    W=$(main_window)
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

# Notices dropped a while ago (a notice just written waits until it is surely complete).
drop_notice() {
    local name="n$1-$SEED.txt" text="dropped notice $1 of run $SEED"
    printf '%s\nsecond line of %s\n' "$text" "$1" >"$INBOX/$name.part"
    touch -d '-10 seconds' "$INBOX/$name.part"
    mv "$INBOX/$name.part" "$INBOX/$name" 2>/dev/null || printf '%s\n' "$text" >"$INBOX/$name"
}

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

random_key() {
    local mod=${MODS[$((RANDOM % ${#MODS[@]}))]} key
    if ((RANDOM % 2)); then key=${LETTERS[$((RANDOM % 26))]}; else key=${SPECIAL[$((RANDOM % ${#SPECIAL[@]}))]}; fi
    # Alt+F4 would end the program as the user would; that is the final close's to do.
    [ "$mod$key" = "alt+F4" ] && key=F3
    echo "$mod$key"
}

# The window's place now: X Y WIDTH HEIGHT.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$W" 2>/dev/null)"
    GX=${X:-0} GY=${Y:-0} GW=${WIDTH:-800} GH=${HEIGHT:-600}
}
clamp_x() { local v=$1; ((v < 0)) && v=0; ((v >= SCREEN_W)) && v=$((SCREEN_W - 1)); echo "$v"; }
clamp_y() { local v=$1; ((v < 0)) && v=0; ((v >= SCREEN_H - 70)) && v=$((SCREEN_H - 71)); echo "$v"; }
# A point on the title strip (not the close glyph), on a glyph, or in the client area.
strip_point() { echo "$(clamp_x $((GX + 10 + RANDOM % (GW > 120 ? GW - 100 : 20)))) $(clamp_y $((GY + 5 + RANDOM % 26)))"; }
glyph_point() {
    local from_right=$((RANDOM % 2 ? 39 : 57)) # maximise or minimise
    echo "$(clamp_x $((GX + GW - from_right))) $(clamp_y $((GY + 20)))"
}
client_point() { echo "$(clamp_x $((GX + 5 + RANDOM % (GW > 20 ? GW - 10 : 10)))) $(clamp_y $((GY + 40 + RANDOM % (GH > 60 ? GH - 45 : 10))))"; }
# A point on the bar under the title strip, where a right click always opens the board's menu.
bar_point() { echo "$(clamp_x $((GX + GW / 4))) $(clamp_y $((GY + 60)))"; }
# The board inspector's window when it shows (else empty), and a point inside it. Every condition must
# hold (--all): xdotool otherwise answers windows that meet any of them.
inspector_window() { xdotool search --all --onlyvisible --pid "$PID" --name '^ActiveBoard Inspector$' 2>/dev/null | head -n 1; }
inspector_point() {
    unset X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    echo "$(clamp_x $((${X:-0} + 5 + RANDOM % (${WIDTH:-20} > 10 ? ${WIDTH:-20} - 10 : 10)))) $(clamp_y $((${Y:-0} + 5 + RANDOM % (${HEIGHT:-20} > 10 ? ${HEIGHT:-20} - 10 : 10))))"
}
# Closes the inspector by the picture at its top-right corner, so that it hides nothing of the board.
close_inspector() {
    local w
    w=$(inspector_window)
    [ -n "$w" ] || return 0
    # A dialog it opened (font, colour, file chooser) waits for an answer first.
    answer_other_windows "$w"
    # Closing the chooser gives the inspector a new window: wait for it and look it up again.
    wait_for 10 inspector_shown
    w=$(inspector_window)
    [ -n "$w" ] || return 0
    # The clicks may have dragged it by its title strip partly off the screen: back where its picture shows.
    xdotool windowmove --sync "$w" 300 100 >/dev/null 2>&1
    sleep 0.2
    # Never the main window's place (its close glyph) when the inspector's cannot be read.
    unset X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    [ -n "${WIDTH:-}" ] || fail "the inspector's window cannot be read"
    xdotool mousemove $((X + WIDTH - 14)) $((Y + 17)) click 1 >/dev/null 2>&1
    # A sanitized program under load may take a while to get to the click.
    wait_for 10 inspector_gone || fail "the inspector does not close by its close picture"
}
# Every other window of the program (a dialog, the picture viewer) answered as a user would: Escape,
# and where that is no answer, the window manager's close (Alt+F4). Spared: the main window and $1.
answer_other_windows() {
    local q
    for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '.' 2>/dev/null); do
        { [ "$q" = "$W" ] || [ "$q" = "${1:-}" ]; } && continue
        xdotool windowactivate --sync "$q" key Escape >/dev/null 2>&1
        wait_for 5 window_gone "$q" && continue
        xdotool windowactivate --sync "$q" key alt+F4 >/dev/null 2>&1
        wait_for 10 window_gone "$q"
    done
}
inspector_gone() { [ -z "$(inspector_window)" ]; }
inspector_shown() { [ -n "$(inspector_window)" ]; }
window_gone() { ! xdotool search --all --onlyvisible --pid "$PID" --name '.' 2>/dev/null | grep -qx "$1"; }
# Sets POINT; MOVES tells that a click there may move, size or hide the window.
random_point() {
    case $((RANDOM % 5)) in
    0) POINT=$(strip_point); MOVES=1 ;;
    1) POINT=$(glyph_point); MOVES=1 ;;
    *) POINT=$(client_point); MOVES=0 ;;
    esac
}

# One xdotool call carries a batch of actions. An action that may move or size the window ends its batch:
# the points of the next ones are taken from the window where it then is.
batch_actions() {
    local n=$1 i p q
    ACTIONS=()
    BATCHED=0
    for ((i = 0; i < n; i++)); do
        BATCHED=$((BATCHED + 1))
        case $((RANDOM % 24)) in
        0 | 1 | 2 | 3 | 4 | 5) ACTIONS+=(key --clearmodifiers --delay 1 "$(random_key)") ;;
        6 | 7) ACTIONS+=(TYPE "${WORDS[$((RANDOM % ${#WORDS[@]}))]}") ;;
        8) random_point; ACTIONS+=(mousemove $POINT click --delay 1 1); ((MOVES)) && break ;; # a tap
        9) random_point; ACTIONS+=(mousemove $POINT mousedown 1 sleep 0.08 mouseup 1); ((MOVES)) && break ;;
        10) random_point; ACTIONS+=(mousemove $POINT click --repeat 2 --delay $((RANDOM % 2 ? 1 : 60)) 1); break ;;
        11) random_point; ACTIONS+=(mousemove $POINT click --delay 1 3) ;;
        12) random_point; ACTIONS+=(mousemove $POINT click --delay 1 2) ;;
        13 | 14) # a drag
            random_point
            p=$POINT
            q="$(clamp_x $((${p% *} + RANDOM % 201 - 100))) $(clamp_y $((${p#* } + RANDOM % 201 - 100)))"
            ACTIONS+=(mousemove $p mousedown 1 mousemove $q mouseup 1)
            break ;;
        15) ACTIONS+=(windowsize "$W" $((450 + RANDOM % 800)) $((350 + RANDOM % 500))); break ;;
        16) ACTIONS+=(windowactivate "$OW") ;;
        17) ACTIONS+=(windowactivate "$W") ;;
        18) # an entry of the board's menu (or of a button's), by the keyboard: in edit mode the board's
            # entries are edit/lock, new button, select all, collection, save, delete selected
            if ((RANDOM % 2)); then p=$(bar_point); else random_point; p=$POINT; fi
            ACTIONS+=(mousemove $p click --delay 1 3 sleep 0.1)
            for ((k = RANDOM % 6; k >= 0; k--)); do ACTIONS+=(key --delay 1 Down); done
            ACTIONS+=(key --delay 1 Return)
            break ;;
        19) # the board inspector: opened from a button's menu (its first entry), else clicked, typed into
            p=$(inspector_window)
            if [ -z "$p" ]; then
                random_point
                ACTIONS+=(mousemove $POINT click --delay 1 3 sleep 0.1 key --delay 1 Down Return)
                break
            fi
            q=$(inspector_point "$p")
            ACTIONS+=(mousemove $q click --delay 1 1)
            ((RANDOM % 2)) && ACTIONS+=(TYPE "${INSPECTOR_WORDS[$((RANDOM % ${#INSPECTOR_WORDS[@]}))]}")
            ACTIONS+=(key --clearmodifiers --delay 1 "${INSPECTOR_KEYS[$((RANDOM % ${#INSPECTOR_KEYS[@]}))]}")
            break ;;
        20 | 21) ACTIONS+=(key --clearmodifiers --delay 1 "${BOARD_KEYS[$((RANDOM % ${#BOARD_KEYS[@]}))]}") ;;
        *) ACTIONS+=(key --clearmodifiers --delay 1 "$(random_key)") ;;
        esac
    done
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
# A picture of the board: the client area between the bar under the title strip and the notice panel's
# splitter (found from below, by the panel's colour at the window's left margin), the pointer away.
board_picture() {
    geometry
    xdotool mousemove 5 895 >/dev/null 2>&1
    sleep 0.4
    xwd -root -silent | convert xwd:- "$WORK/screen.png" || fail "no screenshot"
    local x=$((GX + 6)) y top=$((GY + 90)) bottom
    bottom=$(convert "$WORK/screen.png" -crop "1x$((GH - 100))+$x+$top" txt:- |
        awk 'NR > 1 {split($1, a, /[,:]/); print a[2], $3}' | sort -n |
        awk 'BEGIN {last = -1} $2 != "#011D3D" {last = $1} END {print last}')
    [ "${bottom:--1}" -gt 10 ] || { : >"$1"; return; }
    convert "$WORK/screen.png" -crop "$((GW - 12))x${bottom}+$x+$top" +repage "$1"
}

# Into edit mode, and a few new buttons where the mouse is, so that the board has buttons to move,
# size, select, copy and delete.
edit_board_with_buttons() {
    lock_board
    local p i
    p=$(bar_point)
    xdotool mousemove $p click 3 sleep 0.3 key Down Return >/dev/null 2>&1
    for ((i = 0; i < $1; i++)); do
        geometry
        p="$((GX + 20 + RANDOM % (GW > 300 ? GW - 200 : 100))) $((GY + 100 + RANDOM % (GH > 400 ? GH - 320 : 50)))"
        xdotool mousemove $p click 3 sleep 0.3 key Down Down Return >/dev/null 2>&1
        sleep 0.2
    done
}

# --- the random part ---------------------------------------------------------------------------------
events=0
dropped=0
edit_board_with_buttons 4
end=$((SECONDS + SECONDS_TO_RUN))
# The random clicks may close the window as the user would (a press on a title item and a release on the
# close glyph does): that is a normal end, and the launcher is started again. Any other end fails.
restarts=0
half=$((SECONDS + SECONDS_TO_RUN / 2))
# Ended from outside as a session end would: it saves and ends with 0, and is started again.
restart_in_mode() {
    running || ended
    kill -TERM "$PID"
    wait_for 15 bash -c "! kill -0 $PID 2>/dev/null || [ \"\$(ps -o stat= -p $PID | cut -c1)\" = Z ]" ||
        fail "the launcher did not end on SIGTERM"
    wait "$PID"
    local rc=$?
    PID=""
    [ "$rc" -eq 0 ] || fail "SIGTERM ended the launcher with exit code $rc"
    TOUCH=$1
    # The checks at the end click the board where it is with a low notice panel; the random drags may
    # have left the splitter anywhere, and a right click meant for the board would reach the memo's edit
    # menu (whose entries can cut or replace all the notices).
    [ "$1" = 0 ] && sed -i 's/^MemoHeight=[0-9-]*/MemoHeight=120/' "$WORK/bin/Defaults.Ini" 2>/dev/null
    start_launcher
}
ended() {
    wait "$PID"
    local rc=$?
    PID=""
    [ "$rc" -eq 0 ] || fail "the launcher ended (exit code $rc) after $events events"
    restarts=$((restarts + 1))
    start_launcher
}
while ((SECONDS < end)); do
    running || ended
    if ((TOUCH == 0 && SECONDS >= half)); then
        echo "monkey: touch-screen mode from here, after $events events"
        restart_in_mode 1
    fi
    # A minimised or hidden window comes back, so that the events have somewhere to go.
    if ((RANDOM % 4 == 0)); then
        xdotool windowmap "$W" windowactivate "$W" >/dev/null 2>&1
    fi
    ((RANDOM % 8 == 0)) && { drop_notice "$dropped"; dropped=$((dropped + 1)); }
    geometry
    batch_actions 20
    [ -n "${BRX_MONKEY_SHOTS:-}" ] && echo "${ACTIONS[*]}" >>"$BRX_MONKEY_SHOTS/actions-$SEED.txt"
    run_actions
    events=$((events + BATCHED))
    # The modifiers never stay held between batches.
    xdotool keyup ctrl shift alt super mouseup 1 >/dev/null 2>&1
done
echo "monkey: $events events, $dropped notices dropped, closed by the clicks and started again $restarts times"
running || ended
restart_in_mode 0

# --- it still answers ----------------------------------------------------------------------------------
# Boxes and menus left open are closed; the window is brought back; a last notice and text are given.
xdotool key --clearmodifiers Escape Escape >/dev/null 2>&1
answer_other_windows "$(inspector_window)"
xdotool windowmap "$W" >/dev/null 2>&1
xdotool windowsize "$W" 900 650 windowmove "$W" 100 60 windowactivate --sync "$W" >/dev/null 2>&1
sleep 0.5
xdotool key --clearmodifiers Escape >/dev/null 2>&1
for i in 1 2 3; do drop_notice "final$i"; done
# The inbox is merged when the window becomes active: away and back.
xdotool windowactivate --sync "$OW" >/dev/null 2>&1
sleep 0.3
xdotool windowactivate --sync "$W" >/dev/null 2>&1
wait_for 15 inbox_empty || fail "the launcher no longer merges its inbox (left: $(ls "$INBOX"))"
running || fail "the launcher ended"
TYPED="monkey end of run $SEED"
xdotool key --clearmodifiers ctrl+End Return >/dev/null 2>&1
xdotool type --delay 5 "$TYPED" >/dev/null 2>&1
sleep 0.5
geometry
SHOWN_W=$GW
SHOWN_H=$GH

# The board given some buttons of its own, one moved, then shown out of edit mode.
xdotool key --clearmodifiers Escape Escape >/dev/null 2>&1
answer_other_windows "$(inspector_window)"
edit_board_with_buttons 3
geometry
xdotool mousemove $((GX + 60)) $((GY + 130)) click 3 sleep 0.3 key Down Down Return >/dev/null 2>&1
xdotool mousemove $((GX + 75)) $((GY + 140)) mousedown 1 mousemove $((GX + 95)) $((GY + 150)) \
    mousemove $((GX + 135)) $((GY + 170)) mouseup 1 >/dev/null 2>&1
# The inspector (the button's menu may have opened it) stays above the window: it goes before the picture.
close_inspector
lock_board
board_picture "$WORK/board-before.png"

# --- a normal close ------------------------------------------------------------------------------------
xdotool mousemove $((GX + GW - 19)) $((GY + 20)) click 1 >/dev/null 2>&1
wait_for 15 bash -c "! kill -0 $PID 2>/dev/null || [ \"\$(ps -o stat= -p $PID | cut -c1)\" = Z ]" ||
    fail "the launcher did not close on its close glyph"
wait "$PID"
rc=$?
PID=""
[ "$rc" -eq 0 ] || fail "the launcher ended with exit code $rc"

# --- the board comes back as it was --------------------------------------------------------------------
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
echo "monkey: all checks passed"
exit 0
