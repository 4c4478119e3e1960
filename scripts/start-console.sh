#!/usr/bin/env bash
# Starts the console from the current folder; under Xvfb when there is no display.
set -euo pipefail
BIN=$1
if [ -n "${DISPLAY:-}" ]; then
  exec "$BIN/pitchwright"
fi
exec xvfb-run -a -s "-screen 0 1600x900x24" "$BIN/pitchwright"
