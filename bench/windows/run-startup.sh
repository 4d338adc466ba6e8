#!/usr/bin/env bash
# Runs the Windows edition's start-up benchmark under Wine on a virtual
# display, in a prefix of its own with the stand-in PowerPoint registered (the
# start-up checks for it, starting the stand-in as an out-of-process server),
# and prints its table with the load average.
#
#   run-startup.sh [--runs N] [--platform windows|offscreen] [--build-dir DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build_dir=${BUILD_DIR:-build-windows}
runs=15
platform=windows
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --platform) platform=$2; shift 2 ;;
        --build-dir) build_dir=$2; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--platform windows|offscreen] [--build-dir DIR]" >&2; exit 2 ;;
    esac
done
build_dir=$(cd "$build_dir" && pwd)
bench=$build_dir/bench/windows
prefix=$build_dir/wine/bench
windows_path() { echo "Z:${1//\//\\}"; }

bash "$root/tests/windows/wine-prefix.sh" "$prefix"
bash "$root/tests/windows/register-standins.sh" "$prefix" "$build_dir/tests/windows/standins/POWERPNT.exe"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The start-up check starts the stand-in as its automation server: let it
# answer at once, so that the figures are the program's and COM's, not a
# pause of the stand-in's.
wine reg add 'HKCU\Software\Tamberlyn Tests\PowerPoint Stand-In' /v RegisterDelay /t REG_DWORD /d 0 /f >/dev/null
# The server must come up on the virtual display.
wineserver -w
result=$(mktemp)
trap 'rm -f "$result"; WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\liberation'
status=0
# The machine may be shared: the load beside the figures.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
xvfb-run -a -s "-screen 0 1280x1024x24" \
    wine "$bench/bench_startup_win.exe" --out "$(windows_path "$result")" --runs "$runs" --platform "$platform" \
        "$(windows_path "$bench/bench_startup_samewidgets.exe")" "$(windows_path "$bench/bench_startup_bare.exe")" "$(windows_path "$bench/bench_startup_text.exe")" \
        "$(windows_path "$bench/bench_startup_tamberlyn.exe")" \
        "$(windows_path "$bench/bench_startup_samewidgets_check.exe")" >/dev/null 2>&1 || status=$?
if [ -s "$result" ]; then
    cat "$result"
    echo "  load average (1, 5, 15 min): $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
else
    echo "run-startup: the benchmark wrote no table (exit code $status)"
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
