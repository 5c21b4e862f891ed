#!/usr/bin/env bash
# install_package.sh <work dir>: installs the package build_package.sh made there on this machine,
# as an operator does (apt-get install), and checks what its maintainer script did: the game
# server's system user exists, /etc/varena/server.cfg is readable by root and that user alone
# (root:varena 0640) since it holds the admin password, the server run as that user takes the
# password from it, and nobody else can read it. Reinstalling, as an upgrade does, sets the mode
# again but keeps the operator's text, and keeps a mode recorded with dpkg-statoverride. Without
# systemd-sysusers the script makes the same user with useradd. Then the package is purged and
# the user it made removed.
# Installing needs root (CI runs as root): without it, or on a machine where varena is installed
# already, the test is skipped (exit status 77).
set -uo pipefail
work=$1
deb=$work/varena.deb
config=/etc/varena/server.cfg
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' varena 2>/dev/null | grep -q installed; then
    echo "skipped: varena is installed on this machine, and this test would purge it"
    exit 77
fi

log=$work/install.log
: >"$log"
made_user=no
getent passwd varena >/dev/null || made_user=yes
override=no
state=""
server=""

cleanup() {
    [ -z "$server" ] || { kill -KILL "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
    # The override names the user's group: it goes before the user, or dpkg would stumble on it.
    [ "$override" = no ] || dpkg-statoverride --remove "$config" >>"$log" 2>&1
    apt_get purge varena >>"$log" 2>&1
    if [ "$made_user" = yes ] && getent passwd varena >/dev/null; then userdel varena; fi
    if [ "$made_user" = yes ] && getent group varena >/dev/null; then groupdel varena; fi
    [ -z "$state" ] || rm -rf "$state"
}
trap cleanup EXIT

dpkg_path=""  # the PATH apt-get gives dpkg and so the maintainer script; empty: apt's own
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=300 ${dpkg_path:+-o DPkg::Path="$dpkg_path"} "$@"
}

install_package() {  # [--reinstall]
    if ! apt_get install "$@" "$deb" >>"$log" 2>&1; then
        cat "$log"
        fail "apt-get install $* $deb"
        exit 1
    fi
}

# The user as sysusers.d/varena.conf describes it: a system user with its own group, the server's
# state folder as home, no login shell, no password.
check_user() {  # how it was made
    local entry uid home shell
    entry=$(getent passwd varena) || { fail "$1: no user varena"; return; }
    IFS=: read -r _ _ uid _ _ home shell <<<"$entry"
    [ "$uid" -lt 1000 ] || fail "$1: varena is not a system user (uid $uid)"
    [ "$home" = /var/lib/varena ] || fail "$1: varena's home is $home"
    [ "$shell" = /usr/sbin/nologin ] || fail "$1: varena's shell is $shell"
    [ "$(id -gn varena)" = varena ] || fail "$1: varena's group is $(id -gn varena)"
    case "$(passwd -S varena | cut -d' ' -f2)" in
    L | LK) ;;
    *) fail "$1: varena has a password: $(passwd -S varena)" ;;
    esac
}

check_mode() {  # expected "owner:group mode", what happened
    local found
    found=$(stat -c '%U:%G %a' "$config")
    [ "$found" = "$1" ] || fail "$2: $config is $found, not $1"
}

check_readers() {  # what happened
    runuser -u varena -- cat "$config" >/dev/null 2>&1 || fail "$1: varena can't read $config"
    if runuser -u nobody -- cat "$config" >/dev/null 2>&1; then fail "$1: nobody reads $config"; fi
}

install_package
echo "installed: $(stat -c '%U:%G %a' "$config"), $(getent passwd varena)"
check_user "systemd-sysusers"
check_mode "root:varena 640" "installed"
check_readers "installed"

# The operator sets the admin password; the server, run as the service's user, takes it. It would
# print a random one of its own if it could not read the file.
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '\nset sv_adminpass "%s"\n' "$password" >>"$config"
state=$(mktemp -d)
chown varena:varena "$state"
bound() { grep -q "$(printf ':%04X ' "$1")" /proc/net/udp /proc/net/udp6 2>/dev/null; }
port=15350
while bound "$port"; do port=$((port + 1)); done
(cd "$state" && exec setpriv --reuid varena --regid varena --init-groups --pdeathsig KILL -- \
    env XDG_DATA_HOME="$state" /usr/games/varena-server net_port "$port" net_ip 127.0.0.1 \
    net_master 127.0.0.1) >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 200); do
    grep -q "^Serving '" "$work/server.log" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
grep -q "^Serving '" "$work/server.log" || fail "the server did not start: $(cat "$work/server.log")"
grep -q 'sv_adminpass is not set' "$work/server.log" && fail "the server did not read $config"
grep -qF "$password" "$work/server.log" && fail "the server printed the admin password"
[ "$(stat -c '%a' "$state/varena")" = 700 ] || fail "the server's folder is not its own"
kill -KILL "$server" 2>/dev/null
wait "$server" 2>/dev/null
server=""

# Upgrades. dpkg keeps the operator's file; the maintainer script sets it again unless the
# operator recorded owner and mode with dpkg-statoverride.
cases=(
    "0644 - root:varena 640"             # as an earlier package left it
    "0600 - root:varena 640"             # the service could not read it
    "0440 root:varena:0440 root:varena 440"  # the operator's choice, recorded
)
for case in "${cases[@]}"; do
    read -r mode recorded expected_owner expected_mode <<<"$case"
    if [ "$recorded" != - ]; then
        IFS=: read -r owner group recorded_mode <<<"$recorded"
        dpkg-statoverride --update --add "$owner" "$group" "$recorded_mode" "$config" >>"$log" 2>&1 ||
            fail "dpkg-statoverride --add"
        override=yes
    fi
    chmod "$mode" "$config"
    install_package --reinstall
    check_mode "$expected_owner $expected_mode" "reinstalled over $mode"
    grep -qF "$password" "$config" || fail "reinstalled over $mode: the operator's password is gone"
done
dpkg-statoverride --remove "$config" >>"$log" 2>&1
override=no

apt_get purge varena >>"$log" 2>&1 || fail "apt-get purge varena"
[ ! -e "$config" ] || fail "purged, yet $config is there"
[ ! -e /usr/games/varena ] || fail "purged, yet /usr/games/varena is there"

# Where systemd-sysusers is missing, useradd makes the same user. dpkg and the maintainer script
# get a PATH with every program but that one (a folder of links).
if [ "$made_user" = yes ]; then
    userdel varena
    getent group varena >/dev/null && groupdel varena
    without=$work/path-without-sysusers
    rm -rf "$without"
    mkdir -p "$without"
    for folder in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
        for program in "$folder"/*; do
            name=${program##*/}
            [ "$name" = systemd-sysusers ] || [ -e "$without/$name" ] || ln -s "$program" "$without/$name"
        done
    done
    dpkg_path=$without
    install_package
    dpkg_path=""
    echo "installed without systemd-sysusers: $(getent passwd varena)"
    check_user "useradd"
    check_mode "root:varena 640" "installed without systemd-sysusers"
    check_readers "installed without systemd-sysusers"
    rm -rf "$without"
else
    echo "the user varena was here before: installing without systemd-sysusers is not tried"
fi

[ "$failures" -eq 0 ] && echo "the package installs, configures and purges as it should"
exit $((failures > 0))
