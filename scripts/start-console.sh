#!/usr/bin/env bash
# Starts the console from the current (working) folder:
#   start-console.sh BIN_DIR
# With a display it simply runs the console. Without one it starts a virtual
# display (Xvfb), runs the console there, takes a screenshot after a few
# seconds and prints where it is; the console keeps running until Ctrl-C.
set -euo pipefail
BIN=$(cd "$1" && pwd)
PROG="$BIN/pitchwright"
if [ ! -x "$PROG" ]; then
  echo "start-console: $PROG not found; build first" >&2
  exit 1
fi
# The console loads its translation from the current folder (or, in a
# folder it cannot write to, from its own).
if [ -f "$BIN/pitchwright3_zh.qm" ]; then cp -p "$BIN/pitchwright3_zh.qm" ./pitchwright3_zh.qm 2>/dev/null || true; fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$PROG"
fi

SHOT_DELAY=${PW_SCREENSHOT_DELAY:-5}
SHOT_DIR="$(pwd)/screenshots"
if ! mkdir -p "$SHOT_DIR" 2>/dev/null || [ ! -w "$SHOT_DIR" ]; then
  SHOT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/pitchwright-screenshots.XXXXXX")
fi
SHOT="$SHOT_DIR/console-$(date +%Y%m%d-%H%M%S).png"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi

# First free display number.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
CONSOLE_PID=""
cleanup() {
  if [ -n "$CONSOLE_PID" ]; then
    # The console ends its companion programs on the way out; it needs its
    # display until then. A console that does not end is killed.
    kill "$CONSOLE_PID" 2>/dev/null || true
    ( sleep 15; kill -KILL "$CONSOLE_PID" 2>/dev/null ) &
    local watchdog=$!
    wait "$CONSOLE_PID" 2>/dev/null || true
    kill "$watchdog" 2>/dev/null || true
  fi
  kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  sleep 0.1
done
export DISPLAY=":$n"

"$PROG" &
CONSOLE_PID=$!
echo "Console running on virtual display $DISPLAY (no screen attached)."

sleep "$SHOT_DELAY"
if kill -0 "$CONSOLE_PID" 2>/dev/null; then
  if import -display "$DISPLAY" -window root "$SHOT" 2>/dev/null; then
    echo "Screenshot: $SHOT"
    echo "  View it with any image viewer, e.g. 'display $SHOT' on a desktop,"
    echo "  or copy it to your machine: scp <this-host>:$SHOT ."
  else
    echo "Could not take a screenshot (ImageMagick 'import' failed)." >&2
  fi
  echo "Press Ctrl-C to stop the console."
fi

set +e
wait "$CONSOLE_PID"
code=$?
CONSOLE_PID=""
exit "$code"
