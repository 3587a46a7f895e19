#!/usr/bin/env bash
# Serves the web build (build/web/, from scripts/build-web.sh) on this machine only:
# open http://127.0.0.1:PORT/ (default 8080). A browser treats 127.0.0.1 as secure, so the
# service worker and the one-tab lock work there as they do over HTTPS.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
if [ ! -f build/web/index.html ]; then
  echo "serve-web: no build/web/index.html; run scripts/build-web.sh first" >&2
  exit 1
fi
echo "serve-web: http://127.0.0.1:$port/ (Ctrl+C stops)"
exec node web/serve.js build/web "$port"
