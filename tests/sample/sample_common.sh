# Sourced by the sample program's end-to-end scripts: a throwaway server of their own with the sample rows,
# the program's place, a window manager, and the program started against the server.

. "$(dirname "${BASH_SOURCE[0]}")/../common/wait_for.sh"

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PSQL_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$PSQL_BIN/psql" ] || PSQL_BIN=$(dirname "$(command -v psql)")

# Starts a server of the script's own (scripts/pg-server) and puts the sample rows on it.
start_server() {
    eval "$("$SOURCE_DIR/scripts/pg-server" start)" || return 1
    sql -f "$SOURCE_DIR/sample/seed.sql" >/dev/null
}
stop_server() { [ -n "${BRX_PGDIR:-}" ] && "$SOURCE_DIR/scripts/pg-server" stop "$BRX_PGDIR"; }
# Runs psql on the server, unaligned and quiet: sql -c "select ...".
sql() {
    PGOPTIONS="-c client_min_messages=warning" "$PSQL_BIN/psql" -X -q -At -v ON_ERROR_STOP=1 \
        -h "$BRX_PGHOST" -p "$BRX_PGPORT" -U "$BRX_PGUSER" -d "$BRX_PGDATABASE" "$@"
}

# WORK: a copy of the program ($1), a home and a private runtime folder; the user's folders point there.
make_program_place() {
    WORK=$(mktemp -d)
    mkdir -p "$WORK/bin" "$WORK/home" "$WORK/run"
    chmod 700 "$WORK/run"
    cp "$1" "$WORK/bin/brxdatasample" || return 1
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/home/.config"
    export XDG_DATA_HOME="$WORK/home/.local/share" QT_QPA_PLATFORM=xcb
    export BRX_SAMPLE_POST_LOG="$WORK/posts.log"
    : >"$BRX_SAMPLE_POST_LOG"
}

# Openbox with one key binding of its own, Alt+F4, the user's close request (the random input leaves it
# out); every other key reaches the program; a click focuses and raises.
start_window_manager() {
    cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
XML
    openbox --config-file "$WORK/rc.xml" >"$WORK/wm.out" 2>&1 &
    WMPID=$!
    sleep 0.5
}

# The program's windows by title: the main window, an article's and a document's edit form.
window_named() { xdotool search --all --onlyvisible --pid "$PID" --name "$1" 2>/dev/null | head -n 1; }
main_window() { window_named '^BRX date - exemplu$'; }
has_window() { [ -n "$(main_window)" ]; }
running() {
    local s
    [ -n "${PID:-}" ] && read -r s 2>/dev/null <"/proc/$PID/stat" || return 1
    s=${s##*) }
    [ "${s:0:1}" != Z ]
}

start_program() {
    "$WORK/bin/brxdatasample" >>"$WORK/out" 2>&1 &
    PID=$!
    wait_for 20 has_window || fail "the sample shows no window"
    W=$(main_window)
}

# Sets X Y WIDTH HEIGHT to the window $1's place on the screen (xwininfo's: xdotool counts a decorated
# window's frame twice).
window_place() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null)
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
    X=${X:-0} Y=${Y:-0} WIDTH=${WIDTH:-800} HEIGHT=${HEIGHT:-600}
}
# Clicks the point $2,$3 of the window $1's client area.
click_in() {
    window_place "$1"
    xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1 >/dev/null 2>&1
}
# Focuses the main window $W by a click on its button strip above the buttons, where nothing is pressed.
click_main_window() {
    window_place "$W"
    click_in "$W" 900 $((HEIGHT - 50))
}
# The navigator's buttons on an edit form $1 (the toolbar sits 162 pixels from the right edge, 25 down).
NAV_SAVE="62 43"   # BSave and BClose
NAV_EDIT="62 74"   # BEdit and BCancel
click_navigator() {
    window_place "$1"
    set -- "$1" $2
    xdotool mousemove --sync $((X + WIDTH - 162 + $2)) $((Y + $3)) click 1 >/dev/null 2>&1
}

# The posts the program reported that the server does not hold as reported: for each object, its last
# line in the post log against the server's row (a deleted one must be gone).
unconfirmed_posts() {
    local kind key text have
    sort -t $'\t' -k1,1 -k2,2 -s "$BRX_SAMPLE_POST_LOG" | awk -F '\t' '{last[$1 "\t" $2] = $0} END {for (k in last) print last[k]}' |
        while IFS=$'\t' read -r kind key text; do
            case $kind in
            articol) have=$(sql -c "select coalesce(max(denumire), '<deleted>') from brx.articol where id = $key") ;;
            document) have=$(sql -c "select coalesce(max(numar), '<deleted>') from brx.document where id = $key") ;;
            *) have="<unknown kind>" ;;
            esac
            [ "$have" = "$text" ] || echo "$kind $key: reported \"$text\", the server has \"$have\""
        done
}
