#!/usr/bin/env bash
# Installs what is needed, builds (Release) and starts the console in a ready
# working folder: ./run.sh [WORK_DIR]   (default demo/, created on first run).
# Without a display the console runs on a virtual one and a screenshot is taken.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
WORK=${1:-demo}

bash scripts/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pitchwright-ccache}
export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=1
echo "Building (Release) in build-release/ ..."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)"

bash scripts/make-workdir.sh "$WORK" "$ROOT/build-release/bin"
cd "$WORK"
echo "Working folder: $(pwd)"
exec bash "$ROOT/scripts/start-console.sh" "$ROOT/build-release/bin"
