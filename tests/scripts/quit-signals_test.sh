#!/usr/bin/env bash
# SIGTERM (a desktop's logout, `kill`) and SIGINT (Ctrl+C) sent to the real
# app end it the way a window close does: exit status 0, not the signal,
# with nothing printed of work done after the close. A first start on an
# empty profile gets SIGTERM while the quick-start books are coming in; the
# next start must bring in every book from what that left, and then gets
# SIGINT on the home screen.
# Usage: quit-signals_test.sh APP
set -uo pipefail
# Job control: a job started in the background keeps SIGINT, as an app started
# from a terminal does (without it the shell starts it with SIGINT ignored).
set -m
# shellcheck source=app-end.sh
source "$(dirname "$0")/app-end.sh"
app=$1
work=$(mktemp -d)
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

profile=$work/profile
mkdir -p "$profile/home"
start_app() {
    HOME=$profile/home XDG_CONFIG_HOME=$profile/home/.config XDG_DATA_HOME=$profile/home/.local/share \
        XDG_CACHE_HOME=$profile/home/.cache QT_QPA_PLATFORM=offscreen \
        "$app" --profile "$profile/data" >"$1" 2>&1 &
    app_pid=$!
}

# Waits (at most $2 tenths of a second) until the command $1 succeeds while the app runs.
wait_for() {
    local waited=0
    until eval "$1"; do
        kill -0 "$app_pid" 2>/dev/null || return 1
        ((waited < $2)) || return 1
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Sends signal $1 and waits for the end (60 s at most); sets `status`.
signal_app() {
    kill "-$1" "$app_pid"
    await_app_end 600 0.1
    app_pid=
}

late_work() { grep -m1 -E 'no statement in:|unrecognized token|corrupted|double free|malloc\(\)|Sanitizer|No TLS backend|Timers can only be used|QThread: Destroyed' "$1"; }

check_end() {
    local name=$1 log=$2
    if ((status != 0)); then
        fail "$name: ended with status $status"
        tail -15 "$log"
    elif late=$(late_work "$log"); then
        fail "$name: ended with 0 but printed: $late"
    elif ! grep -q 'quit signals: ending the app' "$log"; then
        fail "$name: ended without the signal's close"
    else
        echo "ok $name"
    fi
}

all_books_in() { grep -qs '^books_imported_v8=true' "$profile/data/preferences.ini"; }

# A first start, SIGTERM while the quick-start books come in (the store is up).
start_app "$work/first.log"
if ! wait_for '[[ -s $profile/data/korvane_words.db ]]' 600; then
    fail "first start: no store within 60 s"
    tail -15 "$work/first.log"
else
    sleep 0.3
    signal_app TERM
    check_end "SIGTERM during the first start" "$work/first.log"
fi

# The next start completes the books, then SIGINT on the home screen.
start_app "$work/second.log"
if ! wait_for all_books_in 1800; then
    fail "next start: not every book in within 180 s"
    tail -15 "$work/second.log"
else
    signal_app INT
    check_end "SIGINT on the home screen" "$work/second.log"
    all_books_in || fail "the books' mark is gone after SIGINT"
fi

((failures == 0)) || { echo "$failures failures"; exit 1; }
echo "SIGTERM and SIGINT ended the app cleanly"
