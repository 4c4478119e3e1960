#!/usr/bin/env bash
# Runs a command inside a private network namespace with only loopback, and
# routes the multicast range to loopback so nothing can leave the machine.
set -euo pipefail
if [ "${PW_IN_NETNS:-}" = 1 ]; then exec "$@"; fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
exec $SUDO env PW_IN_NETNS=1 unshare -n -- bash -c '
  set -e
  ip link set lo up
  ip link set lo multicast on
  ip route add 224.0.0.0/4 dev lo src 127.0.0.1
  exec "$@"' bash "$@"
