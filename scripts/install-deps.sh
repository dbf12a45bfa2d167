#!/usr/bin/env bash
# Installs the system packages the build needs, only those that are missing. Shared by the
# README's commands and by CI.
set -euo pipefail
packages=(cmake g++ make libgtest-dev zlib1g-dev libx11-dev libcairo2-dev
          libfontconfig1-dev fonts-dejavu-core clang libclang-rt-14-dev xvfb xauth xdotool x11-apps netpbm
          g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 wine64)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# wine runs the 32-bit installer engine in its tests: its 32-bit half needs the i386 architecture.
if [[ " ${missing[*]} " == *" wine32:i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
