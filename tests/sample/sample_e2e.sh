#!/usr/bin/env bash
# The sample program under a real window manager against a throwaway server of its own: an article's edit
# form is opened from the articles' grid, put into edit with the navigator, typed into and saved; a
# document's first line is typed into its lines' grid and saved; its partner and an article are chosen
# through a lookup button and a lookup column; a template of the fill-in wizard is recorded on its form and
# played; a new document is added; each is on the server (asked with
# psql) and in the program's post log;
# a second edit is given up with Cancel and leaves the server as it was; the program closes with code 0.
# Usage: sample_e2e.sh path/to/brxdatasample
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 400 xvfb-run -a -s "-screen 0 1280x900x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi

. "$(dirname "$0")/../common/sanitizer_findings.sh"
. "$(dirname "$0")/sample_common.sh"

fail() {
    echo "FAIL: $*" >&2
    # A picture of the screen as it was, when a place for it is given.
    [ -n "${BRX_SAMPLE_SHOTS:-}" ] && xwd -root -silent >"$BRX_SAMPLE_SHOTS/sample-e2e.xwd" 2>/dev/null
    [ -n "${WORK:-}" ] && [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    exit 1
}
PID=""
WMPID=""
cleanup() {
    local rc=$?
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
    wait 2>/dev/null
    check_sanitizer_findings "$WORK/out" || rc=1
    stop_server
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
form_open() { [ -n "$(window_named "$1")" ]; }
form_closed() { [ -z "$(window_named "$1")" ]; }
article_named() { [ "$(sql -c "select denumire from brx.articol where id = $ID")" = "$1" ]; }
article_there() { [ "$(sql -c "select count(*) from brx.articol where denumire = '$1'")" = 1 ]; }
line_named() { [ "$(sql -c "select articol from brx.document_linie where id_document = $1 order by nr_crt limit 1")" = "$2" ]; }
document_there() { [ "$(sql -c "select count(*) from brx.document where numar = '$1' and partener = '$2'")" = 1 ]; }
ended() { ! running; }
# A new article's edit form (just asked for) gets the name $1 and saves it; F is left naming the form.
# $2: the failure when no form opens, $3: when the article is not on the server after the save.
save_new_article() {
    wait_for 10 form_open '^Articol$' || fail "$2"
    F=$(window_named '^Articol$')
    click_in "$F" 220 74
    xdotool type --delay 30 "$1"
    click_navigator "$F" "$NAV_SAVE"
    wait_for 10 article_there "$1" || fail "$3"
}
make_program_place "$1" || fail "no program at $1"
start_server || fail "the server does not start"
start_window_manager
start_program

# The article shown first: the paging view's order is the name's, case-folded, then the key.
ID=$(sql -c "select id from brx.articol order by lower(denumire) nulls first, id limit 1")
NAME="Cuie e2e $$ ăîșțâ"
xdotool windowactivate --sync "$W" >/dev/null 2>&1
# Enter on the articles' grid opens the current article.
click_in "$W" 200 66
xdotool key Return
wait_for 10 form_open '^Articol$' ||
    fail "Enter on the articles opens no edit form"
F=$(window_named '^Articol$')
click_navigator "$F" "$NAV_EDIT"
sleep 0.5
# The name's edit: its row on the form.
click_in "$F" 220 74
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 "$NAME"
sleep 0.3
[ "$(sql -c "select denumire from brx.articol where id = $ID")" != "$NAME" ] || fail "written before the save"
[ -n "${BRX_SAMPLE_SHOTS:-}" ] && xwd -id "$F" -silent >"$BRX_SAMPLE_SHOTS/article-typed.xwd" 2>/dev/null
click_navigator "$F" "$NAV_SAVE"
wait_for 10 article_named "$NAME" ||
    fail "the article's new name is not on the server: $(sql -c "select denumire from brx.articol where id = $ID")"
grep -qxF "articol	$ID	$NAME" "$BRX_SAMPLE_POST_LOG" || fail "the post is not in the post log: $(cat "$BRX_SAMPLE_POST_LOG")"

# A second edit given up: Cancel asks whether to drop the changes (Yes is the first answer).
click_navigator "$F" "$NAV_EDIT"
sleep 0.5
click_in "$F" 220 74
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "renuntat"
click_navigator "$F" "$NAV_EDIT"
sleep 0.8
xdotool key Return
sleep 0.8
[ "$(sql -c "select denumire from brx.articol where id = $ID")" = "$NAME" ] || fail "a cancelled edit reached the server"
# Close (the navigator's Close) ends the form.
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Articol$' ||
    fail "the navigator's Close leaves the edit form open"

# A new article ("Articol nou", Alt+N): saved, the form shows it, and the post log names it as the server has
# it (a form that went to another article after the save logged that one's name).
click_main_window
xdotool key --clearmodifiers alt+n
save_new_article "Articol nou e2e" "Alt+N opens no article form" "the new article is not on the server"
NEW=$(sql -c "select id from brx.articol where denumire = 'Articol nou e2e'")
wait_for 5 grep -qxF "articol	$NEW	Articol nou e2e" "$BRX_SAMPLE_POST_LOG" ||
    fail "the new article's post is logged as: $(grep "	$NEW	" "$BRX_SAMPLE_POST_LOG")"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Articol$' || fail "the new article's form stays open"

# Enter on the documents' list opens the current document's form (F names it), Modific puts it into edit;
# $1 tells the failure apart.
edit_current_document() {
    xdotool windowactivate --sync "$W" >/dev/null 2>&1
    click_in "$W" 800 66
    xdotool key Return
    wait_for 10 form_open '^Document$' || fail "Enter on the documents opens no edit form ($1)"
    F=$(window_named '^Document$')
    click_navigator "$F" "$NAV_EDIT"
    sleep 0.5
}

# A document's line typed into the lines' grid while the document is edited, saved with the document.
DOC=$(sql -c "select id from brx.document order by id limit 1")
edit_current_document "a line"
# The first line's article: the grid's first data row under its titles, the second column.
click_in "$F" 200 220
sleep 0.3
xdotool type --delay 30 "Linie e2e"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 line_named "$DOC" "Linie e2e" ||
    fail "the line typed into the grid is not on the server: $(sql -c "select string_agg(articol, ',' order by nr_crt) from brx.document_linie where id_document = $DOC")"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Document$' || fail "the document's form stays open"

# The same document's partner chosen through its lookup button and its first line's article through the
# lines' lookup column, each in its view's search form (typed to, Enter chooses): the partner is stored by
# its code (COD, not the partners' key ID), the article by its key; the button and the cell show names.
# The partner's code, and its name, which follows the partner chosen.
partner_code() {
    [ "$(sql -c "select coalesce(cod_partener, 0) || '/' || coalesce(partener, '') from brx.document where id = $1")" = "$2" ]
}
line_article() {
    [ "$(sql -c "select coalesce(id_articol, 0) from brx.document_linie where id_document = $1 order by nr_crt limit 1")" = "$2" ]
}
choose_in() {
    wait_for 10 form_open "^$1\$" || fail "$3 opens no search form"
    xdotool windowactivate --sync "$(window_named "^$1\$")" >/dev/null 2>&1
    sleep 0.3
    xdotool type --delay 60 "$2"
    sleep 0.5
    xdotool key Return
    wait_for 10 form_closed "^$1\$" || fail "Enter leaves the search form $1 open"
    # The form that opened it takes its input back once the search form's modal loop has ended.
    sleep 1
}
OMEGA=$(sql -c "select cod from brx.partener where denumire = 'Omega Impex'")
DOP=$(sql -c "select id from brx.articol where lower(denumire) >= 'dop' order by lower(denumire) nulls first, id limit 1")
[ "$OMEGA" != "$(sql -c "select id from brx.partener where denumire = 'Omega Impex'")" ] || fail "the partner's code is its key"
edit_current_document "lookups"
# The lookup button, right of the number.
click_in "$F" 380 60
choose_in Parteneri omega "a click on the partner's lookup button"
# The first line's "Articol ales" cell: F2 opens its editor, Enter its search form.
click_in "$F" 470 220
sleep 0.3
xdotool key F2
sleep 0.3
xdotool key Return
choose_in Articole dop "Enter on the line's article cell"
[ -n "${BRX_SAMPLE_SHOTS:-}" ] && xwd -id "$F" -silent >"$BRX_SAMPLE_SHOTS/document-lookups.xwd" 2>/dev/null
click_navigator "$F" "$NAV_SAVE"
wait_for 10 partner_code "$DOC" "$OMEGA/Omega Impex" ||
    fail "the partner chosen through the lookup is not on the server: $(sql -c "select cod_partener, partener from brx.document where id = $DOC")"
wait_for 10 line_article "$DOC" "$DOP" ||
    fail "the article chosen through the lookup column is not on the server: $(sql -c "select string_agg(coalesce(id_articol::text, '-'), ',' order by nr_crt) from brx.document_linie where id_document = $DOC")"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Document$' || fail "the document's form stays open (lookups)"

# The fill-in wizard on the same document's form. F7 opens the records editor, whose Start records; F8
# records the focused control, the number as "Editare" and the partner's lookup as "Alegere" (each answered
# in the list of actions, then "Inregistrat!"); F7 again writes the template beside the program and opens
# the editor, which saves it and closes. The template then plays (F8) while the document is edited: the
# number is typed into the step panel, the lookup's step opens its search form by itself, and the panel's
# Continua ends the play; the document saved holds both.
WIZ_FILE="$WORK/bin/Accel/SampleDocument_Document/Default.XML"
# The window of the program named $1, given the keys.
activate() { xdotool windowactivate --sync "$(window_named "$1")" >/dev/null 2>&1; }
# Answers the list of actions with the entry $1 places below "...cancel..."; $2 names the step.
record_action() {
    wait_for 10 form_open '^Lista$' || fail "F8 on $2 shows no list of actions"
    activate '^Lista$'
    for ((k = 0; k < $1; k++)); do xdotool key Down; done
    xdotool key Return
    wait_for 10 form_closed '^Lista$' || fail "the list of actions for $2 stays open"
    # "Inregistrat!": taken with Enter unless it went by itself.
    wait_for 3 form_open '^Informatie' && { activate '^Informatie'; xdotool key Return; }
    wait_for 5 form_closed '^Informatie' || fail "the message after recording $2 stays open"
}
# The records editor's buttons (the editor $1's client area): Start, Salvez, Inchide.
ED_START="614 494" ED_SAVE="359 494" ED_CLOSE="754 494"
played() {
    [ "$(sql -c "select numar || '/' || coalesce(cod_partener, 0) || '/' || partener from brx.document where id = $DOC")" = "WIZ$$/$DELTA/Delta Trans" ]
}
DELTA=$(sql -c "select cod from brx.partener where denumire = 'Delta Trans'")
xdotool windowactivate --sync "$W" >/dev/null 2>&1
click_in "$W" 800 66
xdotool key Return
wait_for 10 form_open '^Document$' || fail "Enter on the documents opens no edit form (wizard)"
F=$(window_named '^Document$')
xdotool key F7
wait_for 10 form_open '^Wizzard records$' || fail "F7 on the document's form opens no records editor"
click_in "$(window_named '^Wizzard records$')" $ED_START
wait_for 10 form_closed '^Wizzard records$' || fail "Start leaves the records editor open"
click_in "$F" 180 74
xdotool key F8
record_action 1 "the number"
# The lookup takes the focus from the total, with Tab (a click would open its search form).
click_in "$F" 180 138
xdotool key Tab F8
record_action 1 "the partner's lookup"
xdotool key F7
wait_for 10 form_open '^Wizzard records$' || fail "F7 while recording opens no records editor"
[ -f "$WIZ_FILE" ] || fail "no template at $WIZ_FILE: $(find "$WORK/bin" -name '*.XML')"
grep -q 'Name="EdNUMAR" Type="5"' "$WIZ_FILE" && grep -q 'Name="EdCOD_PARTENER" Type="3"' "$WIZ_FILE" ||
    fail "the template does not hold the number and the lookup: $(cat "$WIZ_FILE")"
click_in "$(window_named '^Wizzard records$')" $ED_SAVE
sleep 0.5
click_in "$(window_named '^Wizzard records$')" $ED_CLOSE
wait_for 10 form_closed '^Wizzard records$' || fail "Inchide leaves the records editor open"
click_navigator "$F" "$NAV_EDIT"
sleep 0.5
xdotool key F8
wait_for 10 form_open '^Wizzard$' || fail "F8 on the document's form plays no step"
activate '^Wizzard$'
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "WIZ$$"
xdotool key Return
choose_in Parteneri delta "the lookup's step"
sleep 0.5
click_in "$(window_named '^Wizzard$')" 420 167
wait_for 10 form_closed '^Wizzard$' || fail "Continua on the last step leaves the step panel open"
[ -n "${BRX_SAMPLE_SHOTS:-}" ] && xwd -id "$F" -silent >"$BRX_SAMPLE_SHOTS/document-played.xwd" 2>/dev/null
click_navigator "$F" "$NAV_SAVE"
wait_for 10 played ||
    fail "the played template's values are not on the server: $(sql -c "select numar, cod_partener, partener from brx.document where id = $DOC")"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Document$' || fail "the document's form stays open (wizard)"

# The blocked document (D0008, the eighth): its form never goes into edit; Modific does nothing, a number
# typed goes nowhere and the navigator's first place stays Iesire.
BLOCKED=$(sql -c "select id from brx.document where numar = 'D0008'")
click_in "$W" 800 66
xdotool key Down Down Down Down Down Down Down Return
wait_for 10 form_open '^Document$' || fail "Enter on the blocked document opens no edit form"
F=$(window_named '^Document$')
click_navigator "$F" "$NAV_EDIT"
sleep 0.5
click_in "$F" 180 74
xdotool type --delay 30 "X9"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Document$' || fail "the blocked document's form went into edit"
[ "$(sql -c "select numar from brx.document where id = $BLOCKED")" = D0008 ] || fail "the blocked document changed"
! grep -q "	$BLOCKED	" "$BRX_SAMPLE_POST_LOG" || fail "the blocked document was posted"

# A new document: Insert on the documents' grid, the number typed, saved.
BEFORE=$(sql -c "select count(*) from brx.document")
click_in "$W" 800 66
xdotool key Insert
wait_for 10 form_open '^Document$' ||
    fail "Insert on the documents opens no edit form"
F=$(window_named '^Document$')
click_in "$F" 180 74
xdotool type --delay 20 "E2E$$"
click_in "$F" 220 106
xdotool type --delay 20 "Partener nou"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 document_there "E2E$$" "Partener nou" ||
    fail "the new document is not on the server"
[ "$(sql -c "select count(*) from brx.document")" = $((BEFORE + 1)) ] || fail "more than one document was added"
[ -z "$(unconfirmed_posts)" ] || fail "posts reported but not on the server: $(unconfirmed_posts)"
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Document$' ||
    fail "the document's form stays open"

# Enter on the list's current article, Modific, the name replaced by $1, Salvez; then $2 (a check) must
# come true and the form close, else the test fails with $3.
rename_current_article() {
    local F
    xdotool key Return
    wait_for 10 form_open '^Articol$' || fail "Enter on the list opens no edit form ($3)"
    F=$(window_named '^Articol$')
    click_navigator "$F" "$NAV_EDIT"
    sleep 0.5
    click_in "$F" 220 74
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$1"
    click_navigator "$F" "$NAV_SAVE"
    wait_for 10 "$2" || fail "$3: the edit went to $(sql -c "select id, denumire from brx.articol where denumire = '$1'")"
    click_navigator "$F" "$NAV_SAVE"
    wait_for 10 form_closed '^Articol$' || fail "the article's form stays open ($3)"
}

# The filter row: "_a" typed under the name filters the paging view on the server, where "_" is only a
# character (Cod_A 123 is in, CodXA 124 is not); Enter on the list then opens the one row left.
CODA=$(sql -c "select id from brx.articol where denumire = 'Cod_A 123'")
xdotool windowactivate --sync "$W" >/dev/null 2>&1
click_in "$W" 200 24
sleep 0.3
xdotool type --delay 40 "_a"
xdotool key Return
sleep 0.8
filtered_one() { [ "$(sql -c "select id from brx.articol where denumire = 'Filtrat e2e'")" = "$CODA" ]; }
rename_current_article "Filtrat e2e" filtered_one "the filtered list did not hold Cod_A 123 alone"
# The filter emptied: every row back.
xdotool windowactivate --sync "$W" >/dev/null 2>&1
click_in "$W" 200 24
sleep 0.3
# The cell's text comes selected: BackSpace takes it (End would go on to the row's last cell).
xdotool key --clearmodifiers BackSpace BackSpace BackSpace Return
sleep 0.8

# F4: the find dialog searches the shown texts past the loaded page; Enter takes its next occurrence.
click_in "$W" 200 66
xdotool key ctrl+Home
sleep 0.3
xdotool key F4
wait_for 10 form_open '^Cauta text in grila' || fail "F4 opens no find dialog"
xdotool windowactivate --sync "$(window_named '^Cauta text in grila')" >/dev/null 2>&1
xdotool type --delay 40 "igl"
xdotool key Return
wait_for 10 form_closed '^Cauta text in grila' || fail "Enter leaves the find dialog open"
# The keys go on to the list once the window manager has given the main window back.
xdotool windowactivate --sync "$W" >/dev/null 2>&1
sleep 0.3
xdotool key F5
sleep 0.8
FOUND=$(sql -c "select id from brx.articol where upper(denumire) like '%IGL%' order by lower(denumire), id offset 1 limit 1")
found_one() { [ "$(sql -c "select id from brx.articol where denumire = 'Gasit e2e'")" = "$FOUND" ]; }
rename_current_article "Gasit e2e" found_one "F4 then F5 did not land on the second article with IGL ($FOUND)"

# F2 on the main window opens the articles' search form, which gets the keys.
open_article_search() {
    local S
    xdotool windowactivate --sync "$W" >/dev/null 2>&1
    sleep 0.3
    xdotool key F2
    wait_for 10 form_open '^Articole$' || fail "F2 opens no search form ($1)"
    S=$(window_named '^Articole$')
    xdotool windowactivate --sync "$S" >/dev/null 2>&1
    sleep 0.3
}

# The articles' search form: typed to, Enter chooses, and the list's current article is the one chosen (the
# first in the view's order from the typed text on, as the server orders it).
open_article_search "choosing"
xdotool type --delay 60 "dop"
sleep 0.5
xdotool key Return
wait_for 10 form_closed '^Articole$' || fail "Enter leaves the search form open"
CHOSEN=$(sql -c "select id from brx.articol where lower(denumire) >= 'dop' order by lower(denumire) nulls first, id limit 1")
chosen_one() { [ "$(sql -c "select id from brx.articol where denumire = 'Ales e2e'")" = "$CHOSEN" ]; }
xdotool windowactivate --sync "$W" >/dev/null 2>&1
sleep 0.3
rename_current_article "Ales e2e" chosen_one "the search form's choice ($CHOSEN) is not the list's current article"

# Adding from the search form (Alt+A): the article saved and the edit form closed, the search form chooses
# the new article and closes.
open_article_search "adding"
xdotool key --clearmodifiers alt+a
save_new_article "Adaugat din cautare" "Alt+A on the search form opens no article form" \
    "the article added from the search form is not on the server"
ADDED=$(sql -c "select id from brx.articol where denumire = 'Adaugat din cautare'")
click_navigator "$F" "$NAV_SAVE"
wait_for 10 form_closed '^Articol$' || fail "the added article's form stays open"
wait_for 10 form_closed '^Articole$' || fail "the search form stays open after the added article was saved"
added_one() { [ "$(sql -c "select id from brx.articol where denumire = 'Adaugat ales e2e'")" = "$ADDED" ]; }
xdotool windowactivate --sync "$W" >/dev/null 2>&1
sleep 0.3
rename_current_article "Adaugat ales e2e" added_one "the article added from the search form ($ADDED) was not chosen"

# A normal close request ends the program with code 0.
# A click on the button strip's free end gives the main window the keys.
click_main_window
xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
wait_for 15 ended ||
    fail "the program does not close"
wait "$PID"
rc=$?
PID=""
[ "$rc" -eq 0 ] || fail "the program ended with code $rc"
echo "sample e2e: the search form chose article $CHOSEN and the one it added ($ADDED), a filtered list and a find edited the rows they showed, article $ID renamed, a line of document $DOC typed into its grid, its partner and an article chosen through the lookups, a wizard template recorded and played on its form, a document added, the blocked one left alone, a cancelled edit left the server alone"
