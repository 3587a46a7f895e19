#!/usr/bin/env bash
# Installs the dependencies, then builds and runs the whole test suite three times, warnings as
# errors: a debug build, a release build (no development checks) and the fuzz build (clang 16
# with address/undefined sanitizers), which then runs each fuzz target for a minute so that a
# new crash fails the run. (The GCC `asan` preset stays for developers.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in debug release fuzz; do
  echo "== $preset =="
  cmake --preset "$preset" -DLATTE_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
scripts/run-fuzzers.sh 60
