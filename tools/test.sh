#!/usr/bin/env bash
# Runs every test of the built project.
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure --timeout 900
