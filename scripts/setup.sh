#!/usr/bin/env bash
# Installs every Debian package that the builds, the tests and the editor's run script call.
# For Debian 12. Installs only what is missing, so a second run takes a second.
#
#   bash scripts/setup.sh          install what is missing
#   bash scripts/setup.sh --check  install nothing; list what the editor's build and run lack
#
# Only the package install needs root. As root it installs at once; as another user it runs
# the install commands alone through sudo (which asks for the password), and where there is no
# sudo it says which command to run as root and stops (non-zero). A minimal Debian has no sudo.
set -euo pipefail

# What scripts/run.sh needs to build the win32 build and start the editor under Wine.
editor_packages=(
  cmake ninja-build googletest libgtest-dev libstb-dev xdotool
  g++-mingw-w64-i686-posix wine wine32:i386 wine64
  libgl1-mesa-dri:i386 libosmesa6:i386 libgl1:i386 libglx-mesa0:i386
)
packages=(
  "${editor_packages[@]}"
  # native build and its tests, fuzzers and benchmarks
  g++ clang libclang-rt-14-dev libbenchmark-dev
  # the win32 tests on a virtual X server
  xvfb xauth imagemagick
  # the save tests that fail system calls from outside the program
  strace
  # the package for Windows users (scripts/package.sh) and its test
  zip unzip
  # dos build of the patch loader and its DOSBox tests
  nasm binutils dosbox
)

missing_of() {
  local p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || echo "$p"
  done
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ ${1:-} == --check ]]; then
  mapfile -t missing < <(missing_of "${editor_packages[@]}")
  [[ ${#missing[@]} -eq 0 ]] && exit 0
  echo "missing packages: ${missing[*]}" >&2
  exit 1
elif [[ $# -ne 0 ]]; then
  echo "usage: bash scripts/setup.sh [--check]" >&2
  exit 2
fi

mapfile -t missing < <(missing_of "${packages[@]}")
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi
echo "setup: missing packages: ${missing[*]}"

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: installing packages needs root, and there is no sudo here." >&2
    echo "setup: run this once as root, then run your command again as yourself:" >&2
    echo "    su -c 'bash $here/setup.sh'" >&2
    exit 1
  fi
  echo "setup: installing them as root through sudo (nothing else here runs as root)"
  as_root=(sudo -p "setup: password for %u (to install packages): " --)
fi

root_failed() {
  echo "setup: '$*' failed." >&2
  if [[ ${#as_root[@]} -ne 0 ]]; then
    echo "setup: if sudo refused, run this once as root: su -c 'bash $here/setup.sh'" >&2
  fi
  exit 1
}

apt_opts=(-o APT::Sandbox::User=root -o Dpkg::Use-Pty=0)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386 || root_failed dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get "${apt_opts[@]}" update -qq || root_failed apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}" \
  || root_failed apt-get install
echo "setup: done"
