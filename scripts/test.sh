#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build
# and once under AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer.
# Then it runs each fuzz target of fuzz/ for a few seconds (scripts/fuzz.sh), as
# a smoke test that they build and that their seed inputs, the inputs of every
# fault found so far among them, run clean.
# It also checks that every .h and .cpp file under src/, tests/, tools/ and fuzz/
# is formatted as .clang-format says; a file that is not fails the script, after
# the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# The format check runs first, as it takes a second, but only fails the script
# at the end, so that the test results are still seen.
format_report=$(find src tests tools fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    sort -z | xargs -0 clang-format --dry-run -Werror 2>&1) && format_ok=1 || format_ok=0
if [ "$format_ok" -eq 0 ]; then
    unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$format_report" | sort -u)
    if [ -z "$unformatted" ]; then
        echo "$format_report" >&2  # clang-format failed some other way: show why
        unformatted="(see clang-format's messages above)"
    fi
    echo "test.sh: some files are not formatted as .clang-format says; the list comes at the end" >&2
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVANTRELL_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
# Leak checking covers the test programs and the copies of vantrell they start
# (they inherit the options, and a leak turns their exit code into a failure).
# LeakSanitizer cannot work under ptrace, so do not run this under gdb or strace.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
scripts/fuzz.sh 5 && fuzz_ok=1 || fuzz_ok=0

if [ "$format_ok" -eq 0 ]; then
    echo "These files are not formatted as .clang-format says (clang-format -i fixes them):" >&2
    echo "$unformatted" | sed 's/^/    /' >&2
    exit 1
fi
if [ "$fuzz_ok" -eq 0 ]; then
    echo "test.sh: a fuzz target found a fault (see scripts/fuzz.sh's table above)" >&2
    exit 1
fi
