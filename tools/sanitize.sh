#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs the test suites there. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
cmake --build build-asan -j"$(nproc)"
# libxkbcommon-x11 hands strndup a length past the end of a reply it knows to
# hold a shorter string; the sanitizer's own strndup checks all of the length
# and stops every X program at start. glibc's strndup stops at the end of the
# string, so the system's is used.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_strndup=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt:print_suppressions=0"
# The tests labelled libreoffice run the office (and its UNO runtime, which
# keeps its type and service caches for the life of the process), not our
# code alone; the end-to-end tests drive the same program the suites already
# cover.
log=build-asan/sanitize-tests.log
status=0
ctest --test-dir build-asan --output-on-failure --timeout 900 -LE libreoffice -E e2e --output-log "$log" || status=$?
# LeakSanitizer stops every thread to look for leaks at exit. In some
# layouts of memory (the build folder's path changes it) its own tracer
# crashes reading the thread-local storage of a thread that GLib keeps
# ("LeakSanitizer has encountered a fatal error"): no finding about our code.
# Only then, and only when no sanitizer reported anything, are the failed
# suites run once more with thread-local storage left out of the roots. That
# is stricter, not looser: memory reachable only from there counts as leaked.
if [ "$status" -ne 0 ] && grep -q 'LeakSanitizer has encountered a fatal error' "$log" \
    && ! grep -qE 'ERROR: [A-Za-z]+Sanitizer:|runtime error:|FAIL!' "$log"; then
    echo "LeakSanitizer's tracer failed, not a test: the failed suites once more, without thread-local roots"
    status=0
    LSAN_OPTIONS="$LSAN_OPTIONS:use_tls=0" \
        ctest --test-dir build-asan --output-on-failure --timeout 900 --rerun-failed || status=$?
fi
exit "$status"
