#!/usr/bin/env bash
# The sample program's monkey test: the real program on a private X display with openbox, against a
# throwaway server of its own, under a fixed number of random real input events on whichever of its
# windows is on top (the main window, an edit form, a question or an error): keys with and without Ctrl,
# Shift and Alt (Escape, Insert, Ctrl+Delete, Enter, arrows, letters), typed words, clicks, double clicks,
# drags of the lists' titles and edges, filter texts typed into the lists' filter rows (Enter, the mini
# filter), finds (F4, F5), the column chooser from a list's configuration button, now and then an edit
# made the way a user makes it (the navigator's Modifica, a word typed into the name, Salvez), and the
# search forms: the articles' standard one (F2) and the documents' extended one modal (F7) or docked in the
# main window's lower panel (F6), opened, searched in, chosen from, closed and opened again (the docked one
# also worked through clicks and keys of its own), and the lookups of a document's form (its partner's
# button and its lines' article column, each opening its view's search form) and the fill-in wizard of
# the edit form on top (F7, F8 and the windows they open). After every batch of events the program must
# answer the window system's ping; any end of it fails. At the end the edit forms are closed, every post
# the program reported (its post log) is on the server as reported, and a close request ends it with 0.
#
# The events follow from the seed alone, numbered in the action log (each line ends with the seconds since
# the start); the same seed and number of events replay a run.
#
# Usage: sample_monkey_e2e.sh path/to/brxdatasample
# BRX_MONKEY_SEED replays a run (the seed is printed); BRX_MONKEY_EVENTS sets the number of events (200 by
# default, 80 in a sanitized build, BRX_SANITIZED=1). BRX_MONKEY_LOG names the action log
# (sample-monkey-actions.log in the current folder by default). BRX_WM_PING is the ping helper.
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 330 xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi

SEED=${BRX_MONKEY_SEED:-$(($(date +%s%N) % 1000000))}
DEFAULT_EVENTS=200
PING_MS=5000
if [ -n "${BRX_SANITIZED:-}" ]; then
    DEFAULT_EVENTS=80
    PING_MS=10000
fi
EVENTS=${BRX_MONKEY_EVENTS:-$DEFAULT_EVENTS}
LOG=${BRX_MONKEY_LOG:-$PWD/sample-monkey-actions.log}
PING=${BRX_WM_PING:-$(dirname "$1")/../tests/wm_ping}
RANDOM=$SEED
: >"$LOG"
echo "sample monkey: seed $SEED, $EVENTS events (replay with BRX_MONKEY_SEED=$SEED BRX_MONKEY_EVENTS=$EVENTS), action log $LOG"

. "$(dirname "$0")/../common/sanitizer_findings.sh"
. "$(dirname "$0")/sample_common.sh"

N=0
CHECKPOINT="start"
fail() {
    echo "FAIL (seed $SEED, event $N, checkpoint: $CHECKPOINT): $*" >&2
    echo "  replay: BRX_MONKEY_SEED=$SEED BRX_MONKEY_EVENTS=$EVENTS; the last actions of $LOG:" >&2
    tail -n 6 "$LOG" | cut -c1-300 | sed 's/^/  event /' >&2
    [ -n "${BRX_MONKEY_SHOTS:-}" ] && xwd -root -silent >"$BRX_MONKEY_SHOTS/sample-monkey-$SEED.xwd" 2>/dev/null
    [ -n "${WORK:-}" ] && [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    exit 1
}
log_event() {
    N=$((N + 1))
    echo "$N $* @$SECONDS" >>"$LOG"
}
PID=""
WMPID=""
cleanup() {
    local rc=$?
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
    wait 2>/dev/null
    [ -n "${WORK:-}" ] && { check_sanitizer_findings "$WORK/out" || rc=1; }
    stop_server
    [ -n "${WORK:-}" ] && rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
[ -x "$PING" ] || { echo "FAIL: no ping helper at $PING (BRX_WM_PING)" >&2; exit 1; }
make_program_place "$1" || fail "no program at $1"
start_server || fail "the server does not start"
start_window_manager
start_program

ended() {
    wait "$PID"
    local rc=$?
    PID=""
    fail "the program ended with exit code $rc, though no close was sent"
}
# The program still runs and its event loop answers the window system's ping (also under a modal form).
answer_check() {
    CHECKPOINT="answer check $*"
    running || ended
    local rc
    "$PING" "$W" "$PING_MS" >/dev/null 2>&1
    rc=$?
    running || ended
    [ "$rc" -eq 0 ] || fail "the program does not answer the window system (no answer to _NET_WM_PING in $PING_MS ms, code $rc)"
}

# The program's window on top: the active one when it is the program's, else the last one it mapped.
top_window() {
    local a q last=""
    a=$(xdotool getactivewindow 2>/dev/null)
    for q in $(xdotool search --all --onlyvisible --pid "$PID" --name '.' 2>/dev/null); do
        [ "$q" = "$a" ] && { echo "$q"; return; }
        last=$q
    done
    echo "${last:-$W}"
}
# The windows the random clicks go to: the program's own screens, not its messages.
clickable() {
    case $(xdotool getwindowname "$1" 2>/dev/null) in
    "BRX date - exemplu" | Articol | Document | "Cauta text in grila"* | "Coloane vizibile in grila" | \
        "Caut inregistrari care au :" | Articole | "Documente detaliate" | Parteneri | "Wizzard records" | \
        Wizzard) return 0 ;;
    *) return 1 ;;
    esac
}
edit_form() {
    local f
    f=$(window_named '^Articol$')
    [ -n "$f" ] || f=$(window_named '^Document$')
    echo "$f"
}

