#!/usr/bin/env bash
# Installs the Debian packages the console, its tests and its tools need.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

# xdotool drives the console on a virtual display for screenshots by hand.
# clang-format and clang-tidy keep the sources' format and catch faults
# (scripts/format.sh, scripts/tidy.sh).
# clang and its runtime libraries build the fuzz harnesses with libFuzzer and
# the sanitizer build (./test.sh --sanitize).
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5serialport5-dev libqt5svg5-dev
  libprotobuf-dev protobuf-compiler zlib1g-dev
  liblua5.1-0-dev lua5.1 libtolua++5.1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils imagemagick xdotool fonts-dejavu-core fonts-wqy-microhei
  socat iproute2 util-linux procps
  clang libclang-rt-14-dev
  clang-format clang-tidy
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Another program (a first boot's own updates) may hold the package
# manager: wait for it instead of failing at once.
source "$(dirname "${BASH_SOURCE[0]}")/package-lock.sh"
wait_for_package_lock
# apt itself waits a little too, for a lock taken between the check and the call.
APT=(apt-get -o DPkg::Lock::Timeout=60)

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}"; then
  wait_for_package_lock
  $SUDO "${APT[@]}" update
  wait_for_package_lock
  $SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
fi
