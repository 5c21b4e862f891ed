# An X display of a script's own, for the tools that run the real client without a screen
# (compare_frames.sh, screenshots.sh). Sourced:
#   start_xvfb <width> <height> <folder>   starts Xvfb on a display number it picks itself
#                                          (-displayfd: no collision with displays in use), waits
#                                          until it answers, and exports DISPLAY with silent sound
#   stop_xvfb                              ends it (safe to call when it never started)
# Its log goes to <folder>/xvfb.log, printed when it fails to start.
xvfb_pid=""

start_xvfb() {
    local width=$1 height=$2 folder=$3
    exec {xvfb_fd}>"$folder/display"
    Xvfb -displayfd "$xvfb_fd" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset \
        >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {xvfb_fd}>&-
    for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
    [ -s "$folder/display" ] || { cat "$folder/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(cat "$folder/display")" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
    for _ in $(seq 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$folder/xvfb.log" >&2
    return 1
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}
