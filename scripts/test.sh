#!/usr/bin/env bash
# Installs what is missing, builds Release, ASan+UBSan, the fuzzers and the browser page, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
status=0
echo "=== layers: no folder includes one above it"
cmake -DSOURCE_DIR=. -P cmake/check_layers.cmake
# fuzz: the libFuzzer targets (clang), run briefly as ctest tests labelled soak.
for preset in release asan fuzz; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
for preset in fuzz release asan; do
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$jobs" || status=1
done
# The page: its libraries are built once into ~/.cache/holdem-web; the test needs the
# release build's desktop game for its screenshots.
echo "=== web: build, then the page in headless Chromium"
scripts/web.sh --test || status=1
exit $status
