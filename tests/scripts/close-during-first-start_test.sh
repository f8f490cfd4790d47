#!/usr/bin/env bash
# Closes the real app (the window manager's close, in a virtual X display of
# its own) at points spread over a first start on an empty profile, from the
# splash until every book is in, with the app and a load of two busy
# processes (stress-ng where installed) on the same two cores. Each close must end the process with
# status 0 and no signal, and print nothing of work done after the close.
# Then the learner marks words in the store the close left, and the next
# start must bring in every book (the same words per book as a first start
# left alone) and keep every mark.
#
# Before those closes, the profile the first start left is started signed in
# against the fake backend (over http, then over https, whose self-signed
# certificate the app refuses), and closed once the sync has been tried: no
# network object may go after the application object (Qt then prints "No
# TLS backend is available" or "Timers can only be used with threads
# started with QThread", and a sanitizer finds its HTTP thread's TLS state
# leaked).
#
# Usage: close-during-first-start_test.sh APP TOOL [BACKEND]
#   APP      the built korvane_words
#   TOOL     the built close-test-tool
#   BACKEND  the built fake-backend-tool (without it, no signed-in close)
# KORVANE_CLOSE_COUNT   closes (6 by default, for CI; 40 or more for a thorough run)
# KORVANE_CLOSE_CORES   the two cores, e.g. 0,1 (by default the first two the
#                       test may use)
# KORVANE_CLOSE_LOAD=0  no load beside the app
# Status 77 (skipped) without Xvfb.
set -uo pipefail
# shellcheck source=app-end.sh
source "$(dirname "$0")/app-end.sh"
app=$1
tool=$2
backend=${3:-}
closes=${KORVANE_CLOSE_COUNT:-6}
command -v Xvfb >/dev/null || { echo "skipped: no Xvfb"; exit 77; }

if [[ -n ${KORVANE_CLOSE_CORES:-} ]]; then
    cores=$KORVANE_CLOSE_CORES
else
    allowed=$(grep Cpus_allowed_list /proc/self/status | cut -f2)
    cores=$(for part in ${allowed//,/ }; do
        if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
    done | head -2 | paste -sd,)
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
display=
for n in $(seq $((300 + $$ % 200)) 599); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$n ]] && break
        sleep 0.05
    done
    if [[ -e /tmp/.X11-unix/X$n ]]; then
        display=:$n
        break
    fi
done
[[ -n $display ]] || { echo "FAIL: no virtual display"; exit 1; }
export DISPLAY=$display QT_QPA_PLATFORM=xcb

