#!/usr/bin/env bash
# Do two builds draw a demo the same? Each build's client plays the demo as a timedemo at the
# given size on an X display of its own and writes the picture of each named frame; va_framediff
# then compares the two pictures of every frame (exit status 1 when any differ beyond its
# tolerance). The pictures and their difference pictures are kept in the output folder. The frame
# rate read-out differs from run to run, so it is moved off the pictures; notify lines fade
# with real time, so early frames compare best.
#   tools/compare_frames.sh <before varena> <after varena> <game directory> <demo file>
#                           <output folder> <width> <height> <frame>...
set -euo pipefail
[ $# -ge 8 ] || { sed -n 2,7p "$0" >&2; exit 2; }
before=$(realpath "$1"); after=$(realpath "$2"); game=$(realpath "$3"); demo=$(realpath "$4")
out=$5; width=$6; height=$7
shift 7
framediff=$(dirname "$after")/va_framediff
[ -x "$framediff" ] || { echo "compare_frames: no $framediff" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$width" "$height" "$work"

# shot <varena> <frame> <picture>: the picture of one timedemo frame.
shot() {
    rm -rf "$work/game"
    cp -r "$game" "$work/game"
    rm -f "$work/game/vaconfig.cfg"
    cp "$demo" "$work/game/compared.dem"
    echo "demo compared.dem" >"$work/game/autoexec.cfg"
    (cd "$work/game" && "$1" client vid_fullscreen 0 vid_width "$width" vid_height "$height" \
        timedemo 1 timedemo_screenshot "$2" ui_menudown 0 ui_autocfg 0 \
        hud_fps "100000 -15 0.0625 0.0625 0.5 0.5 0.5 1 1 1" >"$work/client.log" 2>&1 &
     client=$!
     for _ in $(seq 600); do grep -q " fps" "$work/client.log" && break; sleep 0.1; done
     kill "$client" 2>/dev/null; wait "$client" 2>/dev/null || true)
    [ -f "$work/game/timedemo.png" ] || { echo "compare_frames: no frame $2 from $1" >&2; exit 1; }
    cp "$work/game/timedemo.png" "$3"
}

status=0
for frame in "$@"; do
    shot "$before" "$frame" "$out/frame$frame-before.png"
    shot "$after" "$frame" "$out/frame$frame-after.png"
    echo -n "frame $frame: "
    "$framediff" "$out/frame$frame-before.png" "$out/frame$frame-after.png" 8 1 \
        "$out/frame$frame-difference.png" || status=1
done
exit $status
