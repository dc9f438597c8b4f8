#!/usr/bin/env bash
# Installs what is missing, builds, and runs every check, one stage after another:
#
#   format           every .h and .cpp file under src/, tests/, tools/ and fuzz/ is
#                    formatted as .clang-format says
#   tests            the normal build (build/) and all of its tests
#   bench            vantrell-bench's node total is the one the newest "Bench: N"
#                    line of the commit history names (a commit that changes the
#                    search says its new figure)
#   sanitizer tests  the tests again under AddressSanitizer (with leak checking) and
#                    UndefinedBehaviorSanitizer (build-sanitize/)
#   fuzz smoke       each fuzz target of fuzz/ for a few seconds (scripts/fuzz.sh):
#                    they build, and their seed inputs, the inputs of every fault
#                    found so far among them, run clean
#
# Every stage runs even when an earlier one failed (the bench needs the normal
# build), and the script ends with one summary block: each stage, its result and
# its time. It exits 1 when any stage failed. Naming stages runs only those:
#
#   scripts/test.sh [format] [tests] [bench] [sanitizer] [fuzz]
#
# Compiler warnings are errors in these builds (they are not for a plain cmake
# build: another compiler may warn about other things). The normal build here
# skips link-time optimisation, which only pays where speed is measured; the
# sanitizer build skips the headers' self-check, which the normal build has done.
set -uo pipefail
cd "$(dirname "$0")/.."
selected=" $* "
for stage in "$@"; do
    case $stage in
        format | tests | bench | sanitizer | fuzz) ;;
        *)
            echo "usage: scripts/test.sh [format] [tests] [bench] [sanitizer] [fuzz]" >&2
            exit 2
            ;;
    esac
done
scripts/setup.sh || exit 1
jobs=$(nproc)
export VANTRELL_WERROR=ON  # scripts/fuzz.sh builds with it too
started=$SECONDS

stage_names=()
stage_results=()
stage_times=()
stage_notes=()
# run_stage NAME FUNCTION: runs FUNCTION and records its result and time. The
# function sets `note` to a word on its result, and returns 0 (passed), 1 (failed)
# or 2 (skipped: there was nothing to check against).
run_stage() {
    local name=$1 function=$2 begin=$SECONDS status=0
    [ "$selected" = "  " ] || [[ "$selected" == *" ${name%% *} "* ]] || return 0
    note=""
    echo
    echo "==== test.sh: $name"
    "$function" || status=$?
    case $status in
        0) stage_results+=(passed) ;;
        2) stage_results+=(skipped) ;;
        *) stage_results+=(FAILED) ;;
    esac
    stage_names+=("$name")
    stage_times+=($((SECONDS - begin)))
    stage_notes+=("$note")
}

format_stage() {
    local report unformatted
    if report=$(find src tests tools fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
        sort -z | xargs -0 clang-format --dry-run -Werror 2>&1); then
        return 0
    fi
    unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
    if [ -z "$unformatted" ]; then
        echo "$report" >&2  # clang-format failed some other way: show why
        note="see clang-format's messages above"
        return 1
    fi
    echo "These files are not formatted as .clang-format says (clang-format -i fixes them):" >&2
    echo "$unformatted" | sed 's/^/    /' >&2
    note="$(wc -l <<<"$unformatted") files: $(head -n 3 <<<"$unformatted" | tr '\n' ' ')"
    return 1
}

configure_normal() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRELL_WERROR=ON \
        -DVANTRELL_LTO=OFF -DVANTRELL_HEADER_CHECK=ON
}

normal_failed=0
tests_stage() {
    configure_normal || { normal_failed=1; note="configure failed"; return 1; }
    cmake --build build -j"$jobs" || { normal_failed=1; note="build failed"; return 1; }
    ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" || { note="some tests failed (above)"; return 1; }
}

# The node total of vantrell-bench against the newest "Bench: N" of the history.
bench_stage() {
    local output total commit expected
    if [ "$normal_failed" -eq 1 ]; then
        note="not run: the normal build failed"
        return 1
    fi
    # Nothing to do after the tests stage; alone, it builds just the bench.
    { configure_normal && cmake --build build -j"$jobs" --target vantrell-bench; } >/dev/null ||
        { note="vantrell-bench did not build"; return 1; }
    output=$(build/vantrell-bench) || { note="vantrell-bench failed"; return 1; }
    total=$(tail -n 1 <<<"$output" | awk '$1 == "bench" { print $2 }')
    if [ -z "$total" ]; then
        note="no total in vantrell-bench's last line"
        return 1
    fi
    if ! git rev-parse --git-dir >/dev/null 2>&1; then
        note="$total; not a git checkout, so nothing to compare it with"
        return 2
    fi
    commit=$(git log -1 -E --grep='Bench: *[0-9]+' --format=%H 2>/dev/null)
    if [ -z "$commit" ]; then
        if [ "$(git rev-parse --is-shallow-repository 2>/dev/null)" = true ]; then
            note="$total; no Bench: line in this shallow clone's history (git fetch --unshallow)"
        else
            note="$total; no commit names a Bench: figure"
        fi
        return 2
    fi
    expected=$(git log -1 --format=%B "$commit" | grep -oE 'Bench: *[0-9]+' | tail -n 1 | grep -oE '[0-9]+')
    if [ "$total" = "$expected" ]; then
        note="$total, as commit $(git rev-parse --short "$commit") says"
        return 0
    fi
    echo "vantrell-bench's total is $total, but the newest Bench: line, of commit" >&2
    echo "$(git log -1 --format='%h "%s"' "$commit"), says $expected." >&2
    echo "A change that alters the search names its new figure in its commit message" >&2
    echo "(a last line \"Bench: $total\"); one that should not alter it has a fault." >&2
    note="$total, but commit $(git rev-parse --short "$commit") says $expected"
    return 1
}

sanitizer_stage() {
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVANTRELL_SANITIZE=ON \
        -DVANTRELL_WERROR=ON -DVANTRELL_HEADER_CHECK=OFF || { note="configure failed"; return 1; }
    cmake --build build-sanitize -j"$jobs" || { note="build failed"; return 1; }
    # Leak checking covers the test programs and the copies of vantrell they start
    # (they inherit the options, and a leak turns their exit code into a failure).
    # LeakSanitizer cannot work under ptrace, so do not run this under gdb or strace.
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j"$jobs" ||
        { note="some tests failed (above)"; return 1; }
}

fuzz_stage() {
    scripts/fuzz.sh 5 || { note="see scripts/fuzz.sh's table above"; return 1; }
}

run_stage format format_stage
run_stage tests tests_stage
run_stage bench bench_stage
run_stage "sanitizer tests" sanitizer_stage
run_stage "fuzz smoke" fuzz_stage

failed=0
echo
echo "==== test.sh: summary"
for i in "${!stage_names[@]}"; do
    printf '%-16s %-8s %6s s  %s\n' "${stage_names[$i]}" "${stage_results[$i]}" \
        "${stage_times[$i]}" "${stage_notes[$i]}"
    [ "${stage_results[$i]}" = FAILED ] && failed=1
done
printf '%-16s %-8s %6s s\n' total "$([ "$failed" -eq 0 ] && echo passed || echo FAILED)" \
    $((SECONDS - started))
exit "$failed"
