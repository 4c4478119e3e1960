#!/usr/bin/env bash
# Creates (or completes) a working folder for the console: copies every file of
# scripts/workdir-template that is not there yet, so operator data is never replaced.
set -euo pipefail
WORK=$1
BIN=${2:-}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$WORK"
(cd "$HERE/workdir-template" && find . -type f -print0) | while IFS= read -r -d '' f; do
  if [ ! -e "$WORK/$f" ]; then
    mkdir -p "$WORK/$(dirname "$f")"
    cp -p "$HERE/workdir-template/$f" "$WORK/$f"
  fi
done
