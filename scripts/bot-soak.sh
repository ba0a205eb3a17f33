#!/usr/bin/env bash
# The bot's soak: it plays every shipped level once, from level 1 to the last door, headless, under
# the sanitizer build; then, where the machine has a virtual display (xvfb-run), it plays a short
# course through the windowed path too. Any sanitizer report, a level the bot does not win, or a
# run that does not end fails the soak.
#
#   scripts/bot-soak.sh [BUILD_DIR]     default build/sanitize (configure and build it first)
#
# Each part prints its wall time, so that CI's budget can be watched.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/sanitize}
tarbo="$build/tarbo"
if [[ ! -x "$tarbo" ]]; then
  echo "bot-soak: no $tarbo; build it first (cmake --preset sanitize && cmake --build --preset sanitize)" >&2
  exit 2
fi

# The sanitizers stop the program at their first report, so a report is a failed run.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one part with its log kept; fails on a non-zero status or on any sanitizer line in the log.
soak() {
  local name=$1
  shift
  local start=$SECONDS status=0
  "$@" >"$work/$name.log" 2>&1 || status=$?
  local took=$((SECONDS - start))
  grep '^autoplay:' "$work/$name.log" || true
  if [[ $status -ne 0 ]] || grep -qE 'runtime error:|AddressSanitizer|LeakSanitizer' "$work/$name.log"; then
    echo "bot-soak: $name failed (exit status $status, ${took} s); its log:" >&2
    tail -n 60 "$work/$name.log" >&2
    exit 1
  fi
  echo "bot-soak: $name passed in ${took} s"
}

mkdir -p "$work/headless" "$work/window"
soak "every-level-headless" "$tarbo" --headless --mute --autoplay --level 1 --save-dir "$work/headless" \
  --autoplay-script "$work/headless/touches.txt"

if command -v xvfb-run >/dev/null 2>&1; then
  # The bot's course (a fixture level) is the last level of its run, so the bot is done at its door.
  # SDL's software renderer: Mesa's GL driver is unloaded before the leak check, and what it leaves
  # behind could not be told apart from ours. A small window keeps the drawing (slow under the
  # sanitizers) near real time.
  soak "course-in-a-window" xvfb-run -a -s "-screen 0 1280x720x24" \
    env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$tarbo" --mute --window 640x360 \
    --levels tests/fixtures/world --level 961 --autoplay --save-dir "$work/window" \
    --autoplay-script "$work/window/touches.txt"
else
  echo "bot-soak: no xvfb-run on this machine (Debian's xvfb package); the windowed part is skipped"
fi
