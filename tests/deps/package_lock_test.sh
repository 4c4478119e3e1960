#!/usr/bin/env bash
# scripts/package-lock.sh: install-deps.sh waits while another program holds
# the package manager's lock, says so once, and gives up with an error after
# its time. Locks are taken on files of this test's own folder; nothing is
# installed and the system's package locks are not touched.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
holders=()
cleanup() {
  for p in "${holders[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

export PW_PACKAGE_LOCKS="$WORK/lock-frontend $WORK/lock"
export PW_PACKAGE_LOCK_POLL=1
source "$ROOT/scripts/package-lock.sh"
touch "$WORK/lock-frontend" "$WORK/lock"

passed=0 failed=0
check() { # NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2; fi
}

# Holds FILE for SECONDS the way dpkg and apt do (an fcntl write lock), or
# with flock(1); the holder's pid is in $holder once the lock is taken.
hold() { # posix|flock FILE SECONDS
  if [ "$1" = posix ]; then
    perl -MFcntl -e 'open(my $f, "+<", $ARGV[0]) or die;
      # struct flock on x86-64 and aarch64: type, whence, start, len, pid
      my $lock = pack("s s x4 q q l x4", F_WRLCK, 0, 0, 0, 0);
      fcntl($f, F_SETLKW, $lock) or die "lock: $!";
      print "locked\n"; STDOUT->flush; sleep $ARGV[1];' "$2" "$3" >"$WORK/held" &
  else
    flock "$2" sh -c 'echo locked; sleep "$0"' "$3" >"$WORK/held" &
  fi
  holder=$!
  holders+=("$holder")
  for _ in $(seq 50); do grep -q locked "$WORK/held" 2>/dev/null && return 0; sleep 0.1; done
  echo "could not take the lock on $2" >&2
  return 1
}

# Nothing held: no wait, no message.
out=$(PW_PACKAGE_LOCK_WAIT=5 wait_for_package_lock 2>&1); rc=$?
check "free: returns at once" [ "$rc" = 0 ]
check "free: says nothing" [ -z "$out" ]
rm -f "$WORK/lock"
check "a lock file that is not there is free" wait_for_package_lock

for kind in posix flock; do
  touch "$WORK/lock"
  # Held for 3 s: one message, then on once it is free.
  hold "$kind" "$WORK/lock" 3 || { failed=$((failed + 1)); continue; }
  check "$kind: the holder is named" bash -c "[[ '$(package_lock_holder)' == '$WORK/lock (process $holder '* ]]"
  start=$SECONDS
  out=$(PW_PACKAGE_LOCK_WAIT=30 wait_for_package_lock 2>&1); rc=$?
  check "$kind: waits, then goes on" [ "$rc" = 0 ]
  check "$kind: waited for the holder" [ $((SECONDS - start)) -ge 2 ]
  check "$kind: says so once" [ "$(grep -c '^Waiting for another program' <<<"$out")" = 1 ]
  check "$kind: names the file" grep -q "$WORK/lock (process $holder" <<<"$out"
  check "$kind: says it goes on" grep -q '^The package manager is free; going on.$' <<<"$out"
  wait "$holder" 2>/dev/null

  # Held past the limit: a clear error, not an endless wait.
  hold "$kind" "$WORK/lock-frontend" 30 || { failed=$((failed + 1)); continue; }
  start=$SECONDS
  err=$(PW_PACKAGE_LOCK_WAIT=2 wait_for_package_lock 2>&1 >/dev/null); rc=$?
  check "$kind: gives up" [ "$rc" = 1 ]
  check "$kind: gives up in time" [ $((SECONDS - start)) -le 6 ]
  check "$kind: says why" grep -q "^error: the package manager is still busy after 2 s: $WORK/lock-frontend" <<<"$err"
  kill "$holder"; wait "$holder" 2>/dev/null
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
