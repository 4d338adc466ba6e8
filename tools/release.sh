#!/usr/bin/env bash
# Builds a release into dist/: the Linux package and its debugging symbols
# (tamberlyn_<version>_amd64.deb, tamberlyn-dbgsym_<version>_amd64.deb), the
# Windows installer (Tamberlyn-<version>-setup.exe, signed when
# TAMBERLYN_SIGN_CERT is given: see tools/build-windows.sh), SHA256SUMS of
# these three, and the screenshots the software centres show, to be published
# under <homepage>/screenshots/.
#
# Every time stamp comes from the last commit (tools/source-date.sh), so anyone
# can build the same commit again and compare: the .deb, the -dbgsym and an
# unsigned installer come out byte for byte the same.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/source-date.sh

bash tools/build.sh
(cd build && cpack -G DEB)
WINDOWS_TARGETS="tamberlyn tamberlyn_setup" bash tools/build-windows.sh

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
rm -rf dist
mkdir -p dist/screenshots
cp "build/tamberlyn_${version}_amd64.deb" "build/tamberlyn-dbgsym_${version}_amd64.deb" \
   "build-windows/Tamberlyn-${version}-setup.exe" dist/
(cd dist && sha256sum "tamberlyn_${version}_amd64.deb" "tamberlyn-dbgsym_${version}_amd64.deb" \
    "Tamberlyn-${version}-setup.exe" >SHA256SUMS)
cp docs/screenshot.png docs/screenshot-scale2.png dist/screenshots/
echo "release $version in dist/ (commit $(git rev-parse --short HEAD), SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH):"
cat dist/SHA256SUMS
