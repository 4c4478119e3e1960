#!/usr/bin/env bash
# Creates (or completes) a working folder for the console:
#   make-workdir.sh WORK_DIR [BIN_DIR]
# Copies every file of scripts/workdir-template that is not there yet, so
# operator data (configuration, scripts, recordings) is never replaced. With
# BIN_DIR, the compiled translation is refreshed in the working folder, where
# the console looks for it, and the scripts' Lua module vorpex.so in Team/,
# where `require "vorpex"` finds it from the engine's folder.
set -euo pipefail
if [ $# -lt 1 ] || [ -z "$1" ]; then
  echo "usage: $0 WORK_DIR [BIN_DIR]" >&2
  exit 2
fi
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
# Each engine starts from its colour's template until the operator changes it.
for colour in yellow blue; do
  if [ ! -e "$WORK/Team/lua_scripts/Config_$colour.lua" ]; then
    cp -p "$WORK/Template/Config_$colour.lua" "$WORK/Team/lua_scripts/Config_$colour.lua"
  fi
done
if [ -n "$BIN" ] && [ -f "$BIN/pitchwright3_zh.qm" ]; then
  cp -p "$BIN/pitchwright3_zh.qm" "$WORK/pitchwright3_zh.qm"
fi
if [ -n "$BIN" ] && [ -f "$BIN/vorpex.so" ]; then
  # Renamed into place: an engine that has the old module loaded keeps its copy.
  cp -p "$BIN/vorpex.so" "$WORK/Team/.vorpex.so.new" && mv -f "$WORK/Team/.vorpex.so.new" "$WORK/Team/vorpex.so"
fi
