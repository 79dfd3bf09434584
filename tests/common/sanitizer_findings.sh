# Sourced by the end-to-end scripts, which keep what each program they start writes in a file. In the
# sanitized test run a finding ends that program and is written there, also by a program whose exit code
# no check looks at: every such file is printed, and the script fails.
# Usage: check_sanitizer_findings FILE...   (answers 1 when any file holds a finding)
check_sanitizer_findings() {
    local f found=0
    for f in "$@"; do
        [ -f "$f" ] || continue
        if grep -qE '^==[0-9]+==ERROR: |: runtime error: ' "$f"; then
            echo "==== sanitizer findings in $(basename "$f"):" >&2
            cat "$f" >&2
            found=1
        fi
    done
    return "$found"
}
