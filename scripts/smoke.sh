#!/usr/bin/env bash
# Starts the real program of a build on a real X server (Xvfb, no window
# manager) as a new user would: a name typed, "Yes" to the registration, the
# main window, Ctrl+Q. Fails unless the program ends by itself with exit 0 and
# the user file is written, so a sanitizer report at exit (a leak in a library
# the program loads, say) fails here instead of in a user's hands.
#   scripts/smoke.sh BUILD [MKDATA]   (MKDATA: the installation tool to use, a
#                                      release one is much quicker than a sanitized one)
set -uo pipefail
build=$1
mkdata=${2:-$build/tools/mkdata/mkdata}
work=$(mktemp -d)
log="$work/zelta.log"
xvfb_pid="" zelta_pid=""
cleanup() {
    [ -n "$zelta_pid" ] && kill -9 "$zelta_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "smoke: $*"
    [ -f "$log" ] && tail -n 40 "$log"
    exit 1
}

. "$(dirname "$0")/xsession.sh"
xsession_start || fail "Xvfb did not start"

ASAN_OPTIONS=detect_leaks=0 "$mkdata" --out "$work/prog" --small >"$work/mkdata.log" 2>&1 ||
    fail "mkdata failed: $(tail -n 5 "$work/mkdata.log")"
mkdir -p -m 0700 "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" "$build/src/app/zelta" --dir "$work/prog" >"$log" 2>&1 &
zelta_pid=$!

id=$(xsession_sign_in Smoke) || fail "the sign-in did not end in the main window"
# The main window's title comes before its first paint; give it that paint.
sleep 1
xsession_quit "$id" || fail "$xsession_why"
[ -s "$work/prog/Smoke.ZEL" ] || fail "no user file was written"
echo "smoke: the program started, registered a user and ended cleanly (exit 0)"
