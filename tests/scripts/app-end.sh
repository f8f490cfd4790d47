# Sourced by the script tests that end the app under test.
# await_app_end TICKS SECONDS: waits for the app `app_pid` to end, checking
# every SECONDS, at most TICKS times; sets `status` to its exit status (128 +
# the signal for a signal), or aborts it for a core and sets 124 when it did
# not end in time.
await_app_end() {
    local ticks=$1 tick=$2 waited=0
    while kill -0 "$app_pid" 2>/dev/null && ((waited < ticks)); do
        sleep "$tick"
        waited=$((waited + 1))
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -ABRT "$app_pid"
        wait "$app_pid"
        status=124
    else
        wait "$app_pid"
        status=$?
    fi
}
