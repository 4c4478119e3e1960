#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (offscreen, inside a
# private network namespace so multicast can never leave the machine).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
# ccache keyed on paths relative to the checkout, so a fresh clone elsewhere
# still hits the cache.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pitchwright-ccache}
export CCACHE_BASEDIR=$(pwd)
export CCACHE_NOHASHDIR=1
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
exec scripts/in-netns.sh ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" "$@"
