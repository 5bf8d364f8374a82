#!/usr/bin/env bash
# The real program on a real X server (Xvfb, no window manager): a new user
# signs in, takes Image > My Photographs... on a folder of pictures, answers the
# summary, and the main window is captured to WORK/shot.png (again until the
# photograph changed, at most 30 s). Exit 77 when Xvfb, xdotool or import is
# missing; 1 with the reason on any other trouble.
#   own_photos_xvfb.sh ZELTA MKDATA PICTURES WORK
set -uo pipefail
zelta=$1 mkdata=$2 pictures=$3 work=$4
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is not installed"; exit 77; }
done
log="$work/zelta.log"
xvfb_pid="" zelta_pid=""
cleanup() {
    [ -n "$zelta_pid" ] && kill -9 "$zelta_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
fail() {
    echo "fail: $*"
    [ -f "$log" ] && tail -n 20 "$log"
    exit 1
}

. "$(dirname "$0")/../../scripts/xsession.sh"
xsession_start || fail "Xvfb did not start"
window() { xsession_window "$@"; }
keys() { xsession_keys "$@"; }
gone() { # waits up to 120 s for the window to go
    for _ in $(seq 1200); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        kill -0 "$zelta_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
"$mkdata" --out "$work/prog" --small --only 1,2,3 >"$work/mkdata.log" 2>&1 || fail "mkdata failed"
mkdir -p -m 0700 "$work/home"
env -u QT_QPA_PLATFORM -u ZELTA_HOME ZELTA_INSTANCE_KEY="zelta-photos-$$" HOME="$work/home" XDG_RUNTIME_DIR="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    "$zelta" --dir "$work/prog" >"$log" 2>&1 &
zelta_pid=$!

main=$(xsession_sign_in Photos) || fail "the sign-in did not end in the main window"
sleep 1
import -window "$main" "$work/before.png" 2>/dev/null

keys "$main" xdotool key alt+i
sleep 0.5
keys "$main" xdotool key m
dlg=$(window "My Photographs: choose a folder of pictures") || fail "no folder dialog"
sleep 0.5
import -window root "$work/dialog.png" 2>/dev/null
keys "$dlg" xdotool key ctrl+a
keys "$dlg" xdotool type --delay 20 "$pictures"
sleep 0.5
# Return takes the folder; a completion list that took the first one goes with it.
for _ in 1 2 3; do
    xdotool search --onlyvisible --name "^My Photographs: choose a folder of pictures\$" >/dev/null 2>&1 || break
    xdotool windowfocus --sync "$dlg" 2>/dev/null && xdotool key Return
    sleep 1
done
info=$(window "Information") || fail "no summary after the conversion"
sleep 0.3
import -window root "$work/summary.png" 2>/dev/null
keys "$info" xdotool key Return
gone "Information" || fail "the summary stayed"

# The photograph is stretched to the window after the box goes; under load that
# takes a while, so look again until the top left corner changed.
for _ in $(seq 60); do
    sleep 0.5
    import -window "$main" "$work/shot.png" 2>/dev/null || continue
    a=$(convert "$work/before.png" -crop 40x40+20+20 -resize 1x1 txt:- 2>/dev/null | tail -n 1 | awk '{print $3}')
    b=$(convert "$work/shot.png" -crop 40x40+20+20 -resize 1x1 txt:- 2>/dev/null | tail -n 1 | awk '{print $3}')
    [ -n "$b" ] && [ "$a" != "$b" ] && break
done
xsession_quit "$main" || fail "$xsession_why"
[ -d "$work/home/data/zelta/photos" ] || fail "no photographs in the user's data folder"
echo "ok"
