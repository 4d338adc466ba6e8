#!/usr/bin/env bash
# Builds the .deb from ./build and checks it as a distribution would: lintian
# (no error, no warning at its default level) and the software centres' entry
# (appstreamcli validate: no error, no warning). Then installs it on this
# machine (as root), starts the program from its menu entry on a virtual
# display and checks that the main window comes up, and removes the package
# again.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/source-date.sh

(cd build && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
desktop_id=$(sed -n 's/^TAMBERLYN_DESKTOP_ID:[A-Z]*=//p' build/CMakeCache.txt)
deb=build/tamberlyn_${version}_amd64.deb
dbgsym=build/tamberlyn-dbgsym_${version}_amd64.deb
dpkg-deb --info "$deb" | sed -n '/Depends/p;/Recommends/p'
contents=$(dpkg-deb --contents "$deb")
program=./usr/libexec/tamberlyn
for file in $program/tamberlyn $program/tamberlyn-uno.so $program/templates.dat $program/HAND-M.CUR \
            $program/x/o.cjs ./usr/bin/tamberlyn ./usr/share/applications/$desktop_id.desktop \
            ./usr/share/metainfo/$desktop_id.metainfo.xml ./usr/share/man/man1/tamberlyn.1.gz \
            ./usr/share/doc/tamberlyn/copyright ./usr/share/doc/tamberlyn/changelog.gz \
            ./usr/share/icons/hicolor/256x256/apps/tamberlyn.png; do
    grep -q " $file\( ->.*\)\?$" <<<"$contents" || { echo "FAIL: $file is not in $deb"; exit 1; }
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
# The binaries are stripped; their debugging symbols are in their own
# package, found by build id.
dbgsym_contents=$(dpkg-deb --contents "$dbgsym")
for file in $program/tamberlyn $program/tamberlyn-uno.so; do
    [ -z "$(readelf -S "$unpacked/$file" | grep -F .debug_info)" ] || { echo "FAIL: $file is not stripped"; exit 1; }
    id=$(readelf -n "$unpacked/$file" | sed -n 's/.*Build ID: //p')
    grep -q "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug$" <<<"$dbgsym_contents" \
        || { echo "FAIL: no debugging symbols for $file (build id $id) in $dbgsym"; exit 1; }
done

echo "== lintian $(lintian --version | awk '{print $2}')"
for package in "$deb" "$dbgsym"; do
    lintian --fail-on error,warning --display-level '>=warning' "$package" || { echo "FAIL: lintian on $package"; exit 1; }
done
echo "PASS: lintian reports no error and no warning"

echo "== appstreamcli $(appstreamcli --version | awk '{print $NF}')"
# The software centres' entry and the desktop entry it launches, as installed.
report=$(appstreamcli validate-tree --no-net --explain "$unpacked" 2>&1) \
    || { echo "$report"; echo "FAIL: appstreamcli validate-tree"; exit 1; }
echo "$report"
if grep -q '^ *[EW]:' <<<"$report"; then echo "FAIL: appstreamcli reports errors or warnings"; exit 1; fi
echo "PASS: appstreamcli validate"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "./$deb"
trap 'rm -rf "$unpacked"; apt-get remove -y -q tamberlyn >/dev/null' EXIT
desktop-file-validate "/usr/share/applications/$desktop_id.desktop"

work=$(mktemp -d)
trap 'rm -rf "$work" "$unpacked"; apt-get remove -y -q tamberlyn >/dev/null' EXIT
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
    "/usr/share/applications/$desktop_id.desktop" /usr/libexec/tamberlyn/tamberlyn
