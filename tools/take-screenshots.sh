#!/usr/bin/env bash
# Writes docs/screenshot-scale1.png and docs/screenshot-scale2.png: the main
# window with its frame, under openbox on a virtual display, at a scale
# factor of 1 and of 2. They are taken by the desktop test's sharpness check,
# which compares the two preview regions on the way.
#
#   bash tools/take-screenshots.sh [--build-dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build_dir="$2"; shift 2 ;;
        *) echo "usage: $0 [--build-dir DIR]" >&2; exit 2 ;;
    esac
done

cmake --build "$build_dir" --target tamberlyn tst_desktop
TAMBERLYN_SCREENSHOT_DIR="$PWD/docs" QT_QPA_PLATFORM=xcb \
    tools/with-xvfb.sh --wm --screen 1600x1600x24 -- "$build_dir/tests/tst_desktop" sharperAtTwiceTheSize
