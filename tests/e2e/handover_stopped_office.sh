#!/usr/bin/env bash
# Drives the built program with a real LibreOffice that stops answering, and
# with its pipe's path taken by another user, on a virtual display with a
# window manager (openbox) and an office profile of the test's own:
#   1. another user (nobody) listens on the socket path of the program's pipe
#      before anything starts: the first creation still reaches the user's own
#      office through a pipe of another name ("Done." and no report), and that
#      socket receives nothing. Needs root to listen as another user: skipped
#      with a warning elsewhere, a failure when CI is set.
#   2. the office stopped (SIGSTOP): a press of Start ends in the reports at
#      118, 120 and 122 and "Done." within the 30-second bound plus a few
#      seconds, and the help button shows its notice during the wait.
#   3. the office still stopped: closing the window while the program waits
#      for it ends the program at once, with status 0.
#   4. the office resumed (SIGCONT): it runs on as before; nothing of ours
#      ended it.
# Every process the test started is ended by its id, the office by its
# profile folder.
# Usage: tools/with-xvfb.sh --wm handover_stopped_office.sh <path of the tamberlyn executable>
set -euo pipefail

exe=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")

command -v soffice >/dev/null || { echo "SKIP: LibreOffice is not installed"; exit 0; }

work=$(mktemp -d)
profile="$work/profile"
# shellcheck source=officeprocesses.sh
source "$here/officeprocesses.sh"
# shellcheck source=programwindows.sh
source "$here/programwindows.sh"
pid=
listener=
heard=
stopped=
cleanup() {
    set +e
    [ -n "$stopped" ] && for office in $stopped; do kill -CONT "$office" 2>/dev/null; done
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$listener" ] && kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
    end_office
    for pipe in $(office_pipes); do rm -f "$pipe"; done
    rm -rf "$work" ${heard:+"$heard"}
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for a box other than $2; leaves it in $box.
wait_for_box() {
    local deadline=$((SECONDS + $1)) previous=${2:-}
    until box=$(message_box) && [ "$box" != "$previous" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}
# "Start Creating Sample Presentation" and "Help", in the client area.
press_start() { xdotool mousemove --window "$main_window" 268 658 click 1; }
press_help() { xdotool mousemove --window "$main_window" 268 21 click 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
export TAMBERLYN_OFFICE_PROFILE="file://$profile"
mkdir -p "$HOME/Desktop"
pipe="/tmp/OSL_PIPE_$(id -u)_tamberlyn-$(id -u)-$(printf '%s' "file://$profile" | sha1sum | cut -c1-12)"

# 1. Another user listens where the office's pipe would be.
if [ "$(id -u)" -eq 0 ]; then
    # A folder the other user can write to: the test's own is closed to it.
    heard=$(mktemp -d)
    chmod 777 "$heard"
    setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import socket, sys
path, log = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(16)
open(log, "w").close()
while True:
    client, _ = server.accept()
    client.settimeout(2)
    try:
        data = client.recv(65536)
    except OSError:
        data = b""
    with open(log, "a") as out:
        out.write("a connection, %d bytes\n" % len(data))
    client.close()
' "$pipe" "$heard/log" &
    listener=$!
    for _ in $(seq 100); do [ -f "$heard/log" ] && break; sleep 0.05; done
    [ -f "$heard/log" ] && [ -S "$pipe" ] && [ "$(stat -c %u "$pipe")" = 65534 ] \
        || fail "the other user's socket is not there"
else
    [ -n "${CI:-}" ] && fail "listening as another user needs root (CI is set, so this case must run)"
    echo "NOT RUN: a socket of another user at the pipe's path needs root" >&2
fi

"$exe" &
pid=$!
wait_for_main_window
start=$(now_ms)
press_start
wait_for_box 90 || fail "no box after the first press of the start button"
[ "$(box_caption "$box")" = Tamberlyn ] || fail "the first creation did not end in \"Done.\" but \"$(box_caption "$box")\""
echo "first creation: \"Done.\" after $(($(now_ms) - start)) ms"
answer "$box"
if [ -n "$listener" ]; then
    [ ! -s "$heard/log" ] || fail "the other user's socket received: $(cat "$heard/log")"
    # It would have noticed: a connection of the test's own is recorded.
    /usr/bin/python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.send(b"probe")' \
        "$pipe"
    for _ in $(seq 100); do [ -s "$heard/log" ] && break; sleep 0.05; done
    grep -qx 'a connection, 5 bytes' "$heard/log" || fail "the other user's socket does not record what it receives"
    kill "$listener" && wait "$listener" 2>/dev/null || true
    listener=
    rm -f "$pipe"
    own=$(ls -d "$pipe"-* 2>/dev/null | head -n 1 || true)
    [ -S "$own" ] && [ "$(stat -c %u "$own")" = "$(id -u)" ] \
        || fail "the office was not reached through a pipe of another name"
    echo "the other user's socket received nothing; the office accepts on $own"
fi
[ -n "$(office_pids)" ] || fail "no office of the test's profile is running"

# 2. The office stops answering.
sleep 0.5
stopped=$(office_pids | tr '\n' ' ')
for office in $stopped; do kill -STOP "$office"; done
start=$(now_ms)
press_start
sleep 1
press_help
wait_for_box 10 || fail "the help notice did not appear while the program waited for the office"
[ "$(box_caption "$box")" = Tamberlyn ] || fail "not the help notice but \"$(box_caption "$box")\""
helped=$(($(now_ms) - start))
[ "$helped" -lt 25000 ] || fail "the help notice came only after $helped ms"
echo "help notice shown $helped ms after the press of Start"
answer "$box"
previous=$box
reports=0
while :; do
    wait_for_box 45 "$previous" || fail "nothing followed after $(($(now_ms) - start)) ms"
    [ "$(box_caption "$box")" = Tamberlyn ] && break
    [ "$(box_caption "$box")" = "Application Error" ] || fail "an unexpected box: $(box_caption "$box")"
    reports=$((reports + 1))
    [ "$reports" -eq 1 ] && first_report=$(($(now_ms) - start))
    previous=$box
    answer "$box"
done
took=$(($(now_ms) - start))
echo "office stopped: first report after $first_report ms, \"Done.\" after $took ms, $reports reports"
[ "$reports" -eq 3 ] || fail "$reports reports instead of three (118, 120, 122)"
[ "$first_report" -ge 29000 ] && [ "$first_report" -le 36000 ] \
    || fail "the report came after $first_report ms, not at the bound of 30 seconds"
answer "$box"
sleep 0.5
message_box >/dev/null && fail "a further box followed \"Done.\""

# 3. Closing the window while the program waits for the stopped office.
press_start
sleep 2
message_box >/dev/null && fail "a box appeared before the bound"
xdotool windowactivate --sync "$main_window" key alt+F4 >/dev/null 2>&1 || true
closed=$(now_ms)
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end when its window was closed during a wait"
status=0
wait "$pid" || status=$?
pid=
echo "closed during a wait: ended after $(($(now_ms) - closed)) ms with status $status"
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# 4. The office wakes up, and is still the office it was.
for office in $stopped; do kill -CONT "$office"; done
stopped_before=$stopped
stopped=
sleep 2
for office in $stopped_before; do
    kill -0 "$office" 2>/dev/null || fail "office process $office ended"
done
echo "PASS"
