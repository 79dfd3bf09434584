#!/usr/bin/env bash
# The launcher on a small memory file system that is full when it closes (root mounts one, as CI runs):
# the notices and sizes it cannot save stay as they were, whole, the failure is told, no temporary file is
# left, and once there is room again the next close saves.
# Usage: full_disk_e2e.sh path/to/brxgroup
set -u

if [ -z "${BRX_E2E_DISPLAY_READY:-}" ]; then
    export BRX_E2E_DISPLAY_READY=1
    exec timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- bash "$0" "$@"
fi

. "$(dirname "$0")/../common/sanitizer_findings.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/out" ] && sed 's/^/  program: /' "$WORK/out" | tail -n 20 >&2
    exit 1
}

. "$(dirname "$0")/e2e_common.sh"

PID=""
DISK=""
cleanup() {
    local rc=$?
    if [ -n "$PID" ]; then
        kill -KILL "$PID" 2>/dev/null
        wait_for 10 exited
    fi
    wait 2>/dev/null
    # A program still going holds the disk busy: it is detached then, and goes when the program does.
    [ -n "$DISK" ] && { umount "$DISK" 2>/dev/null || umount -l "$DISK"; }
    check_sanitizer_findings "$WORK/out" || rc=1
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
make_program_place "$1" || fail "no program at $1"

DISK="$WORK/disk"
mkdir -p "$DISK"
size_kb=$(($(stat -c %s "$WORK/bin/brxgroup") / 1024 + 512))
if ! mount -t tmpfs -o "size=${size_kb}k" tmpfs "$DISK" 2>/dev/null; then
    DISK=""
    echo "full disk: cannot mount a file system here (needs root); the injected save failures cover it"
    exit 0
fi
cp "$WORK/bin/brxgroup" "$DISK/" || fail "the program does not fit"
printf '  []   old notice one\n  []   old notice two\n' >"$DISK/BRXNotice.txt"
printf '[BRXGROUP]\nWidth=900\n' >"$DISK/Defaults.Ini"
cp "$DISK/BRXNotice.txt" "$WORK/notice.before"
cp "$DISK/Defaults.Ini" "$WORK/defaults.before"

# Starts the launcher from the small disk, types a line into its notice memo and resizes it; then ends
# it as the session's end does (no question asked) and answers its exit code.
run_and_end() {
    start_and_type "$DISK/brxgroup" "$1"
    [ -z "$2" ] || dd if=/dev/zero of="$DISK/filler" bs=4k 2>/dev/null
    kill -TERM "$PID"
    wait_for 10 exited || fail "$1: SIGTERM did not end the launcher"
    wait "$PID"
    RC=$?
    PID=""
}

run_and_end "typed on a full disk" fill
[ "$RC" -eq 0 ] || fail "the launcher ended with exit code $RC on a full disk"
cmp -s "$DISK/BRXNotice.txt" "$WORK/notice.before" || fail "the notice file changed on a full disk"
cmp -s "$DISK/Defaults.Ini" "$WORK/defaults.before" || fail "Defaults.Ini changed on a full disk"
grep -q 'BRXNotice.txt".*No space left on device' "$WORK/out" || fail "the failed notice save was not told"
grep -q 'Defaults.Ini".*No space left on device' "$WORK/out" || fail "the failed size save was not told"
left=$(find "$DISK" -name '*.??????' | head -n 3)
[ -z "$left" ] || fail "temporary files were left: $left"

rm -f "$DISK/filler"
run_and_end "typed with room again" ""
[ "$RC" -eq 0 ] || fail "the launcher ended with exit code $RC"
grep -qF "typed with room again" "$DISK/BRXNotice.txt" || fail "the notice was not saved once there was room"
grep -q '^Width=820' "$DISK/Defaults.Ini" || fail "the size was not saved once there was room"

echo "full disk: all checks passed"
exit 0
