#!/usr/bin/env bash
# Installs the dependencies, then builds and runs the whole test suite twice, warnings as
# errors: a release build (GCC, no development checks) and the sanitizer build (clang 16 with
# address/undefined sanitizers and the development checks), which then runs each fuzz target
# for a minute so that a new crash fails the run; then the web build and its browser test
# (scripts/test-web.sh). The GCC `debug` and `asan` presets stay for developers: CI machines
# may have two cores, and a third full native build would not fit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in release fuzz; do
  echo "== $preset =="
  cmake --preset "$preset" -DLATTE_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
scripts/run-fuzzers.sh 60
echo "== web =="
scripts/test-web.sh
