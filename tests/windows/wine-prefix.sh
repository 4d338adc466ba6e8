#!/usr/bin/env bash
# Makes a Wine prefix for the tests, once: a 64-bit Windows with Arial mapped
# to its metric twin Liberation Sans (Wine has no Arial), without the .NET and
# HTML engines, which the program does not use.
#
#   wine-prefix.sh PREFIX
#
# Several tests may ask for the same prefix at once; a lock lets one make it.
set -euo pipefail
prefix=${1:?Wine prefix}
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.tamberlyn-ready" ] && exit 0

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix"
# Quiet unless it fails: then say what Wine said.
if ! output=$(wineboot --init 2>&1); then
    echo "wine-prefix: wineboot could not make $prefix:" >&2
    echo "$output" >&2
    exit 1
fi
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial Bold' /t REG_SZ /d 'Liberation Sans Bold' /f >/dev/null 2>&1
# The registry is written to disk when the server ends. Ending it matters for
# COM as well: in a prefix just booted, the first activation of an
# out-of-process server never completes; after a restart of the server it does.
wineserver -w
touch "$prefix/.tamberlyn-ready"