LETTERS=(a b c d e f g h i j k l m n o p q r s t u v w x y z)
SPECIAL=(Escape Return Tab Left Right Up Down Home End Prior Next Insert Delete BackSpace space F2 F3 F5
         ctrl+Delete ctrl+Insert shift+Insert ctrl+a ctrl+c ctrl+v shift+Tab Escape Insert F4 F1 F5)
MODS=("" "" "ctrl+" "shift+" "alt+")
WORDS=("Șurub nou" "ţeavă" "12.50" "abc" "-3" "2026-13-45" "  " "İ ı ß ſ" "%&@^" "9999999999999999999")

key_of() {
    local mod=${MODS[$(($1 % ${#MODS[@]}))]} key
    if (($2 % 3 == 0)); then key=${LETTERS[$(($2 / 3 % 26))]}; else key=${SPECIAL[$(($2 / 3 % ${#SPECIAL[@]}))]}; fi
    case $key in ctrl+* | shift+*) mod="" ;; esac
    # Alt+F4 is the window manager's close: the final check's to send.
    [ "$mod$key" = "alt+F4" ] && key=F3
    KEY="$mod$key"
}
# A point of the window $1 at two fractions in thousandths: PX PY.
point_in() {
    window_place "$1"
    PX=$((X + 4 + $2 * (WIDTH > 10 ? WIDTH - 8 : 2) / 1000))
    PY=$((Y + 4 + $3 * (HEIGHT > 10 ? HEIGHT - 8 : 2) / 1000))
}

# The window $1 back on the screen where a drag of its title may have pushed it off.
on_screen() {
    window_place "$1"
    ((X < 0 || Y < 0 || X + WIDTH > 1280 || Y + HEIGHT > 900)) && xdotool windowmove --sync "$1" 120 80 >/dev/null 2>&1
    return 0
}
# An edit made as a user makes it, on an edit form: Modifica, a word into the name, Salvez.
user_edit() {
    local f=$1 word=$2
    on_screen "$f"
    click_navigator "$f" "$NAV_EDIT"
    sleep 0.3
    click_in "$f" 220 74
    xdotool key --clearmodifiers ctrl+a type --delay 15 "$word" >/dev/null 2>&1
    click_navigator "$f" "$NAV_SAVE"
    sleep 0.4
}

# The documents' extended form docked in the main window's lower panel (above the 44 pixels of buttons):
# a click at a point of it, $1 and $2 in thousandths of the panel.
DOCK_HEIGHT=220
click_docked() {
    window_place "$W"
    PX=$((X + 8 + $1 * (WIDTH - 16) / 1000))
    PY=$((Y + HEIGHT - 44 - DOCK_HEIGHT + 4 + $2 * (DOCK_HEIGHT - 8) / 1000))
    xdotool mousemove "$PX" "$PY" click 1 >/dev/null 2>&1
}
SEARCH_KEYS=(F2 F7 F6 F2 F7 F6)
DOCKED_KEYS=(Return Down Up Escape Next Home alt+a alt+d alt+s BackSpace F5)

for ((i = 0; i < EVENTS; i++)); do
    r1=$RANDOM r2=$RANDOM r3=$RANDOM r4=$RANDOM r5=$RANDOM
    T=$(top_window)
    [ -n "$T" ] || T=$W
    case $((r1 % 25)) in
    0 | 1 | 2 | 3 | 4 | 5)
        key_of "$r2" "$r3"
        log_event "key $KEY on $T"
        xdotool key --clearmodifiers "$KEY" >/dev/null 2>&1
        ;;
    6 | 7)
        w=${WORDS[$((r2 % ${#WORDS[@]}))]}
        log_event "type \"$w\" on $T"
        xdotool type --delay 10 "$w" >/dev/null 2>&1
        ;;
    8 | 9 | 10 | 11)
        if ! clickable "$T"; then
            # A message: its answer, not a click. A click could tick "nu mai afisa acest mesaj", and a "Nu"
            # kept for the rest of the run to the question whether to drop an edit would leave a form that
            # holds an unsavable row with no way out for the checks at the end.
            k=(Return Escape)
            k=${k[$((r2 % 2))]}
            log_event "answer $k on $T"
            xdotool key "$k" >/dev/null 2>&1
        elif ((r1 % 22 == 11)); then
            point_in "$T" $((r2 % 1000)) $((r3 % 1000))
            log_event "double click $PX $PY on $T"
            xdotool mousemove "$PX" "$PY" click --repeat 2 1 >/dev/null 2>&1
        else
            point_in "$T" $((r2 % 1000)) $((r3 % 1000))
            log_event "click $PX $PY on $T"
            xdotool mousemove "$PX" "$PY" click 1 >/dev/null 2>&1
        fi
        ;;
    12 | 13)
        # A drag from a list's title row or near an edge (where a grid's column edges are) or anywhere.
        window_place "$T"
        case $((r4 % 3)) in
        0) point_in "$T" $((r2 % 1000)) 30 ;;
        1) point_in "$T" $((r2 % 1000)) $((r3 % 1000)) ;;
        *) point_in "$T" $((500 + r2 % 80)) 30 ;;
        esac
        sx=$PX sy=$PY
        point_in "$T" $((r5 % 1000)) $((r3 % 200))
        log_event "drag $sx $sy -> $PX $PY on $T"
        xdotool mousemove "$sx" "$sy" mousedown 1 mousemove $(((sx + PX) / 2)) $(((sy + PY) / 2)) \
            mousemove "$PX" "$PY" mouseup 1 >/dev/null 2>&1
        ;;
    14 | 15)
        f=$(edit_form)
        if [ -n "$f" ] && [ "$T" = "$f" ]; then
            w="m$SEED-$N-${WORDS[$((r2 % 3))]}"
            log_event "user edit \"$w\" on $f"
            user_edit "$f" "$w"
        else
            # Enter or Insert on a list opens a form.
            point_in "$W" $((r2 % 2 ? 250 : 750)) $((60 + r3 % 300))
            k=Return
            ((r4 % 3 == 0)) && k=Insert
            log_event "open a form: click $PX $PY, $k"
            xdotool mousemove "$PX" "$PY" click 1 key "$k" >/dev/null 2>&1
        fi
        ;;
    16)
        f=$(edit_form)
        if [ -n "$f" ]; then
            b=("$NAV_SAVE" "$NAV_EDIT")
            log_event "navigator ${b[$((r2 % 2))]} on $f"
            click_navigator "$f" "${b[$((r2 % 2))]}"
        else
            log_event "key Escape"
            xdotool key Escape >/dev/null 2>&1
        fi
        ;;
    17)
        # The small navigator buttons: previous, add, next.
        f=$(edit_form)
        if [ -n "$f" ]; then
            window_place "$f"
            ys=(14 34 54)
            PX=$((X + WIDTH - 162 + 133)) PY=$((Y + 25 + ${ys[$((r2 % 3))]}))
            log_event "small navigator button $PX $PY on $f"
            xdotool mousemove "$PX" "$PY" click 1 >/dev/null 2>&1
        else
            log_event "key ctrl+Delete"
            xdotool key ctrl+Delete >/dev/null 2>&1
        fi
        ;;
    18)
        # A filter cell of either list: a click, a word or a filter text, then Enter, Alt+F1 (the mini
        # filter) or Escape.
        FILTERS=("ion" "_a" "%" "o'n" "10/60" "!dop" "5;7" "2026" "=abc" "@1=1" "" "zz/aa")
        f=${FILTERS[$((r2 % ${#FILTERS[@]}))]}
        k=(Return alt+F1 Escape Return)
        k=${k[$((r3 % 4))]}
        window_place "$W"
        PX=$((X + (r4 % 2 ? 120 + r5 % 400 : 620 + r5 % 340))) PY=$((Y + 24))
        log_event "filter cell $PX $PY: \"$f\", $k"
        xdotool mousemove "$PX" "$PY" click 1 >/dev/null 2>&1
        [ -n "$f" ] && xdotool type --delay 10 "$f" >/dev/null 2>&1
        xdotool key --clearmodifiers "$k" >/dev/null 2>&1
        ;;
    19)
        # The find dialog on a list (F4, a word, Enter), else a list's configuration button and the
        # column chooser from its menu.
        window_place "$W"
        if ((r2 % 2)); then
            w=${WORDS[$((r3 % ${#WORDS[@]}))]}
            PX=$((X + (r4 % 2 ? 250 : 750))) PY=$((Y + 80 + r5 % 300))
            log_event "find \"$w\" from $PX $PY"
            xdotool mousemove "$PX" "$PY" click 1 key F4 >/dev/null 2>&1
            sleep 0.3
            xdotool type --delay 10 "$w" key Return >/dev/null 2>&1
        else
            PX=$((X + (r4 % 2 ? 6 : 566))) PY=$((Y + 45))
            log_event "configuration button $PX $PY, the chooser"
            xdotool mousemove "$PX" "$PY" click 1 >/dev/null 2>&1
            sleep 0.2
            xdotool mousemove $((PX + 150)) $((PY + 120)) click 3 sleep 0.3 key Down Return >/dev/null 2>&1
        fi
        ;;
    20 | 21)
        # A search form from the main window: opened (a modal one or the docked one), searched in by
        # typing, then Enter (choose, or open the record), Escape (close) or left open for what follows.
        if [ "$T" = "$W" ]; then
            k=${SEARCH_KEYS[$((r2 % ${#SEARCH_KEYS[@]}))]}
            w=${LETTERS[$((r3 % 26))]}${LETTERS[$((r4 % 26))]}
            e=(Return Escape "" Escape)
            e=${e[$((r5 % 4))]}
            log_event "search form $k: \"$w\", ${e:-left open}"
            window_place "$W"
            click_main_window
            xdotool key "$k" >/dev/null 2>&1
            sleep 0.5
            xdotool type --delay 20 "$w" >/dev/null 2>&1
            [ -n "$e" ] && xdotool key "$e" >/dev/null 2>&1
        else
            log_event "key Escape on $T"
            xdotool key Escape >/dev/null 2>&1
        fi
        ;;
    22)
        # The docked extended form, when it is open: a click into it and one of its keys.
        if [ "$T" = "$W" ]; then
            k=${DOCKED_KEYS[$((r2 % ${#DOCKED_KEYS[@]}))]}
            log_event "docked form: click $((r3 % 1000)) $((r4 % 1000)), $k"
            click_docked $((r3 % 1000)) $((r4 % 1000))
            xdotool key --clearmodifiers "$k" >/dev/null 2>&1
        else
            log_event "pause"
            sleep 0.1
        fi
        ;;
    23)
        # A lookup of the document's form, when it is on top: the partner's button (a click, or a letter
        # typed on it once it has the focus) or a line's article cell (F2, Enter), then its search form
        # typed to and Enter (choose) or Escape.
        f=$(window_named '^Document$')
        if [ -z "$f" ] && [ "$T" = "$W" ]; then
            # From the main window: a document opened first.
            point_in "$W" 750 $((60 + r5 % 300))
            log_event "open a document for a lookup: click $PX $PY, Return"
            xdotool mousemove "$PX" "$PY" click 1 key Return >/dev/null 2>&1
            sleep 1
            f=$(window_named '^Document$')
            T=$(top_window)
        fi
        if [ -n "$f" ] && [ "$T" = "$f" ]; then
            w=${LETTERS[$((r3 % 26))]}
            e=(Return Escape)
            e=${e[$((r4 % 2))]}
            on_screen "$f"
            case $((r2 % 3)) in
            0)
                log_event "lookup button click, \"$w\", $e on $f"
                click_in "$f" 380 60
                ;;
            1)
                log_event "lookup button key $w, $e on $f"
                click_in "$f" 380 60
                sleep 0.3
                xdotool key Escape >/dev/null 2>&1
                sleep 0.2
                xdotool key "$w" >/dev/null 2>&1
                ;;
            *)
                log_event "lookup column row $((r5 % 3)), \"$w\", $e on $f"
                click_in "$f" 470 $((214 + 17 * (r5 % 3)))
                xdotool key F2 Return >/dev/null 2>&1
                ;;
            esac
            sleep 0.5
            xdotool type --delay 20 "$w" key "$e" >/dev/null 2>&1
        else
            log_event "pause"
            sleep 0.1
        fi
        ;;
    24)
        # The fill-in wizard of the edit form on top: F7 (the records editor, recording, saving) or F8 (a
        # step recorded, or the template played), then a key of the list, editor or step panel that follows.
        f=$(edit_form)
        if [ -n "$f" ] && [ "$T" = "$f" ]; then
            k=(F7 F8 F8)
            k=${k[$((r2 % 3))]}
            a=(Down Return Escape Tab alt+s Return)
            a=${a[$((r3 % ${#a[@]}))]}
            log_event "wizard $k, then $a on $f"
            xdotool key "$k" >/dev/null 2>&1
            sleep 0.6
            xdotool key --clearmodifiers "$a" >/dev/null 2>&1
        else
            log_event "pause"
            sleep 0.1
        fi
        ;;
    *)
        log_event "pause"
        sleep 0.1
        ;;
    esac
    sleep 0.02
    (((i + 1) % 20 == 0)) && answer_check "after event $N"
done
answer_check "after the random events"

# Each search form once more, whatever the seed gave: the standard one and the modal extended one opened,
# searched in and closed, the docked one opened (twice: the second finds it open) and left open, so that the
# program also ends with it.
CHECKPOINT="the search forms"
xdotool keyup ctrl shift alt mouseup 1 >/dev/null 2>&1
for k in F2 F7 F6 F6; do
    [ "$(top_window)" = "$W" ] || break
    log_event "search form $k once more"
    window_place "$W"
    click_main_window
    xdotool key "$k" >/dev/null 2>&1
    sleep 0.5
    xdotool type --delay 20 "do" >/dev/null 2>&1
    [ "$k" != F6 ] && xdotool key Escape >/dev/null 2>&1
    sleep 0.3
    answer_check "after the search form $k"
done

# Every window but the main one answered as a user would (Escape, then the navigator's Iesire), and the
# main window given the keys back.
CHECKPOINT="closing the forms"
xdotool keyup ctrl shift alt mouseup 1 >/dev/null 2>&1
no_form_open() { [ "$(top_window)" = "$W" ] && [ -z "$(edit_form)" ]; }
# Each step waits for the program to answer: a loaded machine (the sanitized run) is slow to.
settle() {
    sleep 0.4
    "$PING" "$W" "$PING_MS" >/dev/null 2>&1
}
for attempt in 1 2 3 4 5 6 7 8 9 10 11 12; do
    no_form_open && break
    T=$(top_window)
    f=$(edit_form)
    if [ -n "$f" ] && [ "$T" = "$f" ]; then
        on_screen "$f"
        # Escape first: an edit holding a value its field refuses keeps the focus until it is put back.
        # Then the navigator's keys, which reach only the buttons its layout shows: Alt+R (Renunt, while
        # editing; its question answered Yes), Alt+E (Iesire, while browsing).
        xdotool key Escape >/dev/null 2>&1
        settle
        [ "$(top_window)" = "$f" ] && xdotool key --clearmodifiers alt+r >/dev/null 2>&1
        settle
        [ "$(top_window)" != "$f" ] && xdotool key Return >/dev/null 2>&1
        settle
        [ "$(top_window)" = "$f" ] && xdotool key --clearmodifiers alt+e >/dev/null 2>&1
    else
        # A dialog: Escape, and Enter for the one that takes no Escape (an error's only button, "Renunt").
        # A memo keeps both (the column chooser's notes): Tab leaves it, then Escape.
        xdotool key Escape >/dev/null 2>&1
        settle
        [ "$(top_window)" != "$W" ] && [ -z "$(edit_form)" ] && xdotool key Return >/dev/null 2>&1
        settle
        [ "$(top_window)" != "$W" ] && [ -z "$(edit_form)" ] && xdotool key Tab Escape >/dev/null 2>&1
    fi
    settle
done
wait_for 10 no_form_open || fail "an edit form does not close"
answer_check "with the forms closed"

CHECKPOINT="the posts against the server"
POSTS=$(wc -l <"$BRX_SAMPLE_POST_LOG")
missing=$(unconfirmed_posts)
[ -z "$missing" ] || fail "posts reported but not on the server: $missing"

CHECKPOINT="the close"
click_main_window
xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
wait_for 15 bash -c "! kill -0 $PID 2>/dev/null || [ \"\$(ps -o stat= -p $PID | cut -c1)\" = Z ]" ||
    fail "the program does not close on a close request"
wait "$PID"
rc=$?
PID=""
[ "$rc" -eq 0 ] || fail "the program ended with code $rc on a close request"
echo "sample monkey: $EVENTS events, $POSTS posts reported and found on the server"
