#!/usr/bin/env bash
# Peak memory of the splash -> main menu run: headless, and in a window under Xvfb with SDL's
# software renderer (alone, and presenting through GL as SDL does by default) and with GL (Mesa's
# software GL on a machine without a GPU). Each case runs
# RUNS times (5 by default); the median of the peak resident set sizes (/usr/bin/time -v) is printed.
# With HEAPTRACK=1 each case also runs once under heaptrack and prints its peak heap.
# Usage: bench/menu_memory.sh [path/to/tarbo] [frames]
set -euo pipefail
cd "$(dirname "$0")/.."
tarbo=$(realpath "${1:-./build/release/tarbo}")
frames=${2:-300}
runs=${RUNS:-5}
played=$(mktemp -d)
trap 'rm -rf "$played"' EXIT
# A player who has completed level 1: the splash hands over to the main menu.
write_save() {
    rm -f "$played"/*
    cat > "$played/com_me_may.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<me_may>
    <ddLmepldhjloegeevettfdsLf>1</ddLmepldhjloegeevettfdsLf>
</me_may>
XML
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# peak_kb CASE: one run's max RSS in KiB.
peak_kb() {
    write_save
    local log
    log=$(mktemp)
    case "$1" in
    headless) /usr/bin/time -v "$tarbo" --headless --mute --seed 1 --save-dir "$played" --frames "$frames" >/dev/null 2>"$log" ;;
    software) xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -v env SDL_RENDER_DRIVER=software \
        SDL_FRAMEBUFFER_ACCELERATION=0 "$tarbo" --mute --save-dir "$played" --frames "$frames" >/dev/null 2>"$log" ;;
    software-gl) xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -v env SDL_RENDER_DRIVER=software \
        "$tarbo" --mute --save-dir "$played" --frames "$frames" >/dev/null 2>"$log" ;;
    gl) xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -v env SDL_RENDER_DRIVER=opengl \
        "$tarbo" --mute --save-dir "$played" --frames "$frames" >/dev/null 2>"$log" ;;
    esac
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$log"
    rm -f "$log"
}

peak_heap() {
    write_save
    local out
    out=$(mktemp -d)
    case "$1" in
    headless) (cd "$out" && heaptrack "$tarbo" --headless --mute --seed 1 --save-dir "$played" \
        --frames "$frames" >/dev/null 2>&1) ;;
    software) (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" env SDL_RENDER_DRIVER=software \
        SDL_FRAMEBUFFER_ACCELERATION=0 heaptrack "$tarbo" --mute --save-dir "$played" --frames "$frames" >/dev/null 2>&1) ;;
    software-gl) (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" env SDL_RENDER_DRIVER=software \
        heaptrack "$tarbo" --mute --save-dir "$played" --frames "$frames" >/dev/null 2>&1) ;;
    gl) (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" env SDL_RENDER_DRIVER=opengl \
        heaptrack "$tarbo" --mute --save-dir "$played" --frames "$frames" >/dev/null 2>&1) ;;
    esac
    heaptrack_print "$out"/heaptrack.* 2>/dev/null | awk '/^peak heap memory consumption/ { print $NF }'
    rm -rf "$out"
}

for c in ${CASES:-headless software software-gl gl}; do
    values=()
    for ((i = 0; i < runs; i++)); do values+=("$(peak_kb "$c")"); done
    m=$(printf '%s\n' "${values[@]}" | median)
    printf '%-9s peak RSS median %6.1f MiB  (runs, KiB: %s)\n' "$c" "$(echo "$m / 1024" | bc -l)" "${values[*]}"
    if [[ ${HEAPTRACK:-0} == 1 ]]; then printf '%-9s peak heap %s\n' "$c" "$(peak_heap "$c")"; fi
done
