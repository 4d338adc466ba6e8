#!/usr/bin/env bash
# Runs one cross-built Qt Test suite under Wine and returns its exit code.
#
#   wine-test.sh PREFIX SUITE.exe [ARGS...]
#
# PREFIX is the Wine prefix (made here when it does not exist yet, see
# wine-prefix.sh). The suite writes its own log, because Wine does not pass a
# Windows program's console output on to a pipe; the log is printed when the
# suite ends. Unless QT_QPA_PLATFORM is set, the suite runs on the offscreen
# platform, with no display, and its fonts come from the Liberation folder
# (Arial's metric twin), which Wine reaches through Z:.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:?Wine prefix}
suite=${2:?test executable}
shift 2

bash "$here/wine-prefix.sh" "$prefix" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
# Wine keeps the QT_ variables of Unix away from Windows programs; their
# WINE-prefixed forms get through.
export WINEQT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ "$WINEQT_QPA_PLATFORM" = offscreen ]; then
    export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\liberation'
fi

log_dir=$(mktemp -d "${TMPDIR:-/tmp}/wine-test.XXXXXX")
log=$log_dir/$(basename "$suite" .exe).txt
# Wine maps the Unix root to Z:.
windows_log="Z:${log//\//\\}"
# A prefix's Wine server keeps the display it was started with: a suite on a
# display waits for an earlier server to end, and lets its own end after it.
[ "$WINEQT_QPA_PLATFORM" = offscreen ] || wineserver -w
wine "$suite" "$@" -o "$windows_log,txt" </dev/null >"$log_dir/wine-output.txt" 2>&1
status=$?
[ "$WINEQT_QPA_PLATFORM" = offscreen ] || wineserver -w
if [ -f "$log" ]; then
    cat "$log"
    # A suite that ended before its last line (the program under test may
    # end its own process) has not passed, whatever its exit code.
    if ! grep -q '^\*\*\*\*\*\*\*\*\* Finished testing' "$log"; then
        echo "wine-test: $suite ended before it finished (exit code $status)"
        [ "$status" -ne 0 ] || status=1
    fi
else
    echo "wine-test: $suite wrote no log (exit code $status); Wine said:"
    cat "$log_dir/wine-output.txt"
    # A suite that did not run has not passed.
    [ "$status" -ne 0 ] || status=1
fi
rm -rf "$log_dir"
exit "$status"
