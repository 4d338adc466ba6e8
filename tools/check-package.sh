#!/usr/bin/env bash
# Builds the .deb from ./build, installs it on this machine (as root), starts
# the program from its menu entry on a virtual display and checks that the
# main window comes up, then removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."

(cd build && cpack -G DEB)
deb=$(ls -t build/tamberlyn_*.deb | head -n 1)
dpkg-deb --info "$deb" | sed -n '/Depends/p'
contents=$(dpkg-deb --contents "$deb")
for file in ./usr/lib/tamberlyn/tamberlyn ./usr/lib/tamberlyn/tamberlyn-uno.so \
            ./usr/lib/tamberlyn/templates.dat ./usr/lib/tamberlyn/HAND-M.CUR \
            ./usr/lib/tamberlyn/x/o.cjs ./usr/bin/tamberlyn ./usr/share/applications/tamberlyn.desktop \
            ./usr/share/icons/hicolor/256x256/apps/tamberlyn.png; do
    grep -q " $file\( ->.*\)\?$" <<<"$contents" || { echo "FAIL: $file is not in $deb"; exit 1; }
done

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "./$deb"
trap 'apt-get remove -y -q tamberlyn >/dev/null' EXIT
desktop-file-validate /usr/share/applications/tamberlyn.desktop

work=$(mktemp -d)
trap 'rm -rf "$work"; apt-get remove -y -q tamberlyn >/dev/null' EXIT
cat > "$work/start-from-menu.sh" <<'SCRIPT'
#!/usr/bin/env bash
# start-from-menu.sh <home> <menu entry> <installed executable>
set -euo pipefail
export HOME="$1" XDG_CONFIG_HOME="$1/config"
entry=$2
program=$3
mkdir -p "$HOME/Desktop"

# gio hands the program over and returns, so the program is not our child.
# It is found instead among the processes of this display, which is ours
# alone: each is ended by its id, whatever the outcome.
programs_on_this_display() {
    local dir
    for dir in /proc/[0-9]*; do
        [ "$(readlink "$dir/exe" 2>/dev/null)" = "$program" ] || continue
        tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" || continue
        echo "${dir#/proc/}"
    done
}
end_program() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}
end_programs() {
    local pid
    for pid in $(programs_on_this_display); do end_program "$pid"; done
}
trap end_programs EXIT

[ -z "$(programs_on_this_display)" ] || { echo "FAIL: the program runs before it was started"; exit 1; }
# The menu entry's own launcher.
gio launch "$entry"
for _ in $(seq 150); do
    if id=$(xdotool search --onlyvisible --name '^Tamberlyn$' 2>/dev/null | head -n 1) && [ -n "$id" ]; then
        geometry=$(xdotool getwindowgeometry --shell "$id")
        if grep -q '^WIDTH=536$' <<<"$geometry" && grep -q '^HEIGHT=680$' <<<"$geometry"; then
            # The window names its process; it must be the installed program.
            pid=$(xdotool getwindowpid "$id")
            grep -qx "$pid" <<<"$(programs_on_this_display)" \
                || { echo "FAIL: the window belongs to process $pid, not to $program"; exit 1; }
            end_program "$pid"
            echo "PASS: the installed program started from its menu entry"
            exit 0
        fi
    fi
    sleep 0.2
done
echo "FAIL: the installed program's window did not appear"
exit 1
SCRIPT
tools/with-xvfb.sh bash "$work/start-from-menu.sh" "$work" \
    /usr/share/applications/tamberlyn.desktop /usr/lib/tamberlyn/tamberlyn
