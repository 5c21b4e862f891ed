#!/usr/bin/env bash
# A local game in one command: a dedicated server with two bots and the client connected to it.
#   tools/play.sh <varena binary> <game directory> [host] [skill easy|medium|hard]
#                 [client key value]...
# The server runs in a folder of its own beside the game directory ($VARENA_PLAY_DIR, default
# <game directory>/../play-server) with the game's files linked in and a server.cfg that sets the
# bots' skill (medium unless told); its console goes to play-server.log in the game directory. It
# serves this machine alone (127.0.0.1) unless the first words ask to "host" for others on the
# network, who then join at this machine's address and the port printed at start.
# The client logs in as the server's admin with a password made for this game (bots, skill, map
# and restart in the admin menu work), declares itself ready and adds two bots, so the match
# starts at once. The password reaches both programs through pipes, never through a file, so
# nothing holds it once they are gone.
# This script becomes the client once the server is up, and the server gets a parent-death
# signal: it ends with the client however the client ends (quit, a closed window, Ctrl+C, a crash,
# kill -9), and with this script when the script is killed before that.
set -euo pipefail
varena=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
game=$(cd "$2" && pwd)
shift 2
dir=${VARENA_PLAY_DIR:-$game/../play-server}

# The bots' aim error in world units, as the admin menu's "change bot difficulty" offers it.
inaccuracy=350
address=127.0.0.1
while [ $# -gt 0 ]; do
    case "$1" in
    host)
        address=""  # every address of this machine
        shift
        ;;
    skill)
        case "${2:-}" in
        easy) inaccuracy=500 ;;
        medium) inaccuracy=350 ;;
        hard) inaccuracy=200 ;;
        *) echo "play: skill is easy, medium or hard" >&2; exit 2 ;;
        esac
        shift 2
        ;;
    *) break ;;
    esac
done

rm -rf "$dir"
mkdir -p "$dir"
ln -s "$game"/* "$dir/"
# play-login.cfg: the admin login that an earlier version of this script kept in a file.
rm -f "$dir/server.cfg" "$dir/vaconfig.cfg" "$game/play-login.cfg"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
# The server's configuration is the shipped one plus this game's; the password comes from the
# pipe on the server's descriptor 3 (a here-document), and the client's login likewise.
{
    cat "$game/server.cfg"
    printf '\nset bot_inacc %s\nexec /proc/self/fd/3\n' "$inaccuracy"
} >"$dir/server.cfg"

# A UDP port from 15050 up that no socket on this machine is bound to. Another game may take it
# between the look and the server's bind: the server then ends at once, and the next port is
# tried. The server says "Serving" once it has loaded the map and bound its port.
# setpriv sets the death signal; the server itself starts only if this script is still its
# parent then, since a death before that would not be signalled.
bound() { grep -q "$(printf ':%04X ' "$1")" /proc/net/udp /proc/net/udp6 2>/dev/null; }
server=""
for port in $(seq 15050 15150); do
    bound "$port" && continue
    (cd "$dir" && exec setpriv --pdeathsig KILL -- bash -c '[ "$PPID" = "$1" ] && exec "${@:2}"' \
        play "$$" "$varena" server net_port "$port" net_ip "$address") \
        >"$game/play-server.log" 2>&1 3<<EOF &
set sv_adminpass "$password"
EOF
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
echo "play: server (pid $server) on UDP port $port (${address:-every address}), its console in" \
    "$game/play-server.log" >&2

# The bots come once the player is in and ready: two bots alone would start a countdown that the
# player's arrival aborts, and "Match aborted." is no way to greet a newcomer.
cd "$game"
exec "$varena" client ui_menudown 0 cl_connect "127.0.0.1:$port" cl_connectcfg /proc/self/fd/3 \
    "$@" 3<<EOF
admin "$password"
ready
rc addbot
rc addbot
EOF
