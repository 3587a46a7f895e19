#!/usr/bin/env bash
# Installs the dependencies, then builds and runs the whole test suite three times:
# a warnings-as-errors debug build, a release build (no development checks) and an
# address/undefined sanitizer build; then the web build and its browser test
# (scripts/test-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in debug release asan; do
  echo "== $preset =="
  cmake --preset "$preset" -DLATTE_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== web =="
scripts/test-web.sh
