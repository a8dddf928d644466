#!/usr/bin/env bash
# Installs every Debian package that the builds, the tests and the editor's run script call.
# Run as root on Debian 12. Installs only what is missing, so a second run takes a second.
# Not as root: lists what is missing and stops (non-zero) if anything is.
set -euo pipefail

packages=(
  # native build and its tests, fuzzers and benchmarks
  cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
  libstb-dev
  # win32 build and Wine on a virtual X server with Mesa's software OpenGL
  g++-mingw-w64-i686-posix wine wine32:i386 wine64 xvfb xauth xdotool imagemagick
  libgl1-mesa-dri:i386 libosmesa6:i386 libgl1:i386 libglx-mesa0:i386
  # dos build of the patch loader and its DOSBox tests
  nasm binutils dosbox
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run 'sudo bash scripts/setup.sh' to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
apt_opts=(-o APT::Sandbox::User=root -o Dpkg::Use-Pty=0)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get "${apt_opts[@]}" update -qq
DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
