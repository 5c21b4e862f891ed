#!/usr/bin/env bash
# build_package.sh <build dir> <work dir>: makes the Debian package from the build tree with
# CPack, as ./run.sh package does, into <work dir>/varena.deb, and unpacks it into
# <work dir>/root, read-only, for the tests that run the installed programs from there.
set -euo pipefail
build=$1
work=$2
if [ -d "$work" ]; then
    chmod -R u+w "$work"
    rm -rf "$work"
fi
mkdir -p "$work"
start=$(date +%s%N)
# Niced: the tests running beside it wait on sockets and windows with timeouts.
if ! nice -n 10 cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
debs=("$work"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "expected one package, found: ${debs[*]}"
    exit 1
fi
mv "${debs[0]}" "$work/varena.deb"
rm -rf "$work/cpack/_CPack_Packages"
dpkg-deb -x "$work/varena.deb" "$work/root"
chmod -R a-w "$work/root"
echo "package: $(stat -c %s "$work/varena.deb") bytes in $((($(date +%s%N) - start) / 1000000)) ms"
