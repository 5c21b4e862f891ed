#!/usr/bin/env bash
# check_package.sh <work dir>: checks the package build_package.sh made there with Debian's own
# tools: its contents and dependencies (dpkg-deb), the menu entry (desktop-file-validate), the
# AppStream metadata (appstreamcli), the whole package (lintian: no errors; its warnings are
# printed) and the systemd units (systemd-analyze verify and security) with the sandbox they must
# keep. What the maintainer script does is checked by installing the package (install_package.sh).
set -uo pipefail
work=$1
deb=$work/varena.deb
root=$work/root
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Runs a check and reports how long it took.
timed() {
    local what=$1 start
    shift
    start=$(date +%s%N)
    "$@" || fail "$what"
    echo "$what: $((($(date +%s%N) - start) / 1000000)) ms"
}

info=$(dpkg-deb -I "$deb") || fail "dpkg-deb -I"
contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c"
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = varena ] || fail "package name: $(field Package)"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
# Computed by dpkg-shlibdeps from the programs' libraries, so these must all be there.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for library in libc6 libstdc++6 libsdl1.2debian libopengl0 libglx0 libglu1-mesa libopenal1 \
    libjpeg62-turbo libpng16-16 libsndfile1 libsodium23 libx11-6; do
    grep -qx "$library" <<<"$names" || fail "Depends lacks $library"
done

# What the package must hold, and what a played game directory must not leak into it.
for path in usr/games/varena usr/games/varena-server usr/games/varena-master \
    usr/share/games/varena/vamap1 usr/share/games/varena/classic \
    usr/share/games/varena/wall_brick.bmp usr/share/games/varena/floor_tiles.jpg \
    usr/share/games/varena/fonts/arial1.glf usr/share/games/varena/fonts/LICENSE-fonts-dejavu-core.txt \
    usr/share/games/varena/sounds/sounds.ini usr/share/games/varena/sounds/railgun.wav \
    usr/share/games/varena/tut_general usr/share/games/varena/autoexec.cfg etc/varena/server.cfg \
    usr/share/applications/varena.desktop usr/share/metainfo/org.example.varena.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/varena.png usr/share/icons/hicolor/256x256/apps/varena.png \
    usr/share/man/man6/varena.6.gz usr/share/man/man6/varena-server.6.gz \
    usr/share/man/man6/varena-master.6.gz \
    usr/share/doc/varena/copyright usr/share/doc/varena/changelog.gz \
    usr/lib/systemd/system/varena-server.service usr/lib/systemd/system/varena-master.service \
    usr/lib/sysusers.d/varena.conf; do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks $path"
done
for stray in vaconfig.cfg '\.log$' 'shot[0-9]*\.' '\.tmp' '/bin/' 'usr/share/games/varena/server\.cfg'; do
    if grep -E "$stray" <<<"$contents"; then fail "the package holds $stray"; fi
done
grep -qw conffiles <<<"$info" || fail "no conffiles"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/varena/server.cfg ||
    fail "server.cfg is not a conffile"
# The game server's user, made by the maintainer script from the sysusers.d file: a system user
# without a login shell whose home is the server's state folder.
grep -qx 'u varena - "varena game server" /var/lib/varena /usr/sbin/nologin' \
    "$root/usr/lib/sysusers.d/varena.conf" || fail "sysusers.d/varena.conf does not make the user"
dpkg-deb --ctrl-tarfile "$deb" | tar -tv ./postinst | grep -q '^-rwxr-xr-x root/root' ||
    fail "no postinst, or not executable"
for licence in "$root"/usr/share/games/varena/fonts/LICENSE-*.txt; do
    package=$(basename "$licence" .txt)
    grep -q "The Debian package ${package#LICENSE-}:" "$root/usr/share/doc/varena/copyright" ||
        fail "the copyright file lacks ${package#LICENSE-}"
done

timed desktop-file-validate desktop-file-validate "$root/usr/share/applications/varena.desktop"
timed "appstreamcli validate" appstreamcli validate --no-net \
    "$root/usr/share/metainfo/org.example.varena.metainfo.xml"

# The units as systemd reads them, with the programs they start found in the unpacked tree.
units=$work/units
rm -rf "$units"
mkdir -p "$units"
for unit in varena-server varena-master; do
    sed "s|^ExecStart=|ExecStart=$root|" "$root/usr/lib/systemd/system/$unit.service" \
        >"$units/$unit.service"
done
timed "systemd-analyze verify" systemd-analyze verify --man=no "$units/varena-server.service" \
    "$units/varena-master.service"
for unit in varena-server varena-master; do
    grep -q '^\[Install\]' "$units/$unit.service" || fail "$unit has no [Install] section"
    # Besides the rest of the sandbox: system calls a service needs, no other processes in /proc
    # and nothing but processes there, files for the service alone.
    for setting in SystemCallFilter=@system-service ProtectProc=invisible ProcSubset=pid \
        UMask=0077 NoNewPrivileges=yes ProtectSystem=strict CapabilityBoundingSet=; do
        grep -qx "$setting" "$units/$unit.service" || fail "$unit lacks $setting"
    done
done
# The game server runs as the package's system user, which can read server.cfg; the master server
# reads no secret and keeps a dynamic one.
for setting in User=varena Group=varena StateDirectory=varena StateDirectoryMode=0700; do
    grep -qx "$setting" "$units/varena-server.service" || fail "varena-server lacks $setting"
done
grep -q '^DynamicUser=' "$units/varena-server.service" && fail "varena-server has a dynamic user"
grep -qx DynamicUser=yes "$units/varena-master.service" || fail "varena-master lacks DynamicUser=yes"
# systemd's own rating of the sandbox as a whole, from 0 (tight) to 10: both units were 1.6 when
# this was written, and a unit that loses a setting rates higher.
for unit in varena-server varena-master; do
    systemd-analyze security --offline=yes --threshold=20 --no-pager "$units/$unit.service" \
        >"$work/$unit.security" 2>&1 || { cat "$work/$unit.security"; fail "$unit exposure above 2.0"; }
    tail -n 1 "$work/$unit.security"
done

lintian_out=$work/lintian.txt
timed lintian sh -c "nice -n 10 lintian --fail-on error --tag-display-limit 0 '$deb' >'$lintian_out' 2>&1"
cat "$lintian_out"
grep -q '^E: ' "$lintian_out" && fail "lintian reports errors"

[ "$failures" -eq 0 ] && echo "the package passes its checks"
exit $((failures > 0))
