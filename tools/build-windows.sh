#!/usr/bin/env bash
# Cross-builds the Windows edition into ./build-windows, a working Windows
# program folder: Tamberlyn.exe (one static executable, GUI subsystem) with
# templates.dat, HAND-M.CUR and x\o.cjs beside it, plus the Windows tests, the
# stand-ins they use and the installer.
#
# Installs nothing: it checks for what it needs (tools/setup-debian.sh
# installs all of it) and says which package is missing. Running the tests
# needs Wine and a virtual display as well (tools/test-windows.sh).
#
# Qt for Windows comes from ../shared/toolchains/qt6-mingw-static-6.4.2.tar.xz,
# unpacked once into build-windows/toolchain after its checksum is checked;
# without the archive, ../shared/toolchains/build-qt-mingw.sh builds it (about
# an hour on two cores).
#
# The templates, previews, icon, cursor and skin are drawn by the generator, a
# host tool that is never cross-built: the Linux build in ./build makes them
# (only its asset target is built here, so an up-to-date ./build is left as it
# is) and the Windows build copies them. The archive writer is cross-built
# only into the tests that make damaged archives with it.
#
# Signing: with TAMBERLYN_SIGN_CERT naming a code-signing certificate with its
# private key (PKCS#12, .pfx), Tamberlyn.exe is signed with osslsigncode, the
# installer is made from the signed executable, with its uninstaller signed
# as makensis writes it, and the installer is signed too
# (tools/sign-windows.sh). TAMBERLYN_SIGN_PASSWORD is the certificate's
# password (handed to osslsigncode on its standard input, never on a command
# line); TAMBERLYN_SIGN_TIMESTAMP, required with a certificate, an RFC 3161
# time-stamp server's URL, so that the signatures outlive the certificate
# ("none" for the tests' throwaway certificate only); TAMBERLYN_SIGN_URL,
# optional, the URL the signature names. Without TAMBERLYN_SIGN_CERT nothing
# is signed. Keep certificates and passwords out of the repository.
#
# Time stamps: the executable's header, the resources compiled in and the
# installer take SOURCE_DATE_EPOCH (tools/source-date.sh: the last commit), so
# two builds of the same commit give the same unsigned files.
#
# Environment: BUILD_DIR (build-windows), HOST_BUILD_DIR (build), JOBS (2),
# WINDOWS_TARGETS (the targets to build, all by default: "tamberlyn
# tamberlyn_setup" builds only what ships),
# QT_MINGW_ARCHIVE, QT_MINGW_PREFIX (an unpacked Qt to use as it is),
# TAMBERLYN_SIGN_CERT, TAMBERLYN_SIGN_PASSWORD, TAMBERLYN_SIGN_TIMESTAMP,
# TAMBERLYN_SIGN_URL, SOURCE_DATE_EPOCH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. tools/source-date.sh

build_dir=${BUILD_DIR:-build-windows}
host_build_dir=${HOST_BUILD_DIR:-build}
jobs=${JOBS:-2}
qt_archive=${QT_MINGW_ARCHIVE:-$root/../shared/toolchains/qt6-mingw-static-6.4.2.tar.xz}
qt_builder=$root/../shared/toolchains/build-qt-mingw.sh
qt_sha256=345b30307cefc27878814301e77068fb2103552b4dd7104120d774bb0f7397c7

missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$2 (for $1)"); }
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64
need cmake cmake
need ninja ninja-build
need makensis nsis
need icotool icoutils
need sha256sum coreutils
need xz xz-utils
[ -z "${TAMBERLYN_SIGN_CERT:-}" ] || need osslsigncode osslsigncode
[ -x /usr/lib/qt6/libexec/moc ] || missing+=("qt6-base-dev-tools (the host moc, rcc and uic)")
if [ -n "${TAMBERLYN_SIGN_CERT:-}" ] && [ ! -f "$TAMBERLYN_SIGN_CERT" ]; then
    echo "build-windows: TAMBERLYN_SIGN_CERT names no file: $TAMBERLYN_SIGN_CERT" >&2
    exit 1
