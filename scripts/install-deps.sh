#!/usr/bin/env bash
# Installs what building, playing and testing need, from Debian 12's archive.
# Does nothing when everything is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libfmt-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core fonts-vlgothic
  xvfb xauth openjdk-17-jdk-headless clang libclang-rt-14-dev valgrind
  emscripten nodejs chromium dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node's own packages bring npm with them; Debian's npm is for Debian's node.
command -v npm >/dev/null || missing+=(npm)
# scripts/web.sh builds SDL2 and the font libraries for the browser from Debian's sources.
sources=/etc/apt/sources.list.d/holdem-debian-src.sources
need_sources=false
grep -rqsE "^deb-src|^Types:.*deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/ || need_sources=true
if [ ${#missing[@]} -eq 0 ] && ! $need_sources; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if $need_sources; then
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $sudo tee "$sources" >/dev/null
fi
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
