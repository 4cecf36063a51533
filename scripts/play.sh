#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/src/apps/holdem ]; then
  exec build/release/src/apps/holdem "$@"
fi
# Until the desktop window lands, show what the rules engine rules on a sample showdown.
echo "The desktop window is not built yet; here is the hand evaluator on a sample showdown:"
exec build/release/src/apps/holdem-eval AS KD 10H 10C 2S 7D 7H
