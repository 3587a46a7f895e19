#!/usr/bin/env bash
# Installs the dependencies, builds the release game and starts it.
# Extra arguments go to the game (try --headless --frames 300).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target latte-line -j "$(nproc)"
exec build/release/latte-line "$@"
