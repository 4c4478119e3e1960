#!/usr/bin/env bash
# clang-tidy (Debian's, version 14) over the console's own sources with the
# checks of .clang-tidy, from the build's compile_commands.json:
#   scripts/tidy.sh [BUILD_DIR]      exit 1 on any finding, listing each
# A translation unit that was clean is remembered by a hash of its
# preprocessed text, its flags and the check list (in $PW_TIDY_CACHE, default
# ~/.cache/pitchwright-tidy), so a second run only looks at what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${1:-build}
CLANG_TIDY=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
[ -n "$CLANG_TIDY" ] || { echo "tidy: clang-tidy is missing (scripts/install-deps.sh installs it)" >&2; exit 3; }
[ -f "$BUILD_DIR/compile_commands.json" ] || { echo "tidy: $BUILD_DIR/compile_commands.json is missing: configure the build first" >&2; exit 3; }
CACHE=${PW_TIDY_CACHE:-$HOME/.cache/pitchwright-tidy}
mkdir -p "$CACHE"
JOBS=${PW_TIDY_JOBS:-$(nproc)}

# One line per translation unit: file, folder, preprocessing command.
python3 - "$BUILD_DIR/compile_commands.json" "$ROOT" > "$CACHE/units.txt" <<'PY'
import json, os, sys
db, root = sys.argv[1], sys.argv[2]
for e in json.load(open(db)):
    f = os.path.normpath(os.path.join(e["directory"], e["file"]))
    rel = os.path.relpath(f, root)
    # Our own code: not generated files, tests or the fuzz harnesses.
    if not rel.startswith(("src/", "tools/")) or "autogen" in rel:
        continue
    # The same compile, preprocessing only: its output decides whether the
    # unit changed.
    args, out, skip = e["command"].split(), [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.endswith("ccache"):
            continue
        out.append(a)
    print(rel + "\t" + e["directory"] + "\t" + " ".join(out + ["-E", "-P"]))
PY

checks_hash=$( (cat .clang-tidy; "$CLANG_TIDY" --version) | sha256sum | cut -c1-16)
export ROOT BUILD_DIR CLANG_TIDY CACHE checks_hash
check_one() {
  IFS=$'\t' read -r rel dir cmd <<<"$1"
  # The preprocessed text decides whether the unit changed.
  # The checkout's own path (in __FILE__) is left out, so a clone elsewhere
  # finds the same units clean.
  pre=$(cd "$dir" && eval "$cmd" 2>/dev/null | sed "s#$ROOT#@ROOT@#g" | sha256sum | cut -c1-32)
  key="$CACHE/$checks_hash-$(printf '%s' "$rel $pre" | sha256sum | cut -c1-32)"
  [ -e "$key" ] && return 0
  # Headers are reached through the build's include fence; name them by
  # their place in src/. Generated files are not ours to fix.
  out=$("$CLANG_TIDY" -p "$BUILD_DIR" --quiet "$ROOT/$rel" 2>/dev/null \
        | sed -E "s#^$ROOT/[^ :]*/include-fence/[^/]+/#$ROOT/src/#" \
        | grep -E "^$ROOT/(src|tools)/.*(warning|error):" || true)
  if [ -z "$out" ]; then
    touch "$key"
  else
    printf '%s\n' "$out"
    return 1
  fi
}
export -f check_one
if cut -f1- "$CACHE/units.txt" | tr '\n' '\0' | xargs -0 -n1 -P "$JOBS" bash -c 'check_one "$0"' > "$CACHE/findings.txt"; then
  echo "tidy: $(wc -l < "$CACHE/units.txt") translation units, no finding"
else
  sort -u "$CACHE/findings.txt" | sed "s#^$ROOT/##"
  echo "tidy: $(sort -u "$CACHE/findings.txt" | wc -l) finding(s); fix them, or silence one at its line with // NOLINT(check-name): reason" >&2
  exit 1
fi
