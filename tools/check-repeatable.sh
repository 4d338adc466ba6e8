#!/usr/bin/env bash
# Builds what ships a second time, from a fresh clone of the same commit in
# another folder and at a later time, and compares it byte for byte with the
# first build: templates.dat, the .deb and its -dbgsym, and the unsigned
# Tamberlyn.exe and installer. On a difference it prints diffoscope's report
# of it (its first lines) and fails.
#
# The first build is ./build (tools/build.sh) and ./build-windows/unsigned
# (tools/build-windows.sh, also run by tools/test-windows.sh). The clone builds
# only the shipped targets and reuses the Qt for Windows unpacked in
# ./build-windows/toolchain, so the check costs one build of what ships.
#
# Environment: KEEP=1 keeps the clone's folder, JOBS (2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. tools/source-date.sh
jobs=${JOBS:-2}
fail() { echo "FAIL: $*"; exit 1; }

git diff --quiet HEAD -- || fail "the tree has changes that are not committed: a clone would not build the same"
[ -f build/templates.dat ] || fail "no first build in ./build: run tools/build.sh"
[ -d build-windows/unsigned ] || fail "no unsigned Windows build in ./build-windows/unsigned: run tools/build-windows.sh"
qt_prefix=$root/build-windows/toolchain/qt6-mingw-static
[ -d "$qt_prefix" ] || fail "no unpacked Qt for Windows at $qt_prefix"

work=$(mktemp -d /tmp/tamberlyn-repeat.XXXXXX)
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$work"' EXIT
# Another folder, at another depth.
clone=$work/second/tamberlyn
git clone -q --no-hardlinks "$root" "$clone"
git -C "$clone" checkout -q --detach "$(git rev-parse HEAD)"
start=$SECONDS
echo "== the second build, in $clone (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
(
    cd "$clone"
    # The tests are left out: nothing shipped depends on them.
    nice -n 10 cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DBUILD_TESTING=OFF \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
    nice -n 10 cmake --build build -j"$jobs" \
        --target tamberlyn tamberlyn_package_documents tamberlyn_debug_symbols >/dev/null
    (cd build && cpack -G DEB >/dev/null)
    env -u TAMBERLYN_SIGN_CERT BUILD_DIR=build-windows HOST_BUILD_DIR=build QT_MINGW_PREFIX="$qt_prefix" \
        WINDOWS_TARGETS="tamberlyn tamberlyn_setup" JOBS="$jobs" bash tools/build-windows.sh >/dev/null
)
echo "second build: $((SECONDS - start)) s"
(cd build && cpack -G DEB >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
files=(templates.dat "tamberlyn_${version}_amd64.deb" "tamberlyn-dbgsym_${version}_amd64.deb")
status=0
compare() {
    local first=$1 second=$2
    if cmp -s "$first" "$second"; then
        echo "same: $first ($(sha256sum <"$first" | cut -c1-16))"
    else
        status=1
        echo "DIFFERENT: $first and $second"
        diffoscope --no-progress --text - "$first" "$second" 2>&1 | head -n 120 || true
    fi
}
for file in "${files[@]}"; do
    compare "build/$file" "$clone/build/$file"
done
for file in Tamberlyn.exe "Tamberlyn-${version}-setup.exe"; do
    compare "build-windows/unsigned/$file" "$clone/build-windows/unsigned/$file"
done
[ "$status" -eq 0 ] || fail "the second build differs from the first"
echo "PASS: two builds in two folders give the same templates.dat, .deb, -dbgsym, Tamberlyn.exe and installer"
