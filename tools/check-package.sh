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
cat > "$work/start-from-menu.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -euo pipefail
export HOME="$1" XDG_CONFIG_HOME="$1/config"
mkdir -p "$HOME/Desktop"
# The menu entry's own launcher.
gio launch /usr/share/applications/tamberlyn.desktop
for _ in $(seq 150); do
    if id=$(xdotool search --onlyvisible --name '^Tamberlyn$' 2>/dev/null | head -n 1) && [ -n "$id" ]; then
        geometry=$(xdotool getwindowgeometry --shell "$id")
        grep -q '^WIDTH=536$' <<<"$geometry" && grep -q '^HEIGHT=680$' <<<"$geometry" && {
            pkill -x tamberlyn || true
            echo "PASS: the installed program started from its menu entry"
            exit 0
        }
    fi
    sleep 0.2
done
echo "FAIL: the installed program's window did not appear"
exit 1
SCRIPT
xvfb-run -a bash "$work/start-from-menu.sh" "$work"
rm -rf "$work"
