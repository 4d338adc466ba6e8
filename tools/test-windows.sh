#!/usr/bin/env bash
# Builds the Windows edition (tools/build-windows.sh) and runs everything that
# checks it under Wine: the platform-neutral suites, the Windows-only suites,
# the end-to-end test with the stand-in PowerPoint, the executable and
# installer checks (CTest in build-windows), then the start-up benchmark.
# Needs the Linux build's generator (./build, see tools/build-windows.sh).
#
# Environment: BUILD_DIR (build-windows), STARTUP_RUNS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-windows}
export BUILD_DIR=$build_dir

start=$SECONDS
bash tools/build-windows.sh
built=$SECONDS
status=0
nice -n 10 ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j2 || status=$?
tested=$SECONDS
echo
bash bench/windows/run-startup.sh --build-dir "$build_dir" --runs "${STARTUP_RUNS:-5}" || status=$?
echo
echo "Windows edition: build $((built - start)) s, tests $((tested - built)) s, benchmark $((SECONDS - tested)) s"
exit "$status"