if [[ ${KORVANE_CLOSE_LOAD:-1} != 0 ]]; then
    # stress-ng where it is installed (its load shows the fault more often),
    # else a busy shell on each core.
    if command -v stress-ng >/dev/null; then
        stress-ng --cpu 2 --taskset "$cores" >/dev/null 2>&1 &
        pids+=($!)
        load="beside stress-ng --cpu 2"
    else
        for core in ${cores//,/ }; do
            taskset -c "$core" bash -c 'while :; do :; done' &
            pids+=($!)
        done
        load="beside two busy processes"
    fi
else
    load="without load"
fi

failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the app on the profile $1, logging to $1.log; sets `app_pid` and `started`.
start_app() {
    local profile=$1
    mkdir -p "$profile/home"
    HOME=$profile/home XDG_CONFIG_HOME=$profile/home/.config XDG_DATA_HOME=$profile/home/.local/share \
        XDG_CACHE_HOME=$profile/home/.cache taskset -c "$cores" "$app" --profile "$profile/data" \
        >"$profile.log" 2>&1 &
    app_pid=$!
    started=$(now_ms)
}

all_books_in() { grep -qs '^books_imported_v8=true' "$1/data/preferences.ini"; }

# Closes the app started last once `at` ms have passed since its start and
# waits for its end; sets `status` (128 + the signal for a signal, 124 when
# it did not end within 60 s) and `took` (close to end, ms).
close_app_at() {
    local at=$1 closed
    while (($(now_ms) - started < at)); do sleep 0.01; done
    # The window may not be up yet this early: ask until it is.
    until "$tool" close "$app_pid" 2>/dev/null; do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid"
            status=$?
            took=-1
            return
        fi
        sleep 0.02
    done
    closed=$(now_ms)
    await_app_end 3000 0.02
    took=$(($(now_ms) - closed))
}

# Starts the profile $1 and waits (at most 180 s) until every book is in.
start_until_all_books() {
    start_app "$1"
    local waited=0
    until all_books_in "$1"; do
        kill -0 "$app_pid" 2>/dev/null || return 1
        ((waited < 1800)) || return 1
        sleep 0.1
        waited=$((waited + 1))
    done
    return 0
}

# What a close must not print: work that ran on after the close with the
# process half torn down.
late_work() {
    grep -m1 -E 'no statement in:|unrecognized token|corrupted|double free|malloc\(\)|Sanitizer|No TLS backend|Timers can only be used|QThread: Destroyed' "$1"
}

# The end of a log, or a sanitizer's report in it.
show_log() {
    if grep -q 'Sanitizer' "$1"; then
        grep -m1 -A30 'ERROR: .*Sanitizer' "$1"
    else
        tail -15 "$1"
    fi
}

# A first start left alone, for the time it takes and the books it brings in.
reference=$work/reference
if ! start_until_all_books "$reference"; then
    echo "FAIL: the first start did not bring in every book"
    tail -20 "$reference.log"
    exit 1
fi
span=$(($(now_ms) - started))
close_app_at 0
((status == 0)) || fail "reference: the close after every book ended with status $status"
"$tool" books "$reference/data/korvane_words.db" >"$work/books.expected"
echo "every book in $span ms after the start ($(wc -l <"$work/books.expected") books, $(awk '{ s += $2 } END { print s }' "$work/books.expected") words);" \
    "$closes closes on cores $cores, $load"

# The reference profile, signed in against the fake backend over $1 (http or
# https), closed once the app has tried the sync.
signed_in_close() {
    local scheme=$1 profile=$work/signed-$1 fake_pid hold base
    cp -r "$reference" "$profile"
    # The session as an older version kept it, in the settings: the app
    # moves it into its secret store and is signed in.
    sed -i '/^\[General\]/a auth_token=tok-account-1\nauth_username=closer\nauth_user_id=7' "$profile/data/preferences.ini"
    mkfifo "$work/backend-$scheme.in"
    "$backend" $([[ $scheme == https ]] && echo tls) <"$work/backend-$scheme.in" >"$work/backend-$scheme.out" \
        2>"$work/backend-$scheme.err" &
    fake_pid=$!
    exec {hold}>"$work/backend-$scheme.in"
    for _ in $(seq 600); do
        base=$(head -1 "$work/backend-$scheme.out" 2>/dev/null)
        [[ -n $base ]] && break
        sleep 0.05
    done
    if [[ $base != "$scheme://"* ]]; then
        fail "signed in over $scheme: the fake backend did not start"
        tail -5 "$work/backend-$scheme.err"
        exec {hold}>&-
        wait "$fake_pid"
        return
    fi
    KORVANE_LOOPBACK_BACKEND=$base start_app "$profile"
    # Over http the fake sees the sync's download; over https the app
    # refuses its certificate after the handshake and says so.
    local waited=0
    until grep -qs 'request GET /api/sync/download' "$work/backend-$scheme.out" \
        || grep -qis 'certificate' "$profile.log"; do
        if ! kill -0 "$app_pid" 2>/dev/null || ((waited >= 600)); then
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    if [[ $scheme == http ]] && ! grep -qs 'request GET /api/sync/download' "$work/backend-$scheme.out"; then
        fail "signed in over http: the app never asked the fake backend for the sync"
        tail -15 "$profile.log"
    fi
    close_app_at 0
    local line="signed in over $scheme: the close ended after $took ms with status $status"
    if ((status != 0)); then
        fail "$line"
        show_log "$profile.log"
    elif late=$(late_work "$profile.log"); then
        fail "$line, but printed: $late"
        show_log "$profile.log"
    else
        echo "ok $line"
    fi
    exec {hold}>&-
    wait "$fake_pid"
}
if [[ -n $backend ]]; then
    signed_in_close http
    signed_in_close https
fi

# From the splash (0.2 s) to a moment after every book is in.
first=200
last=$((span + 500))
worst=0
for ((i = 0; i < closes; i++)); do
    at=$((first + (last - first) * i / (closes > 1 ? closes - 1 : 1)))
    profile=$work/round$i
    start_app "$profile"
    close_app_at "$at"
    line="round $((i + 1)): closed at $at ms, ended after $took ms with status $status"
    ((took > worst)) && worst=$took
    if ((status != 0)); then
        fail "$line"
        show_log "$profile.log"
        continue
    fi
    if late=$(late_work "$profile.log"); then
        fail "$line, but printed: $late"
        show_log "$profile.log"
        continue
    fi
    # The learner's marks, in whatever the close left (nothing on a close
    # before the first book).
    marked=0
    if [[ -f $profile/data/korvane_words.db ]]; then
        marked=$("$tool" mark "$profile/data/korvane_words.db" 40 2>/dev/null | tail -1)
        [[ $marked =~ ^[0-9]+$ ]] || marked=0
    fi
    mv "$profile.log" "$profile.first.log"
    if ! start_until_all_books "$profile"; then
        fail "$line; the next start did not bring in every book"
        tail -15 "$profile.log"
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        continue
    fi
    close_app_at 0
    if ((status != 0)); then
        fail "$line; the next start's close ended with status $status"
        show_log "$profile.log"
    fi
    "$tool" books "$profile/data/korvane_words.db" >"$profile.books"
    if ! cmp -s "$work/books.expected" "$profile.books"; then
        fail "$line; the next start's books differ from a first start's:"
        diff "$work/books.expected" "$profile.books" | head -10
        continue
    fi
    kept=$("$tool" marked "$profile/data/korvane_words.db")
    if [[ $kept != "$marked" ]]; then
        fail "$line; $marked words marked after the close, $kept kept by the next start"
        continue
    fi
    echo "ok $line; the next start has every book and the $marked marked words"
done
echo "slowest close to end: $worst ms"
((failures == 0)) || { echo "$failures failures over $closes closes (and the first start left alone)"; exit 1; }
echo "all $closes closes ended cleanly"
