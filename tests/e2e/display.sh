# A virtual display with a window manager, for scripts that drive windows as
# a person would. Source it, then call start_display; stop_display (or the
# script's exit trap) ends what it started, by process id.
#
# Xvfb picks a free display number itself and writes it to a descriptor
# (-displayfd), so two runs at once never race for the same display.

display_pids=()

start_display() {
    local fifo number
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" >/dev/null 2>&1 &
    display_pids+=($!)
    read -r -t 30 number <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$number"
    openbox --sm-disable >/dev/null 2>&1 &
    display_pids+=($!)
    # The window manager is there once it has named itself on the root window.
    local deadline=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ $SECONDS -lt $deadline ] || { echo "openbox did not start" >&2; return 1; }
        sleep 0.1
    done
}

stop_display() {
    local pid
    for ((i = ${#display_pids[@]} - 1; i >= 0; i--)); do
        pid=${display_pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    display_pids=()
}

# The windows the window manager stacks, bottom first, as decimal ids.
stacking_order() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g' | tr ' ' '\n' \
        | while read -r id; do [ -n "$id" ] && printf '%d\n' "$id"; done
}

# Whether window $1 is mapped (viewable).
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
