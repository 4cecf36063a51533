#!/usr/bin/env bash
# Builds the embedded game (libholdem_jni.so) and the Java desktop host, then starts the host
# in a window. Installs what is missing, including a JDK with AWT (openjdk-17-jdk).
# Arguments go to the host: --data-dir DIR, --country JP|US, --seed N, --size WxH, --tour DIR
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! dpkg-query -W -f='${Status}' openjdk-17-jdk 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: openjdk-17-jdk (the window needs AWT)"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends openjdk-17-jdk
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target holdem_jni
classes=build/release/java-desktop
rm -rf "$classes"
javac --release 17 -d "$classes" java/src/com/corvalen/holdem/*.java java/desktop/com/corvalen/holdem/*.java \
  java/desktop/com/corvalen/holdem/desktop/*.java
exec java -Djava.library.path=build/release -cp "$classes" com.corvalen.holdem.desktop.DesktopHost "$@"
