#!/usr/bin/env bash
# Takes the README's screenshots of the first screens with `tarbo --screenshot`, headless, from a
# fresh save folder (first run: splash, loading) and one with a completed level (the menu).
set -euo pipefail
cd "$(dirname "$0")/.."
tarbo=./build/release/tarbo
out=docs/screenshots
mkdir -p "$out"
first=$(mktemp -d)
played=$(mktemp -d)
trap 'rm -rf "$first" "$played"' EXIT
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
rm -rf "$first"/*
"$tarbo" --headless --seed 1 --save-dir "$first" --level 1 --frames 525 --taps 300:20 --screenshot "$out/level.png"
