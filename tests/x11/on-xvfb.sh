#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, with or without a window
# manager, and ends the display afterwards:
#
#   on-xvfb.sh [--wm] [--screen WxHxD] -- command [arguments...]
#
# Xvfb chooses a free display number itself and reports it (-displayfd), so
# parallel runs never race for one; -noreset keeps the server as it is when
# a client leaves. --wm starts openbox with a configuration folder of its
# own and waits until it manages the screen. Only the processes started here
# are ended, by their process ids. The command's exit status is returned.
set -euo pipefail

wm=no
screen=1280x1024x24
while [ $# -gt 0 ]; do
    case "$1" in
        --wm) wm=yes; shift ;;
        --screen) screen="$2"; shift 2 ;;
        --) shift; break ;;
        *) echo "usage: $0 [--wm] [--screen WxHxD] -- command..." >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] || { echo "$0: no command given" >&2; exit 2; }

work=$(mktemp -d)
x_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the display number and a newline to descriptor 3 once it
# accepts clients.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do
    [ "$(tail -c 1 "$work/display" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ] && break
    kill -0 "$x_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "$0: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "$0: Xvfb named no display within 10 s" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

if [ "$wm" = yes ]; then
    mkdir -p "$work/wm"
    HOME="$work/wm" XDG_CONFIG_HOME="$work/wm/config" XDG_CACHE_HOME="$work/wm/cache" \
        XDG_DATA_HOME="$work/wm/data" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "$0: openbox ended" >&2; exit 1; }
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
        || { echo "$0: openbox did not take the screen within 10 s" >&2; exit 1; }
fi

status=0
"$@" || status=$?
exit "$status"
