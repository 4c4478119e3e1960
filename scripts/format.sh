#!/usr/bin/env bash
# The C++ sources follow .clang-format (Debian's clang-format 14).
#   scripts/format.sh           reformat every C++ file in place
#   scripts/format.sh --check   list the files that are not formatted; exit 1 if any
# Lua scripts, fuzz corpora and generated files are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
[ -n "$CLANG_FORMAT" ] || { echo "format: clang-format is missing (scripts/install-deps.sh installs it)" >&2; exit 3; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -v '^tests/fuzz/corpus/')
if [ "${1:-}" = --check ]; then
  bad=()
  for f in "${files[@]}"; do
    "$CLANG_FORMAT" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    for f in "${bad[@]}"; do
      echo "not formatted: $f   (fix: $CLANG_FORMAT -i $f, or scripts/format.sh for all)"
    done
    exit 1
  fi
  echo "format: ${#files[@]} files follow .clang-format"
else
  "$CLANG_FORMAT" --style=file -i "${files[@]}"
fi
