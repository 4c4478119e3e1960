#!/usr/bin/env bash
# Runs the parser fuzz harnesses (tests/fuzz) with libFuzzer.
#
#   scripts/fuzz.sh [--seconds N] [--jobs J] [--seed S] [NAME...]
#
# Builds the harnesses in the sanitizer build folder (clang, AddressSanitizer
# and UBSan) and runs each NAME (every harness when none is given) for N
# seconds (default 300), J harnesses at a time (default 1). Each harness starts
# from its seed corpus tests/fuzz/corpus/NAME; inputs that reach new code are
# kept in build-sanitize/fuzz/NAME/corpus, a crash, hang (10 s), allocation
# over 512 MB or sanitizer report is written to build-sanitize/fuzz/NAME/ and
# fails the run. Replay one with: build-sanitize/bin/fuzz_NAME FILE
# A fixed --seed starts from the seed corpus alone and so repeats the same
# inputs (the smoke run of ./test.sh uses one: it never fails by chance).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-build.sh

seconds=300
jobs=1
seed=0 # libFuzzer picks one
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

if ! have_clang; then
  echo "fuzz.sh: clang is not installed, so there is no libFuzzer; skipping" >&2
  exit 0
fi
if [ ${#names[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do names+=("$(basename "$d")"); done
fi
for n in "${names[@]}"; do
  [ -d "tests/fuzz/corpus/$n" ] || { echo "fuzz.sh: no harness named $n" >&2; exit 2; }
done

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pitchwright-ccache}
export CCACHE_BASEDIR=$(pwd)
export CCACHE_NOHASHDIR=1
configure_sanitize_build
cmake --build "$SANITIZE_BUILD_DIR" --parallel "$(nproc)" --target $(printf 'fuzz_%s ' "${names[@]}")

# Leaks are found per input here: a harness that leaks is a finding, except
# the ones allocated under a Qt frame (tests/sanitizers/lsan.supp says why).
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp

run_one() {
  local name=$1 work="$PWD/$SANITIZE_BUILD_DIR/fuzz/$1"
  local kept="$work/corpus"
  # A seeded run keeps its inputs apart, so it neither grows nor wipes the
  # campaign corpus.
  if [ "$seed" != 0 ]; then kept="$work/seeded-corpus"; rm -rf "$kept"; fi
  mkdir -p "$kept"
  if "$SANITIZE_BUILD_DIR/bin/fuzz_$name" -max_total_time="$seconds" -seed="$seed" -timeout=10 \
       -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
       -artifact_prefix="$work/" "$kept" "$PWD/tests/fuzz/corpus/$name" >"$work/run.log" 2>&1; then
    echo "fuzz $name: $(grep -Eo '#[0-9]+' "$work/run.log" | tail -1 | tr -d '#') runs, no finding"
  else
    echo "fuzz $name: FINDING (log: $work/run.log)"
    grep -E '^==[0-9]+==ERROR|runtime error|SUMMARY|Test unit written|check failed|ALARM|out-of-memory|malloc\(' "$work/run.log" | head -8
    return 1
  fi
}
export -f run_one
export SANITIZE_BUILD_DIR seconds seed
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