fi
# Said before the build rather than after it.
if [ -n "${TAMBERLYN_SIGN_CERT:-}" ] && [ -z "${TAMBERLYN_SIGN_TIMESTAMP:-}" ]; then
    echo "build-windows: TAMBERLYN_SIGN_TIMESTAMP is not set: a signature without a time stamp turns" \
         "invalid when the certificate expires. Name an RFC 3161 time-stamp server." >&2
    exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "build-windows: missing Debian packages:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    echo "Run tools/setup-debian.sh (as root) first." >&2
    exit 1
fi

mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

# Qt for Windows.
if [ -n "${QT_MINGW_PREFIX:-}" ]; then
    qt_prefix=$QT_MINGW_PREFIX
else
    toolchain_dir=$build_dir/toolchain
    qt_prefix=$toolchain_dir/qt6-mingw-static
    stamp=$toolchain_dir/qt6-mingw-static.sha256
    if [ -f "$qt_archive" ]; then
        if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$qt_sha256" ] || [ ! -d "$qt_prefix" ]; then
            echo "build-windows: checking and unpacking $qt_archive"
            echo "$qt_sha256  $qt_archive" | sha256sum --check --quiet - || {
                echo "build-windows: $qt_archive does not have the expected sha256 $qt_sha256" >&2
                exit 1
            }
            rm -rf "$qt_prefix" "$stamp"
            mkdir -p "$toolchain_dir"
            tar -C "$toolchain_dir" -xJf "$qt_archive"
            echo "$qt_sha256" > "$stamp"
        fi
    elif [ ! -d "$qt_prefix" ]; then
        echo "build-windows: $qt_archive not found; building Qt for Windows (about an hour)"
        nice -n 10 bash "$qt_builder" "$toolchain_dir/qt-source" "$toolchain_dir"
    fi
fi
qt_toolchain=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake
[ -f "$qt_toolchain" ] || { echo "build-windows: no Qt toolchain file at $qt_toolchain" >&2; exit 1; }

# The assets, drawn natively.
if [ ! -f "$host_build_dir/CMakeCache.txt" ]; then
    nice -n 10 cmake -S . -B "$host_build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
nice -n 10 cmake --build "$host_build_dir" -j"$jobs" --target tamberlyn_assets
host_build_dir=$(cd "$host_build_dir" && pwd)

nice -n 10 cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTAMBERLYN_HOST_BUILD_DIR="$host_build_dir"
# Unsigned first: the installer of this pass is made again from the signed
# executable below. The unsigned executable and installer are kept in
# unsigned/, where tools/check-repeatable.sh compares them with a second build.
# A file an earlier run signed in place is newer than its inputs and would
# stand as built: it is made again.
for file in "$build_dir/Tamberlyn.exe" "$build_dir"/Tamberlyn-*-setup.exe; do
    if [ -f "$file" ] && command -v osslsigncode >/dev/null \
        && osslsigncode extract-signature -in "$file" -out "$build_dir/signature.der" >/dev/null 2>&1; then
        rm -f "$file"
    fi
    rm -f "$build_dir/signature.der"
done
targets=()
for target in ${WINDOWS_TARGETS:-}; do targets+=(--target "$target"); done
env -u TAMBERLYN_SIGN_CERT nice -n 10 cmake --build "$build_dir" -j"$jobs" "${targets[@]}"
rm -rf "$build_dir/unsigned"
mkdir -p "$build_dir/unsigned"
for file in "$build_dir/Tamberlyn.exe" "$build_dir"/Tamberlyn-*-setup.exe; do
    [ ! -f "$file" ] || cp "$file" "$build_dir/unsigned/"
done

# Signing, when a certificate is given: the executable first (its signature
# replaces any earlier one), then the installer made again from it, whose
# uninstaller makensis has signed, then the installer itself.
if [ -n "${TAMBERLYN_SIGN_CERT:-}" ]; then
    bash tools/sign-windows.sh "$build_dir/Tamberlyn.exe"
    rm -f "$build_dir"/Tamberlyn-*-setup.exe
    nice -n 10 cmake --build "$build_dir" -j"$jobs" --target tamberlyn_setup
    for setup in "$build_dir"/Tamberlyn-*-setup.exe; do
        bash tools/sign-windows.sh "$setup"
    done
fi
