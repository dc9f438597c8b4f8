#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each
# one for SECONDS (default 60), starting from its seed inputs in fuzz/corpus/<target>/,
# as many targets at once as there are processors. Prints for each target how many inputs it ran and whether it ended clean, and
# fails when any target found a fault.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 600 fen epd
#
# Nothing is written into the source tree: the inputs a run finds worth keeping
# go to build-fuzz/corpus/<target>/ (the next run starts from them too), a
# crashing input to build-fuzz/crashes/<target>/ (crash-..., leak-..., timeout-...)
# and the fuzzer's output to build-fuzz/logs/<target>.log. To replay a crash:
#   build-fuzz/fuzz/fuzz-<target> build-fuzz/crashes/<target>/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
case $seconds in
    '' | *[!0-9]*)
        echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
        exit 2
        ;;
esac
scripts/setup.sh
jobs=$(nproc)

# clang++ is named when build-fuzz/ is first made; naming it again later would
# make CMake start the folder afresh if it was made with a versioned name.
compiler=()
[ -f build-fuzz/CMakeCache.txt ] || compiler=(-DCMAKE_CXX_COMPILER=clang++)
# VANTRELL_WERROR=ON in the environment (scripts/test.sh sets it) makes warnings errors.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVANTRELL_FUZZ=ON \
    -DVANTRELL_WERROR="${VANTRELL_WERROR:-OFF}" "${compiler[@]}" >/dev/null
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for source in fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
build_targets=()
for t in "${targets[@]}"; do
    if [ ! -f "fuzz/$t.cpp" ]; then
        echo "fuzz.sh: no target $t (fuzz/$t.cpp)" >&2
        exit 2
    fi
    build_targets+=("fuzz-$t")
done
# One build for all of them (naming each target builds them one after another).
[ $# -gt 0 ] || build_targets=(fuzz-all)
cmake --build build-fuzz -j"$jobs" --target "${build_targets[@]}" >/dev/null

# The files a target writes (book files, gamenum.txt, game records) go to a
# temporary folder in memory when the machine has one: rewriting a file on a
# disk can cost a flush each time. It is removed after each target, crash or not.
tmp_base=/dev/shm
[ -d "$tmp_base" ] && [ -w "$tmp_base" ] || tmp_base=$PWD/build-fuzz
root=$PWD

# Runs one target and writes its line of the table to build-fuzz/logs/<target>.row;
# fails when the target found a fault.
run_target() {
    local t=$1 work crashes log scratch status=0 runs took artifact
    # Absolute paths: a target may change its working folder while it runs.
    work=$root/build-fuzz/corpus/$t
    crashes=$root/build-fuzz/crashes/$t
    log=$root/build-fuzz/logs/$t.log
    mkdir -p "$work" "$crashes"
    scratch=$(mktemp -d "$tmp_base/vantrell-fuzz.XXXXXX")
    TMPDIR=$scratch "$root/build-fuzz/fuzz/fuzz-$t" -max_total_time="$seconds" -timeout=25 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        printf '%-14s %12s %8s  %s\n' "$t" "${runs:-?}" "${took:-$seconds}" clean >"$log.row"
        return 0
    fi
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    {
        printf '%-14s %12s %8s  %s\n' "$t" "${runs:-?}" "${took:-?}" \
            "FAULT: ${artifact:-see $log}"
        grep -E '^(fuzz check failed|SUMMARY)|runtime error' "$log" | head -n 3 | sed 's/^/    /'
    } >"$log.row"
    return 1
}

# As many targets at once as there are processors (each one is a single process);
# the table comes out in the order the targets were named.
mkdir -p "$root/build-fuzz/logs"
for t in "${targets[@]}"; do rm -f "$root/build-fuzz/logs/$t.log.row"; done
declare -A running=()
failed=()
collect_one() {
    local pid
    wait -n -p pid && status=0 || status=$?
    [ "$status" -eq 0 ] || failed+=("${running[$pid]}")
    unset "running[$pid]"
}
for t in "${targets[@]}"; do
    [ ${#running[@]} -lt "$jobs" ] || collect_one
    run_target "$t" &
    running[$!]=$t
done
while [ ${#running[@]} -gt 0 ]; do collect_one; done
printf '%-14s %12s %8s  %s\n' target executions seconds result
for t in "${targets[@]}"; do cat "$root/build-fuzz/logs/$t.log.row"; done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: faults found by: ${failed[*]} (logs in build-fuzz/logs/)" >&2
    exit 1
fi
