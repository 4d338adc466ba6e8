#!/usr/bin/env bash
# The hand-over to the office, as a person sees it: from the click on "Start
# Creating Sample Presentation" to the template's window on screen, against
# the same office opening a template typed in a shell (soffice -o FILE.potx).
#   cold: no office running, its profile made beforehand
#   warm: the office running
# Ours and the shell's are run alternately, RUNS times each, on a virtual
# display with a window manager and an office profile of the benchmark's own;
# medians are compared. Prints TABLE rows for tools/run-benchmarks.sh.
#
#   tools/with-xvfb.sh --wm bench/bench_handover.sh BUILD_DIR [--runs N]
set -euo pipefail

build=$(cd "$1" && pwd)
shift
runs=5
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        *) echo "usage: $0 BUILD_DIR [--runs N]" >&2; exit 2 ;;
    esac
done
[ -n "${DISPLAY:-}" ] || { echo "run it on a display of its own: tools/with-xvfb.sh --wm $0 ..." >&2; exit 2; }
watch="$build/bench/bench_windowwatch"
exe="$build/tamberlyn"
[ -x "$watch" ] && [ -x "$exe" ] || { echo "build bench_windowwatch and tamberlyn first" >&2; exit 2; }
soffice=$(command -v soffice) || { echo "LibreOffice is not installed" >&2; exit 2; }

work=$(mktemp -d)
profile="$work/profile"
# shellcheck source=../tests/e2e/officeprocesses.sh
source "$(dirname "$(readlink -f "$0")")/../tests/e2e/officeprocesses.sh"
pid=
end_program() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=
    return 0
}
cleanup() {
    set +e
    end_program
    end_office
    for pipe in $(office_pipes); do rm -f "$pipe"; done
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TAMBERLYN_OFFICE_PROFILE="file://$profile"
mkdir -p "$HOME/Desktop" "$work/shell"
# The shell opens the same templates, from a folder of their own.
cp "$build"/generated/potx/*.potx "$work/shell/"

start_program() {
    end_program
    "$exe" &
    pid=$!
    main_window=
    for _ in $(seq 300); do
        main_window=$(xdotool search --onlyvisible --name '^Tamberlyn$' 2>/dev/null | head -n 1 || true)
        [ -n "$main_window" ] && return 0
        sleep 0.1
    done
    echo "the main window did not appear" >&2
    exit 1
}

# Selects catalog position $1 in the list, presses the start button and prints
# the milliseconds until the template's window is on screen; then answers
# "Done.".
ours() {
    local position=$1 name box
    settle
    xdotool windowactivate --sync "$main_window" >/dev/null 2>&1 || true
    # The list: 8,42 520 x 121; its first row lies below the header.
    xdotool mousemove --window "$main_window" 100 72 click 1 key Home
    [ "$position" -gt 1 ] && xdotool key --repeat $((position - 1)) --delay 20 Down
    name=$(catalog_name "$position")
    "$watch" "$name.potx - LibreOffice Impress" 90000 \
        xdotool mousemove --window "$main_window" 268 658 click 1
    for _ in $(seq 300); do
        box=$(xdotool search --onlyvisible --name '^Tamberlyn$' 2>/dev/null | grep -vx "$main_window" | head -n 1 || true)
        [ -n "$box" ] && break
        sleep 0.05
    done
    [ -n "$box" ] || { echo "no \"Done.\" after the click" >&2; exit 1; }
    xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1 || xdotool key --window "$box" Return
    sleep 0.3
}

shell() {
    local name
    name=$(catalog_name "$1")
    settle
    "$watch" "$name.potx - LibreOffice Impress" 90000 \
        "$soffice" "-env:UserInstallation=file://$profile" --norestore -o "$work/shell/$name.potx"
}

# A moment for the machine to come to rest between runs, as between a
# person's actions.
settle() { sleep 1; }

# The catalog's name at a position: the program's list order.
catalog_name() { sed -n "${1}p" "$work/catalog"; }

# The catalog's order, as the program's list shows it (tests/catalogtable.h).
printf '%s\n' "Blue and Purple Rays" "Blue Light and Shadow" "Blue Polka Dot" "Blue Streaks" "Blue Swoosh" \
    "Blue with Green Bar" "Blue with White Cloud Border" "Blue-Green Light and Shadow" "Green Swirls" \
    "Green with White Fence" "Purple Brushed Metal and Curves" "Purple Grid" "Purple Light and Shadow" \
    "Purple Swirl" "Purple Texture" "Purple" "Teal Grid" "Teal Light Rays" >"$work/catalog"
for position in $(seq 18); do
    [ -f "$work/shell/$(catalog_name "$position").potx" ] \
        || { echo "catalog position $position has no generated template: update the list" >&2; exit 1; }
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The profile, made once, and one start of each to settle the disk cache.
"$soffice" "-env:UserInstallation=file://$profile" --headless --norestore --terminate_after_init
start_program
ours 1 >/dev/null
end_office
shell 2 >/dev/null
end_office

cold_ours=() cold_shell=() warm_ours=() warm_shell=()
for ((run = 0; run < runs; run++)); do
    start_program
    cold_ours+=("$(ours $((2 * run % 18 + 1)))")
    end_office
    cold_shell+=("$(shell $((2 * run % 18 + 2)))")
    end_office
    echo "cold run $((run + 1)): ours ${cold_ours[-1]} ms, shell ${cold_shell[-1]} ms"
done
# Warm: the office runs; each run opens a template not yet open.
start_program
ours 18 >/dev/null
for ((run = 0; run < runs && run < 8; run++)); do
    warm_ours+=("$(ours $((2 * run + 1)))")
    warm_shell+=("$(shell $((2 * run + 2)))")
    echo "warm run $((run + 1)): ours ${warm_ours[-1]} ms, shell ${warm_shell[-1]} ms"
done
end_program
end_office

row() {
    local label=$1 ours_ms shell_ms
    ours_ms=$(printf '%s\n' "${@:2:$runs}" | median)
    shift $((runs + 1))
    shell_ms=$(printf '%s\n' "$@" | median)
    awk -v label="$label" -v o="$ours_ms" -v s="$shell_ms" 'BEGIN {
        r = o / s
        printf "TABLE\t%s\t%.0f ms\t%.0f ms\t%.2f x\t<= 1.10 x\t%s\n", label, o, s, r, (r <= 1.10 ? "yes" : "no")
    }'
}
row "hand-over click to window, office not running (median)" "${cold_ours[@]}" "${cold_shell[@]}"
warm_runs=${#warm_ours[@]}
runs=$warm_runs row "hand-over click to window, office running (median)" "${warm_ours[@]}" "${warm_shell[@]}"
