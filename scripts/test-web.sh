#!/usr/bin/env bash
# The web build's stage of the tests: builds build/web (scripts/build-web.sh), then runs the
# browser test in Debian's headless Chromium (web/test/browser-test.js): five levels won in the
# page, the saved wins kept across tabs and reloads, the game served offline by its service
# worker, the page's picture of a moment against the native --screenshot of it, a second tab
# that saves nothing, and a hidden page that runs no frames and stops its sound. The native game
# (build/release, else built here) draws the reference.
# Pictures and the saved record the test read end up in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
missing=()
dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || missing+=(chromium)
# Debian's npm, unless the machine's node already brings one.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-web: installing ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

scripts/build-web.sh

# LATTE_NATIVE_GAME names another native build to draw the reference picture with.
native=${LATTE_NATIVE_GAME:-build/release/latte-line}
if [ ! -x "$native" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target latte-line -j "$(nproc)"
fi

(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node web/test/browser-test.js "$native" build/web-test
