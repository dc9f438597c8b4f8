#!/usr/bin/env bash
# Installs what is missing on a Debian machine:
#
#   scripts/setup.sh          what the build and all of its tests need (scripts/test.sh)
#   scripts/setup.sh play     what the program alone needs (scripts/play.sh)
#
# When another apt-get or dpkg holds the package system's lock (an automatic
# update, say), it waits for the lock, up to APT_LOCK_WAIT seconds (default 300),
# instead of failing at once.
set -euo pipefail
case ${1:-test} in
    play) set -- ;;
    # pgn-extract reads our PGN back in the tests; xboard on Xvfb plays a game of
    # the engine against phalanx; GNU parallel spreads matches and suites over the
    # cores. clang and its runtime libraries (libFuzzer among them) build the fuzz
    # targets.
    test) set -- libgtest-dev libgmock-dev tmux clang-format pgn-extract xboard xvfb phalanx \
        clang libclang-rt-dev parallel ;;
    *)
        echo "usage: scripts/setup.sh [play]" >&2
        exit 2
        ;;
esac
need=()
for pkg in g++ cmake make libncurses-dev "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
lock_wait=${APT_LOCK_WAIT:-300}
case $lock_wait in '' | *[!0-9]*) lock_wait=300 ;; esac

# apt_get ARGS...: apt-get, waiting for the lock while another program holds it.
# apt-get install waits for dpkg's lock by itself (DPkg::Lock::Timeout); the lock
# of the package lists, which apt-get update takes, it does not wait for, so a
# run that failed on a lock is tried again every few seconds.
apt_get() {
    local begin=$SECONDS errors status told=0
    errors=$(mktemp)
    while true; do
        status=0
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$errors" || status=$?
        if [ "$status" -ne 0 ] && grep -qE 'Could not get lock|Unable to (lock|acquire)' "$errors" &&
            [ $((SECONDS - begin)) -lt "$lock_wait" ]; then
            if [ "$told" -eq 0 ]; then
                echo "setup.sh: another program is using apt; waiting for it (at most $lock_wait s)" >&2
                told=1
            fi
            sleep 5
            continue
        fi
        cat "$errors" >&2
        rm -f "$errors"
        return "$status"
    done
}

if [ ${#need[@]} -gt 0 ]; then
    apt_get update
    apt_get install -y "${need[@]}"
fi
# The default opening book is built from the ECO file of scid-data when it is
# there; without it the build falls back on data/book/openings.txt.
if ! dpkg -s scid-data >/dev/null 2>&1; then
    { apt_get install -y scid-data || { apt_get update && apt_get install -y scid-data; }; } ||
        echo "scid-data could not be installed; the book comes from data/book/openings.txt" >&2
fi
