#!/usr/bin/env bash
# Builds the Windows edition (tools/build-windows.sh) and runs everything that
# checks it under Wine: the platform-neutral suites, the Windows-only suites,
# the end-to-end test with the stand-in PowerPoint, the executable, signature
# and installer checks (CTest in build-windows), then the start-up benchmark.
# Needs the Linux build's generator (./build, see tools/build-windows.sh).
#
# Unless a certificate is given (TAMBERLYN_SIGN_CERT, see build-windows.sh),
# the build is signed with a throwaway self-signed one made in
# build-windows/signing, which the signature check verifies against.
#
# Environment: BUILD_DIR (build-windows), STARTUP_RUNS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-windows}
export BUILD_DIR=$build_dir

start=$SECONDS
if [ -z "${TAMBERLYN_SIGN_CERT:-}" ]; then
    mkdir -p "$build_dir"
    signing=$(cd "$build_dir" && pwd)/signing
    bash tests/windows/test-certificate.sh "$signing"
    export TAMBERLYN_SIGN_CERT=$signing/cert.pfx
    TAMBERLYN_SIGN_PASSWORD=$(cat "$signing/password")
    export TAMBERLYN_SIGN_PASSWORD
    # A throwaway certificate that expires within days: its signatures need
    # no time stamp (and the tests reach no time-stamp server).
    export TAMBERLYN_SIGN_TIMESTAMP=none
fi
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
