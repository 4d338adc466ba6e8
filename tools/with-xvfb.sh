#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, with or without a window
# manager, and passes on its status:
#
#   tools/with-xvfb.sh [--wm] [--screen WxHxD] [--] <command> [arguments...]
#
# Xvfb picks a free display number itself and reports it once it accepts
# connections (-displayfd), so runs started at the same moment never take the
# same display. -noreset keeps the server as it is when its last client
# leaves: otherwise it resets, and a program that connects during the reset is
# refused ("could not connect to display"). --wm starts openbox with a
# configuration folder of its own and waits until it manages the screen.
# Everything started here is ended by the process id it was started with, also
# when this script is interrupted.
set -euo pipefail

wm=no
screen=1280x1024x24
while [ $# -gt 0 ]; do
    case "$1" in
        --wm) wm=yes; shift ;;
        --screen) screen="$2"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    echo "usage: $0 [--wm] [--screen WxHxD] [--] <command> [arguments...]" >&2
    exit 2
fi
command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
wm_pid=
command_pid=
cleanup() {
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [ -n "$command_pid" ] && kill -0 "$command_pid" 2>/dev/null; then
        kill "$command_pid" 2>/dev/null || true
        wait "$command_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Xvfb writes the display number into the pipe when it is ready; if it fails
# first, it closes the pipe and the read comes back empty.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
display=
read -r -t 30 display <"$work/displayfd" || true
if [ -z "$display" ]; then
    echo "$0: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"

# It reported itself ready; one request shows that it really answers.
answered=no
for _ in $(seq 50); do
    if xdpyinfo >/dev/null 2>&1; then answered=yes; break; fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ "$answered" != yes ]; then
    echo "$0: Xvfb on $DISPLAY does not answer:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

if [ "$wm" = yes ]; then
    mkdir -p "$work/wm"
    HOME="$work/wm" XDG_CONFIG_HOME="$work/wm/config" XDG_CACHE_HOME="$work/wm/cache" \
        XDG_DATA_HOME="$work/wm/data" openbox --sm-disable >"$work/openbox.log" 2>&1 </dev/null &
    wm_pid=$!
    managed=no
    for _ in $(seq 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then managed=yes; break; fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$managed" != yes ]; then
        echo "$0: openbox did not take the screen:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
fi

# In the background so that a signal reaches the traps at once; the command
# keeps this script's standard input.
"$@" <&0 &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
