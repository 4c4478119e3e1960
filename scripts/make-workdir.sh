#!/usr/bin/env bash
# Creates (or completes) a working folder for the console:
#   make-workdir.sh WORK_DIR [BIN_DIR]
# A new folder is filled from scripts/workdir-template. Later runs add only
# template files that are new since then: the folder remembers in
# .pitchwright-templates which template files it was already given, so a file
# the operator deleted is never put back and operator data (configuration,
# scripts, recordings) is never replaced. With BIN_DIR, the compiled
# translation is refreshed in the working folder, where the console looks for
# it, and the scripts' Lua module vorpex.so in Team/, where `require "vorpex"`
# finds it from the engine's folder. A folder that cannot be written is used
# as it is.
set -euo pipefail
if [ $# -lt 1 ] || [ -z "$1" ]; then
  echo "usage: $0 WORK_DIR [BIN_DIR]" >&2
  exit 2
fi
WORK=$1
BIN=${2:-}
HERE=$(cd "$(dirname "$0")" && pwd)
TEMPLATE="$HERE/workdir-template"
MANIFEST=.pitchwright-templates

writable() {
  local probe
  probe=$(mktemp "$1/.pitchwright-write-test.XXXXXX" 2>/dev/null) || return 1
  rm -f "$probe"
}

if [ -e "$WORK" ] && [ ! -d "$WORK" ]; then
  echo "run.sh: $WORK is a file, not a folder; choose a working folder: ./run.sh OTHER_FOLDER" >&2
  exit 1
fi
if [ ! -d "$WORK" ] && ! mkdir -p "$WORK" 2>/dev/null; then
  echo "run.sh: cannot create the working folder $WORK (no permission to write there); choose another: ./run.sh OTHER_FOLDER" >&2
  exit 1
fi
if ! writable "$WORK"; then
  echo "run.sh: the working folder $WORK is not writable: the console starts with what is there and runs matches, but settings, recordings, script changes and its log are not saved there." >&2
  exit 0
fi

# Entries: template files by relative path, plus the engines' generated
# configuration scripts.
declare -A given=()
if [ -f "$WORK/$MANIFEST" ]; then
  while IFS= read -r entry; do
    [ -n "$entry" ] && given["$entry"]=1
  done < "$WORK/$MANIFEST"
fi
added=()
offer() { # offer ENTRY: true when the entry was not given to this folder yet
  [ -z "${given[$1]+x}" ] || return 1
  given["$1"]=1
  added+=("$1")
}

(cd "$TEMPLATE" && find . -type f -print0) | sort -z | {
  while IFS= read -r -d '' f; do
    f=${f#./}
    offer "$f" || continue
    if [ ! -e "$WORK/$f" ]; then
      mkdir -p "$WORK/$(dirname "$f")"
      cp -p "$TEMPLATE/$f" "$WORK/$f"
    fi
  done
  # Each engine starts from its colour's template until the operator changes it.
  for colour in yellow blue; do
    entry="Team/lua_scripts/Config_$colour.lua"
    offer "$entry" || continue
    if [ ! -e "$WORK/$entry" ] && [ -e "$WORK/Template/Config_$colour.lua" ]; then
      mkdir -p "$WORK/Team/lua_scripts"
      cp -p "$WORK/Template/Config_$colour.lua" "$WORK/$entry"
    fi
  done
  if [ ${#added[@]} -gt 0 ]; then
    printf '%s\n' "${added[@]}" >> "$WORK/$MANIFEST"
  fi
}

if [ -n "$BIN" ] && [ -f "$BIN/pitchwright3_zh.qm" ]; then
  cp -p "$BIN/pitchwright3_zh.qm" "$WORK/pitchwright3_zh.qm"
fi
if [ -n "$BIN" ] && [ -f "$BIN/vorpex.so" ]; then
  # Renamed into place: an engine that has the old module loaded keeps its copy.
  cp -p "$BIN/vorpex.so" "$WORK/Team/.vorpex.so.new" && mv -f "$WORK/Team/.vorpex.so.new" "$WORK/Team/vorpex.so"
fi
