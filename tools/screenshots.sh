#!/usr/bin/env bash
# Screenshots of real frames for the README: a local game with two bots (tools/play.sh, as the
# menu's "play against bots" starts it) on an X display of its own, the client spectating a bot,
# pictures taken with the client's own screenshot command through key bindings, as JPEG files
# small enough to keep beside the README.
#   tools/screenshots.sh <varena binary> <game directory> <output folder>
set -euo pipefail
varena=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
game=$(cd "$2" && pwd)
out=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
mkdir -p "$out"

source "$here/xvfb.sh"
play=""
cleanup() {
    if [ -n "$play" ]; then
        # play.sh has become the client, whose game's server ends with it.
        kill "$play" 2>/dev/null || true
        wait "$play" 2>/dev/null || true
    fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1024 768 "$work"

# The game directory of this run, with keys that take the pictures.
cp -r "$game" "$work/game"
rm -f "$work/game/vaconfig.cfg"
cat >>"$work/game/autoexec.cfg" <<'CFG'
set ui_autocfg 0
set name Photographer
bind f5 "screenshot shot-game.jpg"
bind f6 "screenshot shot-scores.jpg"
CFG
"$here/play.sh" "$varena" "$work/game" \
    vid_fullscreen 0 vid_width 1024 vid_height 768 >"$work/play.log" 2>&1 &
play=$!
for _ in $(seq 100); do
    xdotool search --name "velkor arena" >/dev/null 2>&1 && break
    kill -0 "$play" 2>/dev/null || { cat "$work/play.log" >&2; exit 1; }
    sleep 0.2
done
key() { xdotool key --delay 50 "$@"; }
# A line typed into the console; it may close the console itself.
console() {
    key grave
    xdotool type --delay 15 "$1"
    key Return
}
sleep 3
# Spectate: the view follows a bot, so the other one is in view when they fight.
console "spec; ui_condown 0"
sleep 8
key F5
sleep 1
xdotool keydown Tab
sleep 0.5
key F6
xdotool keyup Tab
console "ui_condown 0; ui_menudown 1; screenshot shot-menu.jpg"
sleep 1
key Return  # play against bots
console "ui_condown 0; screenshot shot-play.jpg"
sleep 1
key BackSpace
console "ui_menudown 0; help refresh"
xdotool type --delay 15 "screenshot shot-console.jpg"
key Return
sleep 1
for shot in game scores menu play console; do
    if [ -f "$work/game/shot-$shot.jpg" ]; then
        cp "$work/game/shot-$shot.jpg" "$out/$shot.jpg"
        echo "screenshots: wrote $out/$shot.jpg"
    else
        echo "screenshots: no $shot picture; the client said:" >&2
        tail -20 "$work/play.log" >&2
        exit 1
    fi
done
