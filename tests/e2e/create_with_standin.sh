#!/usr/bin/env bash
# Drives the built program as a person would, on a virtual display, with a
# stand-in "soffice" first on PATH that records its arguments:
#   1. with the stand-in: a fresh settings folder, press "Start Creating Sample
#      Presentation", answer "Done."; the written file must be entry 1 of
#      templates.dat byte for byte, and the stand-in must have been asked to
#      open its absolute path.
#   2. with no presentation program on PATH: only the not-installed message
#      appears, and the program ends once it is answered.
# Usage: tools/with-xvfb.sh create_with_standin.sh <path of the tamberlyn executable>
set -euo pipefail

exe=$(readlink -f "$1")
program_folder=$(dirname "$exe")
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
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

visible_windows() { xdotool search --onlyvisible --name '^Tamberlyn$' 2>/dev/null || true; }
window_count() { visible_windows | grep -c . || true; }
has_window() { [ "$(window_count)" -ge 1 ]; }
has_ended() { ! kill -0 "$pid" 2>/dev/null; }
# The visible window with the given caption that is not the main window.
message_box() {
    local id
    for id in $(visible_windows); do
        [ "$id" != "${main_window:-}" ] && { echo "$id"; return 0; }
    done
    return 1
}
# The calls of the stand-in, one line each with its arguments separated by
# tabs, sorted: they run detached, so the order they are recorded in is not the
# order they were made in (the creation workflow's tests check that order).
recorded_calls() {
    local call
    for call in "$work/soffice-calls"/[0-9]*; do
        if [ -f "$call" ]; then paste -sd '\t' "$call"; fi
    done | LC_ALL=C sort
}
two_calls() { [ "$(recorded_calls | grep -c .)" -ge 2 ]; }
answer_message_box() {
    local box
    box=$(message_box) || return 1
    xdotool windowfocus --sync "$box" key Return
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME/Desktop" "$work/bin" "$work/empty" "$work/soffice-calls"
# One file per call, named by its process id and complete once renamed: the
# program starts its calls detached, so two of them may run at the same time.
cat > "$work/bin/soffice" <<STANDIN
#!/bin/sh
printf '%s\n' "\$@" > "$work/soffice-calls/.\$\$"
mv "$work/soffice-calls/.\$\$" "$work/soffice-calls/\$\$"
STANDIN
chmod +x "$work/bin/soffice"

# 1. Create the first template.
PATH="$work/bin:/usr/bin:/bin" "$exe" &
pid=$!
wait_for 30 has_window || fail "the main window did not appear"
main_window=$(visible_windows | head -n 1)
geometry=$(xdotool getwindowgeometry --shell "$main_window")
grep -q '^WIDTH=536$' <<<"$geometry" && grep -q '^HEIGHT=680$' <<<"$geometry" \
    || fail "the main window is not 536 x 680: $geometry"

# "Start Creating Sample Presentation": 8,645 520 x 27 in the client area.
xdotool mousemove --window "$main_window" 268 658 click 1
output="$HOME/Desktop/Blue and Purple Rays.potx"
wait_for 30 message_box || fail "no message after pressing the start button"
answer_message_box
wait_for 10 two_calls || fail "the presentation program was not called twice: $(recorded_calls)"

# Entry 1 of templates.dat: DataLength and DataPosition of the first record.
read -r length position < <(od -An -t d4 -j 6 -N 8 "$program_folder/templates.dat")
cmp <(tail -c +"$position" "$program_folder/templates.dat" | head -c "$length") "$output" \
    || fail "the written file is not entry 1 of templates.dat"

expected_calls=$(printf '%s\t%s\t%s\n%s\t%s\n' --nologo --nodefault --norestore -o "$output" | LC_ALL=C sort)
[ "$(recorded_calls)" = "$expected_calls" ] \
    || fail "unexpected calls of the presentation program: $(recorded_calls)"
grep -q '^Output%20Folder=' "$XDG_CONFIG_HOME/Varnolt/Tamberlyn.conf" || fail "the output folder was not stored"

# Closing by the window manager is covered by the window's own tests; a bare
# X server has none to ask, so the program is simply ended here.
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
main_window=

# 2. No presentation program anywhere on PATH.
PATH="$work/empty" "$exe" &
pid=$!
wait_for 30 has_window || fail "the not-installed message did not appear"
[ "$(window_count)" -eq 1 ] || fail "more than the not-installed message is shown"
box=$(visible_windows)
geometry=$(xdotool getwindowgeometry --shell "$box")
if grep -q '^WIDTH=536$' <<<"$geometry" && grep -q '^HEIGHT=680$' <<<"$geometry"; then
    fail "the main window was shown without a presentation program"
fi
xdotool windowfocus --sync "$box" key Return
wait_for 10 has_ended || fail "the program did not end after the not-installed message"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
