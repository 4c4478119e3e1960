#!/usr/bin/env bash
# Runs a command inside a private network namespace (see netns-run.sh),
# unless it already runs in one.
set -euo pipefail
if [ "${PW_IN_NETNS:-}" = 1 ]; then exec "$@"; fi
exec "$(dirname "$0")/netns-run.sh" "$@"
