#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarbo need.
# Idempotent: when everything is present it prints one line and changes nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libtinyxml2-dev rapidjson-dev libjansson-dev libchipmunk-dev zlib1g-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  fonts-dejavu-core fonts-quicksand
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  python3 lame
)
# CI also plays the bot in a window on a virtual display (scripts/bot-soak.sh).
if [ -n "${CI:-}" ]; then packages+=(xvfb xauth); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
else
  echo "install-deps: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "install-deps: done"
fi

# Debian's libchipmunk is a debug build (a banner on standard output for every physics space, and
# its debug checks on every call). The build compiles Debian's source package of the same version
# with NDEBUG instead, from .deps/ beside this script's folder; without it, it falls back to the
# system library. Fetching needs source entries in apt's lists: one file of ours adds them.
chipmunk_version=7.0.3
deps="$(cd "$(dirname "$0")/.." && pwd)/.deps"
if [ ! -f "$deps/chipmunk-$chipmunk_version/src/cpSpace.c" ]; then
  mkdir -p "$deps"
  if ! apt-get source --print-uris -qq chipmunk >/dev/null 2>&1; then
    . /etc/os-release
    echo "install-deps: adding Debian's source lists (/etc/apt/sources.list.d/tarbo-deb-src.sources)"
    $sudo tee /etc/apt/sources.list.d/tarbo-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME:-bookworm} ${VERSION_CODENAME:-bookworm}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update -qq
  fi
  work="$(mktemp -d "$deps/fetch.XXXXXX")"
  if (cd "$work" && apt-get source -qq chipmunk >"$work/log" 2>&1) &&
     [ -f "$work/chipmunk-$chipmunk_version/src/cpSpace.c" ]; then
    rm -rf "$deps/chipmunk-$chipmunk_version"
    mv "$work/chipmunk-$chipmunk_version" "$deps/"
    echo "install-deps: Chipmunk2D $chipmunk_version source in .deps/ (built with NDEBUG)"
  else
    echo "install-deps: could not fetch Chipmunk2D's source package ($(tail -n 1 "$work/log" 2>/dev/null));" \
      "the build uses the system's debug library"
  fi
  rm -rf "$work"
fi
