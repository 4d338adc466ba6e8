#!/usr/bin/env bash
# Builds the archive reader's fuzz target with clang++-14 into ./build-fuzz and
# runs it from the seed corpus for about a minute; any finding (crash, wrong
# output, leak, out-of-memory, timeout) fails the run.
#
#   bash tools/fuzz.sh [--time SECONDS]
#
# The corpus: the seeds our archive writer makes (tests/fuzz/fuzz_seeds.cpp)
# and the real templates.dat of ./build (or $BUILD_DIR) asked for its first and
# last entry. It starts afresh each run in build-fuzz/fuzz-corpus; findings
# are kept in build-fuzz/fuzz-findings.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
while [ $# -gt 0 ]; do
    case "$1" in
        --time) seconds="$2"; shift 2 ;;
        *) echo "usage: $0 [--time SECONDS]" >&2; exit 2 ;;
    esac
done

fuzz_dir=build-fuzz
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-2}"
# The ASan quarantine alone holds 256 MB; far more than this means the
# process keeps something per execution.
rss_limit_mb=768

cmake -S . -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DTAMBERLYN_FUZZ=ON >/dev/null
cmake --build "$fuzz_dir" -j"$jobs" --target fuzz_extracttemplate fuzz_seed_corpus
archive="$build_dir/templates.dat"
if [ ! -f "$archive" ]; then
    cmake --build "$fuzz_dir" -j"$jobs" --target tamberlyn_assets
    archive="$fuzz_dir/templates.dat"
fi

corpus="$fuzz_dir/fuzz-corpus"
findings="$fuzz_dir/fuzz-findings"
rm -rf "$corpus" "$findings"
mkdir -p "$findings"
cp -r "$fuzz_dir/tests/fuzz/seeds" "$corpus"
# An input is the entry number (int16, little-endian) and then the archive.
for entry in 1 18; do
    { printf "\\x$(printf %02x "$entry")\\x00"; cat "$archive"; } >"$corpus/templates-dat-entry-$entry"
done

# The target's files go to a folder of this run's own in memory, removed
# however the run ends.
workspace=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}" )/tamberlyn-fuzz.XXXXXX")
trap 'rm -rf "$workspace"' EXIT

# The whole output goes to build-fuzz/fuzz.log; progress and findings show here.
set +e
TMPDIR="$workspace" "$fuzz_dir/tests/fuzz/fuzz_extracttemplate" \
    -max_total_time="$seconds" -rss_limit_mb="$rss_limit_mb" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    2>&1 | tee "$fuzz_dir/fuzz.log" | grep -E '^#[0-9]+[[:space:]]+(INITED|pulse|DONE)|^stat::|ERROR|SUMMARY|Test unit written'
statuses=("${PIPESTATUS[@]}")
set -e
status=${statuses[0]}

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "FAIL: the fuzzer reported a finding (exit status $status); see $fuzz_dir/fuzz.log and $findings" >&2
    exit 1
fi
echo "PASS: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$fuzz_dir/fuzz.log" | tail -n 1)"
