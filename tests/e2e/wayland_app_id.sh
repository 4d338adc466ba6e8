#!/usr/bin/env bash
# The built program as a Wayland client, under sway on a headless output: its
# window's app_id is the desktop entry's name, so that a Wayland desktop shows
# the entry's icon and name for it, and the window lays out at the size it has
# under X (536 x 680).
#   wayland_app_id.sh <tamberlyn executable> <desktop id>
# Skips (exit 77) without sway or Qt's Wayland plug-in. sway refuses to run as
# root: as root, sway and the program run as the user nobody.
set -euo pipefail
exe=$(readlink -f "${1:?program}")
desktop_id=${2:?desktop id}
command -v sway >/dev/null || { echo "SKIP: no sway (Debian package sway)"; exit 77; }
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || { echo "SKIP: no Qt Wayland plug-in (Debian package qt6-wayland)"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
mkdir -p "$work/run" "$work/home"
chmod 700 "$work/run"
[ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$work/run" "$work/home"
echo 'output HEADLESS-1 resolution 1280x1024' >"$work/sway.config"
sway_pid= program_pid=
cleanup() {
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/sway.log" ] && tail -n 20 "$work/sway.log"; exit 1; }

# A copy of the program folder that the user nobody can read, wherever the
# build is.
program_folder=$(dirname "$exe")
mkdir -p "$work/program"
for file in "$exe" templates.dat HAND-M.CUR x tamberlyn-uno.so; do
    [ ! -e "$program_folder/$(basename "$file")" ] || cp -r "$program_folder/$(basename "$file")" "$work/program/"
done
chmod -R a+rX "$work/program"
exe=$work/program/$(basename "$exe")

session=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run")
"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 100); do
    socket=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -n 1) || true
    [ -n "$socket" ] && [ -S "$work/run/wayland-1" ] && break
    sleep 0.1
done
[ -n "${socket:-}" ] || fail "sway did not start"

"${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland "$exe" >"$work/program.log" 2>&1 &
program_pid=$!
# The program's windows: app_id, title and content size, one per line.
windows() {
    "${as_user[@]}" "${session[@]}" SWAYSOCK="$socket" swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") is not None:
        r = node["window_rect"]
        print(node["app_id"], node["name"], "%dx%d" % (r["width"], r["height"]), sep="\t")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
for _ in $(seq 150); do
    found=$(windows)
    grep -q $'\tTamberlyn\t' <<<"$found" && break
    sleep 0.2
done
echo "$found"
grep -q $'\tTamberlyn\t' <<<"$found" || { cat "$work/program.log"; fail "the main window did not appear"; }
IFS=$'\t' read -r app_id _ size < <(grep $'\tTamberlyn\t' <<<"$found")
[ "$app_id" = "$desktop_id" ] || fail "the window's app_id is $app_id, not $desktop_id"
[ "$size" = 536x680 ] || fail "the window is $size under Wayland, not 536x680 as under X"
echo "PASS: app_id $app_id, window $size"
