#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it in a window.
# Arguments go to the game, e.g. scripts/play.sh --country JP
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target holdem
exec build/release/src/apps/holdem "$@"
