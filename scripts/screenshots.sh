#!/usr/bin/env bash
# Takes the README's screenshots with `tarbo --screenshot`, headless, from a fresh save folder
# (first run: splash, loading), one with a completed level (the menu), and one of a player further
# on, driven by input scripts (the world map, the hero skins).
set -euo pipefail
cd "$(dirname "$0")/.."
tarbo=./build/release/tarbo
out=docs/screenshots
mkdir -p "$out"
first=$(mktemp -d)
played=$(mktemp -d)
further=$(mktemp -d)
trap 'rm -rf "$first" "$played" "$further"' EXIT
cat > "$played/com_me_may.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<me_may>
    <ddLmepldhjloegeevettfdsLf>1</ddLmepldhjloegeevettfdsLf>
</me_may>
XML
"$tarbo" --headless --seed 1 --save-dir "$first" --frames 30 --screenshot "$out/splash.png"
rm -rf "$first"/*
"$tarbo" --headless --seed 1 --save-dir "$first" --frames 150 --screenshot "$out/loading.png"
"$tarbo" --headless --seed 1 --save-dir "$played" --frames 150 --screenshot "$out/menu.png"
cat > "$further/com_me_may.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<me_may>
    <ddLmepldhjloegeevettfdsLf>3</ddLmepldhjloegeevettfdsLf>
    <dfsdsss654dffsdf>350</dfsdsss654dffsdf>
    <djcxsetNvkerrajtufssdhf1>["enable","enable","enable"]</djcxsetNvkerrajtufssdhf1>
    <djcxsetNvkerrajtufssdhf2>["enable","disable","enable"]</djcxsetNvkerrajtufssdhf2>
    <djcxsetNvkerrajtufssdhf3>["disable","enable","disable"]</djcxsetNvkerrajtufssdhf3>
</me_may>
XML
cp "$further/com_me_may.xml" "$further/start.xml"
"$tarbo" --headless --seed 1 --save-dir "$further" --script scripts/demo-menu-to-level-1.txt --frames 190 \
    --screenshot "$out/map.png"
cp "$further/start.xml" "$further/com_me_may.xml"
cat > "$further/skins.txt" <<'TXT'
120 down 640 160    # play
121 up 640 160
180 down 1200 660   # the map's skin button
181 up 1200 660
TXT
"$tarbo" --headless --seed 1 --save-dir "$further" --script "$further/skins.txt" --frames 220 \
    --screenshot "$out/skins.png"
rm -rf "$first"/*
"$tarbo" --headless --seed 1 --save-dir "$first" --level 1 --frames 525 --taps 300:20 --screenshot "$out/level.png"
# the opening of a level on each page of the world map: meadow (level 1 above), desert, snow
for n in 11 21; do
  rm -rf "$first"/*
  "$tarbo" --headless --seed 1 --save-dir "$first" --level "$n" --frames 420 --screenshot "$out/level_$n.png"
done
