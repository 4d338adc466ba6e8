#!/usr/bin/env bash
# Drives the built program as a person would, on a virtual display with a
# window manager, with stand-in offices first on PATH:
#   1. a stand-in that has the office's files but only records how it was
#      started, and cannot be reached: press "Start Creating Sample
#      Presentation"; the written file is entry 1 of templates.dat byte for
#      byte, the stand-in was started with an argument list accepting
#      connections on a pipe, three error reports follow (lines 118, 120 and
#      122), then "Done.".
#   2. an office without its presentation module: only the not-installed
#      message appears, and the program ends once it is answered.
#   3. with no office on PATH: the same.
# Usage: tools/with-xvfb.sh --wm create_with_standin.sh <path of the tamberlyn executable>
set -euo pipefail

exe=$(readlink -f "$1")
program_folder=$(dirname "$exe")
work=$(mktemp -d)
pid=
cleanup() {
    set +e
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

visible_windows() { xdotool search --onlyvisible --name '^(Tamberlyn|Application Error)$' 2>/dev/null || true; }
window_count() { visible_windows | grep -c . || true; }
has_window() { [ "$(window_count)" -ge 1 ]; }
has_ended() { ! kill -0 "$pid" 2>/dev/null; }
# The visible box that is not the main window.
message_box() {
    local id
    for id in $(visible_windows); do
        [ "$id" != "${main_window:-}" ] && { echo "$id"; return 0; }
    done
    return 1
}
# Answers the box in front and prints its caption.
answer_message_box() {
    local box
    box=$(message_box) || return 1
    xdotool getwindowname "$box"
    xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1 || xdotool key --window "$box" Return
    wait_for 5 bash -c "! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx $box"
}

# A stand-in office in $1: soffice records its arguments and working folder;
# libsdlo.so, and simpress when $2 is "impress", stand for the office's files.
make_office() {
    mkdir -p "$1"
    cat >"$1/soffice" <<STANDIN
#!/bin/sh
{ pwd; for argument in "\$@"; do printf '%s\n' "\$argument"; done; printf '%s\n' '--end of call--'; } >> "$work/soffice-calls"
STANDIN
    chmod +x "$1/soffice"
    : >"$1/libsdlo.so"
    [ "${2:-}" = impress ] && : >"$1/simpress"
    return 0
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
# An office of the test's own, so that no office of the user's is reached.
export TAMBERLYN_OFFICE_PROFILE="file://$work/profile"
mkdir -p "$HOME/Desktop" "$work/empty"
make_office "$work/office" impress
make_office "$work/draw-only"

# 1. An office that starts but cannot be reached.
PATH="$work/office:/usr/bin:/bin" "$exe" &
pid=$!
wait_for 30 has_window || fail "the main window did not appear"
main_window=$(visible_windows | head -n 1)
geometry=$(xdotool getwindowgeometry --shell "$main_window")
grep -q '^WIDTH=536$' <<<"$geometry" && grep -q '^HEIGHT=680$' <<<"$geometry" \
    || fail "the main window is not 536 x 680: $geometry"

# "Start Creating Sample Presentation": 8,645 520 x 27 in the client area.
xdotool mousemove --window "$main_window" 268 658 click 1
output="$HOME/Desktop/Blue and Purple Rays.potx"
wait_for 10 test -f "$work/soffice-calls" || fail "the office was not started"
# Entry 1 of templates.dat: DataLength and DataPosition of the first record.
read -r length position < <(od -An -t d4 -j 6 -N 8 "$program_folder/templates.dat")
cmp <(tail -c +"$position" "$program_folder/templates.dat" | head -c "$length") "$output" \
    || fail "the written file is not entry 1 of templates.dat"
expected_calls=$(printf '%s\n' / "-env:UserInstallation=$TAMBERLYN_OFFICE_PROFILE" --nologo --nodefault \
    --norestore "--accept=pipe,name=tamberlyn-$(id -u)-"'*;urp;' '--end of call--')
# shellcheck disable=SC2053 # the pipe's mark of the profile is a pattern
[[ "$(cat "$work/soffice-calls")" == $expected_calls ]] \
    || fail "unexpected start of the office: $(cat "$work/soffice-calls")"

captions=()
for _ in 1 2 3 4; do
    wait_for 60 message_box || fail "only ${#captions[@]} boxes after pressing the start button"
    captions+=("$(answer_message_box)")
done
[ "${captions[*]}" = "Application Error Application Error Application Error Tamberlyn" ] \
    || fail "expected three error reports and \"Done.\", saw: ${captions[*]}"
sleep 0.5
message_box >/dev/null && fail "a further box followed \"Done.\""
grep -q '^Output%20Folder=' "$XDG_CONFIG_HOME/Varnolt/Tamberlyn.conf" || fail "the output folder was not stored"

# Closing by the window manager is covered by the window's own tests.
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
main_window=

# 2. and 3. No office with its presentation module.
for path in "$work/draw-only:/usr/bin:/bin" "$work/empty"; do
    PATH="$path" "$exe" &
    pid=$!
    wait_for 30 has_window || fail "the not-installed message did not appear ($path)"
    [ "$(window_count)" -eq 1 ] || fail "more than the not-installed message is shown ($path)"
    box=$(visible_windows)
    geometry=$(xdotool getwindowgeometry --shell "$box")
    if grep -q '^WIDTH=536$' <<<"$geometry" && grep -q '^HEIGHT=680$' <<<"$geometry"; then
        fail "the main window was shown without a presentation program ($path)"
    fi
    xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1 || xdotool key --window "$box" Return
    wait_for 10 has_ended || fail "the program did not end after the not-installed message ($path)"
    status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status ($path)"
done
echo "PASS"
