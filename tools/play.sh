#!/usr/bin/env bash
# A local game in one command: a dedicated server with two bots and the client connected to it.
#   tools/play.sh <varena binary> <game directory> [skill easy|medium|hard] [client key value]...
# The server runs in a folder of its own beside the game directory ($VARENA_PLAY_DIR, default
# <game directory>/../play-server) with the game's files linked in and a server.cfg that sets the
# bots' skill (medium unless told) and an admin password made for this game; its console goes to
# play-server.log in the game directory. The client logs in as the server's admin (bots, skill,
# map and restart in the admin menu work), declares itself ready and adds two bots, so the match
# starts at once. The server is stopped however the client ends: quit, a closed window, a crash or
# Ctrl+C.
set -euo pipefail
varena=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
game=$(cd "$2" && pwd)
shift 2
dir=${VARENA_PLAY_DIR:-$game/../play-server}

# The bots' aim error in world units, as the admin menu's "change bot difficulty" offers it.
inaccuracy=350
if [ "${1:-}" = skill ]; then
    case "${2:-}" in
    easy) inaccuracy=500 ;;
    medium) inaccuracy=350 ;;
    hard) inaccuracy=200 ;;
    *) echo "play: skill is easy, medium or hard" >&2; exit 2 ;;
    esac
    shift 2
fi

rm -rf "$dir"
mkdir -p "$dir"
ln -s "$game"/* "$dir/"
rm -f "$dir/server.cfg" "$dir/vaconfig.cfg"
# Both files hold this game's admin password: readable by the player alone, and the client's
# copy is gone when the game ends, as is the server.
login="$game/play-login.cfg"
server=""
trap 'rm -f "$login"; [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true' EXIT
trap 'exit 130' INT TERM HUP
previous_umask=$(umask)
umask 077
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
{
    cat "$game/server.cfg"
    printf '\nset sv_adminpass "%s"\nset bot_inacc %s\n' "$password" "$inaccuracy"
} >"$dir/server.cfg"
# The bots come once the player is in and ready: two bots alone would start a countdown that the
# player's arrival aborts, and "Match aborted." is no way to greet a newcomer.
printf 'admin "%s"\nready\nrc addbot\nrc addbot\n' "$password" >"$login"
umask "$previous_umask"

# A UDP port from 15050 up that no socket on this machine is bound to. Another game may take it
# between the look and the server's bind: the server then ends at once, and the next port is
# tried. The server says "Serving" once it has loaded the map and bound its port.
bound() { grep -q "$(printf ':%04X ' "$1")" /proc/net/udp /proc/net/udp6 2>/dev/null; }
for port in $(seq 15050 15150); do
    bound "$port" && continue
    (cd "$dir" && exec "$varena" server net_port "$port") >"$game/play-server.log" 2>&1 &
    server=$!
    for _ in $(seq 200); do
        grep -q "^Serving '" "$game/play-server.log" && break 2
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=""
done
[ -n "$server" ] || { echo "play: the server did not start" >&2; cat "$game/play-server.log" >&2; exit 1; }
echo "play: server (pid $server) on UDP port $port, its console in $game/play-server.log" >&2

cd "$game"
status=0
"$varena" client ui_menudown 0 cl_connect "localhost:$port" cl_connectcfg play-login.cfg "$@" || status=$?
exit "$status"
