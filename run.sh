#!/usr/bin/env bash
# The one entry for people:
#   ./run.sh                      build (Release) and start varena; it asks for server or client
#   ./run.sh server [key value]...  build and start the dedicated server
#   ./run.sh client [key value]...  build and start the client
#   ./run.sh master [key value]...  build and start the master server (the server list)
#   ./run.sh play [host] [skill easy|medium|hard] [map name] [key value]...
#                                 build and play at once against two bots, as the menu's "play
#                                 against bots" starts it (the pairs go to the client)
#   ./run.sh screenshots          build, play a local game on a hidden display, write docs/*.jpg
#   ./run.sh test [filter]        build with AddressSanitizer + UndefinedBehaviorSanitizer, run every
#                                 test, or only those whose names match the regular expression
#                                 filter (ctest -R), e.g. ./run.sh test 'ServerE2E|BotGames'
#   ./run.sh bench [filter]       build Release and run the benchmarks
#   ./run.sh package              build with Debian's build flags in build-package/ and make the
#                                 Debian package there (varena_<version>_<arch>.deb)
# On a fresh Debian machine it first installs the packages listed in tools/debian-packages.txt.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

install_packages() {
    local wanted missing=()
    wanted=$(grep -v -E '^\s*(#|$)' tools/debian-packages.txt)
    for pkg in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "run.sh: installing ${missing[*]}" >&2
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

build_release() {
    configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DVARENA_TESTS=OFF
}

mode=${1:-}
case "$mode" in
test)
    install_packages
    # Line tables are all a sanitizer report needs; full debug information costs build time. lld
    # links the fifty test programs in a third of the time.
    configure_and_build "$ROOT/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
        -DVARENA_SANITIZE=ON -DVARENA_TESTS=ON -DVARENA_FUZZ=ON
    cd "$ROOT/build-test"
    # Many tests spend their time waiting on sockets and windows: one more test than cores keeps
    # the cores busy.
    exec ctest --output-on-failure -j "$((JOBS + 1))" ${2:+-R "$2"}
    ;;
play)
    install_packages
    build_release
    shift
    exec tools/play.sh "$ROOT/build/bin/varena" "$ROOT/build/game" "$@"
    ;;
screenshots)
    install_packages
    build_release
    exec tools/screenshots.sh "$ROOT/build/bin/varena" "$ROOT/build/game" "$ROOT/docs"
    ;;
master)
    install_packages
    build_release
    shift
    exec "$ROOT/build/bin/varena-master" "$@"
    ;;
bench)
    install_packages
    configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DVARENA_TESTS=OFF -DVARENA_BENCH=ON
    shift
    for b in "$ROOT"/build/bench/bench_*; do
        [ -x "$b" ] && "$b" ${1:+--benchmark_filter="$1"}
    done
    ;;
package)
    install_packages
    # Debian's build flags (hardening among them) in a tree of their own, so the play build keeps
    # its flags; the package is made there by CPack (see package/CMakeLists.txt).
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cppflags=$(dpkg-buildflags --get CPPFLAGS)
    configure_and_build "$ROOT/build-package" -DCMAKE_BUILD_TYPE=Release -DVARENA_TESTS=OFF \
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cd "$ROOT/build-package"
    cpack
    ;;
"" | server | client | *)
    install_packages
    build_release
    cd "$ROOT/build/game"
    exec "$ROOT/build/bin/varena" "$@"
    ;;
esac
