# Sourced by the end-to-end scripts.

# Bounded wait: polls a condition every 0.1 s, at most $1 seconds.
wait_for() {
    local limit=$(($1 * 10)) i=0
    shift
    until "$@"; do
        i=$((i + 1))
        [ "$i" -ge "$limit" ] && return 1
        sleep 0.1
    done
}
