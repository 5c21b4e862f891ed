#!/usr/bin/env bash
# A local game in one command, as the menu's "play against bots" starts it: the client starts the
# game's own server as its child, joins it as its admin and adds the bots.
#   tools/play.sh <varena binary> <game directory> [host] [skill easy|medium|hard] [map name]
#                 [client key value]...
# "host" serves the networks (on net_port, 15050 or the next free port) for friends to join,
# instead of this machine alone. The server ends with the client however the client ends.
set -euo pipefail
varena=$1
game=$2
shift 2

request=bots
while [ $# -gt 0 ]; do
    case "$1" in
    host)
        request=host
        shift
        ;;
    skill | map)
        [ $# -ge 2 ] || { echo "play: $1 needs a value" >&2; exit 2; }
        request="$request $1 $2"
        shift 2
        ;;
    *) break ;;
    esac
done
case " $request " in
*" skill "*) [[ " $request " =~ \ skill\ (easy|medium|hard)\  ]] ||
    { echo "play: skill is easy, medium or hard" >&2; exit 2; } ;;
esac

cd "$game"
exec "$varena" client ui_menudown 0 cl_startgame "$request" "$@"
