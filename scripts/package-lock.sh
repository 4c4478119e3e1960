# Waiting for the package manager's locks, sourced by install-deps.sh (and
# its test). A fresh machine often runs its own updates at first boot; an
# apt-get started then fails at once with "Could not get lock".
#
#   PW_PACKAGE_LOCKS     the lock files (default: dpkg's and apt's)
#   PW_PACKAGE_LOCK_WAIT seconds to wait at most (default 600)
#   PW_PACKAGE_LOCK_POLL seconds between checks (default 5)

PW_PACKAGE_LOCKS=${PW_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}
PW_PACKAGE_LOCK_WAIT=${PW_PACKAGE_LOCK_WAIT:-600}
PW_PACKAGE_LOCK_POLL=${PW_PACKAGE_LOCK_POLL:-5}

# Prints "FILE (process PID NAME)" for the first lock file someone holds;
# false when none is held. Read from /proc/locks, which lists flock and
# POSIX (fcntl, what apt and dpkg take) locks alike, so nothing is locked
# here and a running apt is never disturbed.
package_lock_holder() {
  local file dev ino key pid name
  for file in $PW_PACKAGE_LOCKS; do
    [ -e "$file" ] || continue
    read -r dev ino < <(stat -L -c '%d %i' "$file") || continue
    # /proc/locks names a file MAJOR:MINOR:INODE, major and minor in hex.
    key=$(printf '%02x:%02x:%d' $(( (dev >> 8) & 0xfff )) $(( (dev & 0xff) | ((dev >> 12) & 0xfff00) )) "$ino")
    pid=$(awk -v key="$key" '{ for (i = 1; i <= NF; i++) if ($i == key) { print $(i - 1); exit } }' /proc/locks)
    # Where the numbers differ (an overlay file system), lslocks finds the
    # holder by the file's path.
    if [ -z "$pid" ] && command -v lslocks >/dev/null; then
      pid=$(lslocks -n -r -o PID,PATH 2>/dev/null | awk -v f="$(readlink -f "$file")" '$2 == f { print $1; exit }')
    fi
    if [ -n "$pid" ]; then
      name=$(cat "/proc/$pid/comm" 2>/dev/null || true)
      echo "$file (process $pid${name:+ $name})"
      return 0
    fi
  done
  return 1
}

# Returns once no lock is held: says so once when it has to wait, checks
# every PW_PACKAGE_LOCK_POLL seconds, and gives up with a clear error after
# PW_PACKAGE_LOCK_WAIT seconds.
wait_for_package_lock() {
  local holder waited=0
  holder=$(package_lock_holder) || return 0
  echo "Waiting for another program to finish with the package manager: $holder holds its lock" \
       "(checking every ${PW_PACKAGE_LOCK_POLL} s, for up to ${PW_PACKAGE_LOCK_WAIT} s) ..."
  while holder=$(package_lock_holder); do
    if [ "$waited" -ge "$PW_PACKAGE_LOCK_WAIT" ]; then
      echo "error: the package manager is still busy after ${PW_PACKAGE_LOCK_WAIT} s: $holder holds its lock." \
           "Let it finish (or end it) and run this again." >&2
      return 1
    fi
    sleep "$PW_PACKAGE_LOCK_POLL"
    waited=$((waited + PW_PACKAGE_LOCK_POLL))
  done
  echo "The package manager is free; going on."
  return 0
}
