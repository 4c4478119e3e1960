#!/usr/bin/env bash
# Installs what is needed, checks the format, builds (warnings are errors),
# and runs every test (offscreen, inside a private network namespace so
# multicast can never leave the machine), then clang-tidy and each parser
# fuzz harness for a few seconds (with clang).
#
#   ./test.sh [CTEST-ARGS...]       normal build; clang-tidy and the fuzz
#                                   smoke run only when no ctest arguments
#                                   are given
#   ./test.sh --sanitize [ARGS...]  the whole suite built and run under
#                                   AddressSanitizer and UBSan (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")"

sanitize=0
if [ "${1:-}" = --sanitize ]; then
  sanitize=1
  shift
fi

bash scripts/install-deps.sh
source scripts/sanitize-build.sh

# ccache keyed on paths relative to the checkout, so a fresh clone elsewhere
# still hits the cache.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pitchwright-ccache}
export CCACHE_BASEDIR=$(pwd)
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen

if [ "$sanitize" = 1 ]; then
  configure_sanitize_build
  cmake --build "$SANITIZE_BUILD_DIR" --parallel "$(nproc)"
  exec scripts/in-netns.sh ctest --test-dir "$SANITIZE_BUILD_DIR" --output-on-failure --parallel "$(nproc)" "$@"
fi

# Every C++ file follows .clang-format; a file that does not is named with
# the command that fixes it.
scripts/format.sh --check

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPW_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
scripts/in-netns.sh ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" "$@"

if [ $# -eq 0 ]; then
  # clang-tidy's checks (.clang-tidy) over the console's sources; units that
  # were clean before are remembered, so only what changed is looked at.
  scripts/tidy.sh "$BUILD_DIR"
  echo "Fuzz smoke run (${PW_FUZZ_SMOKE_SECONDS:-3} s per harness):"
  scripts/fuzz.sh --seconds "${PW_FUZZ_SMOKE_SECONDS:-3}" --jobs "$(nproc)" --seed 1
fi
