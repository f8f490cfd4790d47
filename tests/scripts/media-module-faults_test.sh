#!/usr/bin/env bash
# Starts a copy of the app on an empty profile with its media module missing,
# cut short (20000 and 1000 bytes), replaced by another library and replaced
# by text. Each start must reach the home screen without crashing and tell
# the learner exactly once that the media component is unusable.
# Usage: media-module-faults_test.sh APP MODULE [FOREIGN_LIBRARY]
set -uo pipefail
app=$1
module=$2
foreign=${3:-}
if [[ -z $foreign ]]; then
    for candidate in /lib/x86_64-linux-gnu/libz.so.1 /usr/lib/x86_64-linux-gnu/libz.so.1 /usr/lib64/libz.so.1 /usr/lib/libz.so.1; do
        [[ -f $candidate ]] && foreign=$candidate && break
    done
fi
work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

run_case() {
    local name=$1 place=$2
    local dir=$work/$name
    mkdir -p "$dir/home" "$dir/profile"
    cp "$app" "$dir/korvane_words"
    case $place in
    missing) ;;
    cut:*) head -c "${place#cut:}" "$module" >"$dir/libkorvane_media.so" ;;
    foreign) cp "$foreign" "$dir/libkorvane_media.so" ;;
    text) echo "not a library" >"$dir/libkorvane_media.so" ;;
    esac
    HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share \
        XDG_CACHE_HOME=$dir/home/.cache QT_QPA_PLATFORM=offscreen \
        "$dir/korvane_words" --profile "$dir/profile" >"$dir/out.log" 2>"$dir/err.log" &
    pid=$!
    local waited=0
    # Home comes after the quick-start import of an empty profile.
    until grep -q "media notice:" "$dir/err.log" "$dir/out.log" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            fail "$name" "the app ended (status $?) before telling the learner"
            tail -5 "$dir/err.log"
            pid=
            return
        fi
        if ((waited >= 1800)); then
            fail "$name" "no notice within 180 s"
            tail -5 "$dir/err.log"
            return
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    # A little longer, to see that it neither crashes nor tells again.
    sleep 3
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        fail "$name" "the app ended (status $?) after telling the learner"
        pid=
        return
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    local told
    told=$(cat "$dir/err.log" "$dir/out.log" | grep -c "media notice:")
    [[ $told == 1 ]] || fail "$name" "told $told times"
    grep -q "media notice: 此安装" "$dir/err.log" "$dir/out.log" || fail "$name" "the notice does not name the media component"
    echo "ok $name: $(cat "$dir/err.log" "$dir/out.log" | grep -m1 "media notice:")"
}

run_case missing missing
run_case cut20000 cut:20000
run_case cut1000 cut:1000
run_case text text
if [[ -n $foreign ]]; then
    run_case foreign foreign
else
    echo "no foreign library found; that case is left out"
fi
exit $((failures > 0))
