#!/usr/bin/env bash
# Installs what is missing, builds the game and its tools (Release) and starts the game in a window.
# Arguments go to the game, e.g. scripts/play.sh --country JP
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target holdem holdem-sim holdem-eval
exec build/release/src/apps/holdem "$@"
