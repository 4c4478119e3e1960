#!/usr/bin/env bash
# Runs one test program in a network namespace of its own (loopback only,
# multicast routed to loopback), so tests that bind the console's fixed ports
# can run in parallel and nothing can leave the machine.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
exec $SUDO env PW_IN_NETNS=1 unshare -n -- bash -c '
  set -e
  ip link set lo up
  ip link set lo multicast on
  ip route add 224.0.0.0/4 dev lo src 127.0.0.1
  exec "$@"' bash "$@"
