# Sourced by the scripts that drive the real program on a real X server (Xvfb,
# no window manager): the server, waiting for a window, keys to a window, and the
# new user's sign-in. The caller sets work (a scratch folder) and, once started,
# zelta_pid; fail() is theirs.

# Starts Xvfb on a display it picks itself (no race with another server starting
# at the same moment) and exports DISPLAY; xvfb_pid is the server.
xsession_start() {
    local fifo="$work/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local n=""
    read -r -t 30 n <"$fifo"
    rm -f "$fifo"
    [ -n "$n" ] || return 1
    export DISPLAY=":$n"
    for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

# Waits up to 60 s (a sanitized start is slow) for a shown window of this exact
# title and prints its id; fails at once when the program has ended.
xsession_window() {
    local id=""
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$zelta_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Focus, then keys: without a window manager nobody else hands out the focus.
xsession_keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    "$@"
}

# A new user named $1 signs in and registers; prints the main window's id.
xsession_sign_in() {
    local id
    id=$(xsession_window "User Identification") || { echo "no User Identification window" >&2; return 1; }
    xsession_keys "$id" xdotool type --delay 30 "$1"
    xsession_keys "$id" xdotool key Return
    id=$(xsession_window "Confirm") || { echo "no registration question" >&2; return 1; }
    xsession_keys "$id" xdotool key Return
    xsession_window "Zelta CD calendar" || { echo "no main window" >&2; return 1; }
}

# Ctrl+Q to the main window $1, then waits up to 60 s for the program to end by
# itself; fails unless it ended with exit 0, the reason in xsession_why. Run it
# in the caller's shell (not in $(...)): only that shell can wait for the program.
xsession_quit() {
    xsession_keys "$1" xdotool key ctrl+q
    for _ in $(seq 600); do kill -0 "$zelta_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$zelta_pid" 2>/dev/null; then
        xsession_why="the program did not end 60 s after Ctrl+Q"
        return 1
    fi
    local rc=0
    wait "$zelta_pid" || rc=$?
    zelta_pid=""
    xsession_why="the program ended with exit $rc"
    [ $rc -eq 0 ]
}
