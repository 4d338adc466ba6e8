#!/usr/bin/env bash
# Builds the benchmarks (when needed) and runs them all, then prints one table:
# benchmark, figure, anchor measured in the same run, comparison, goal, met.
#
#   bash tools/run-benchmarks.sh [--build-dir DIR] [--runs N] [--no-xvfb] [--scale F] [--office]
#
# DIR defaults to ./build (or $BUILD_DIR), the folder tools/build.sh makes.
# --runs: start-ups of each program (60). The start-up is timed offscreen and
# on a virtual X display (tools/with-xvfb.sh); --no-xvfb leaves X out.
# --scale: run everything at a Qt scale factor (1; 2 for a screen of two
# device pixels per pixel: the large previews and pointer). --office: also
# time the hand-over to LibreOffice on a virtual display (a few minutes).
# Other work on the machine shows in the figures: the load average is printed
# at the start and at the end; run it twice and compare.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
runs=60
xvfb=yes
scale=1
office=no
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build_dir="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --xvfb) xvfb=yes; shift ;;
        --no-xvfb) xvfb=no; shift ;;
        --scale) scale="$2"; shift 2 ;;
        --office) office=yes; shift ;;
        *) echo "usage: $0 [--build-dir DIR] [--runs N] [--no-xvfb] [--scale F] [--office]" >&2; exit 2 ;;
    esac
done
# Every benchmark and every program it starts inherits the scale factor.
export QT_SCALE_FACTOR="$scale"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt")
case "$build_type" in
    Release|RelWithDebInfo|MinSizeRel) ;;
    *) echo "note: $build_dir is a '${build_type:-no type}' build; figures of an optimised build mean more" >&2 ;;
esac
# The start-up and the creation need the program folder's files beside them.
targets=(tamberlyn bench_extract bench_startup bench_preview bench_creation)
[ "$office" = yes ] && targets+=(bench_windowwatch)
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"

bench="$build_dir/bench"
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

run() {
    echo "== $*"
    local output
    output=$("$@")
    echo "$output" | grep -v '^TABLE' | sed 's/^/   /'
    echo "$output" | grep '^TABLE' | cut -f2- >> "$rows" || true
    echo
}

run "$bench/bench_extract"
run "$bench/bench_startup" --runs "$runs"
if [ "$xvfb" = yes ]; then
    if command -v Xvfb >/dev/null; then
        run tools/with-xvfb.sh "$bench/bench_startup" --runs "$runs" --platform xcb
    else
        echo "Xvfb is not installed: the start-up on X is left out" >&2
    fi
fi
run "$bench/bench_preview"
run "$bench/bench_creation"
if [ "$office" = yes ]; then
    run tools/with-xvfb.sh --wm bash bench/bench_handover.sh "$build_dir"
fi

echo "== Summary ($build_type, scale factor $scale, $(nproc) cores, load average at start $load_at_start, at end $(cut -d' ' -f1-3 /proc/loadavg))"
{
    printf 'benchmark\tfigure\tanchor\tcomparison\tgoal\tmet\n'
    cat "$rows"
} | column -t -s $'\t'
