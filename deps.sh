#!/usr/bin/env bash
# Installs the Debian packages the station needs to build, run and test (the web page's
# too), or only the packages named as arguments. Safe to run again: it installs only what
# is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libgtest-dev
  libbenchmark-dev hershey-fonts-data console-setup-linux clang clang-format libclang-rt-14-dev
  python3 python3-astropy fitsverify libcfitsio-bin hyperfine strace xvfb xauth xdotool
  x11-xkb-utils xkb-data imagemagick gnuplot-nox emscripten chromium chromium-sandbox)
# chromium-sandbox lets Chromium run as an ordinary user where user namespaces are
# blocked (a container, a chroot). Node.js and npm from elsewhere (a newer Node.js brings
# its own npm) are kept.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
if [ $# -gt 0 ]; then packages=("$@"); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
