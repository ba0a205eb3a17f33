#!/usr/bin/env bash
# The replays kept with the tests, tests/fixtures/replays/NAME.txt: the replay test plays each one
# and checks its play-state hashes, so a change of the game's physics or rules fails at once.
#
#   scripts/record-replays.sh          record every kept replay anew from its own input: after a
#                                      change of the rules that is meant (look at the diff of the
#                                      hashes, then commit them)
#   scripts/record-replays.sh --plans  record them from the plans below, from a first run's save
#                                      (to add a replay, or after a level's layout changed so much
#                                      that the old touches no longer fit it)
#
# Each is one tarbo command; a single replay is recorded anew in place with
#   build/release/tarbo --headless --levels tests/fixtures/world --replay FILE --record FILE
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-4}" --target tarbo >/dev/null
tarbo=./build/release/tarbo
out=tests/fixtures/replays
# The fixture levels (lv_9NN) are found here; the shipped ones in data/.
levels=tests/fixtures/world

# name             level seed frames taps (FRAME:LENGTH by frame of play, as --taps takes them)
plans=(
  "level_1_won      1    1    2400   273:4,458:4,564:4,674:4,782:4,1032:4,1042:40,1144:4,1242:4,1292:4,1314:40,1619:4"
  "level_2_won      2    2    2300   282:3,376:3,506:3,783:3,929:3,979:3,1092:3,1158:3,1278:3,1315:3,1404:3,1578:3,1621:3,1670:3,1733:3"
  "fixture_902_hold 902  3    1400   180:2,260:40,400:10,520:60,700:4,850:25,1000:12"
  "fixture_903_planks 903 4   1500   200:10,300:25,420:5,520:40,700:8,900:3,1100:30"
  "fixture_905_scroll 905 5   1500   150:5,300:30,420:2"
)

# Only the tool's own lines: the game's log would hide them.
quiet() { { "$@" 2>&1; } | { grep '^tarbo:' || true; }; }

if [[ "${1:-}" == "--plans" ]]; then
  mkdir -p "$out"
  for plan in "${plans[@]}"; do
    read -r name level seed frames taps <<<"$plan"
    save=$(mktemp -d)
    quiet "$tarbo" --headless --levels "$levels" --save-dir "$save" --level "$level" --seed "$seed" \
      --frames "$frames" --taps "$taps" --record "$out/$name.txt"
    rm -rf "$save"
  done
elif [[ $# -eq 0 ]]; then
  for file in "$out"/*.txt; do
    quiet "$tarbo" --headless --levels "$levels" --replay "$file" --record "$file"
  done
else
  echo "usage: scripts/record-replays.sh [--plans]" >&2
  exit 2
fi
