#!/usr/bin/env bash
# Builds the game for the browser: installs what it needs (Debian packages only), builds the
# libraries for WebAssembly from Debian's source packages once (build/web-deps, reused by
# later runs), then the game with the `web` preset, and puts the static site together in
# build/web/: page, script, wasm, data, manifest, icons and service worker. Serve it with
# scripts/serve-web.sh. LATTE_WEB_OPTIMIZE=Oz builds the smaller, much slower variant (default O3);
# LATTE_WEB_PROFILE=ON keeps the functions' names in the wasm, for bench/web/profile-web.js.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

packages=(cmake ninja-build emscripten tcl dpkg-dev python3 python3-fonttools fonts-dejavu-core gcc make)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The library sources come from Debian's source packages: a deb-src entry for the release suite
# of the mirror the machine already uses.
sources=/etc/apt/sources.list.d/latte-line-src.sources
need_update=0
if [ ! -f "$sources" ]; then
  mirror=$(grep -rhoE '^(URIs:|deb) *\[?[^]]*\]? *https?://[^ ]+/debian/?' /etc/apt/sources.list.d/*.sources \
             /etc/apt/sources.list 2>/dev/null | grep -oE 'https?://[^ ]+/debian/?$' | head -n1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "build-web: adding Debian source packages from $mirror ($codename)"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | "${as_root[@]}" tee "$sources" >/dev/null
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  echo "build-web: installing ${missing[*]:-nothing new}"
  "${as_root[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

scripts/build-web-deps.sh

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
optimize=${LATTE_WEB_OPTIMIZE:-O3}
profile=${LATTE_WEB_PROFILE:-OFF}
cmake --preset web -DLATTE_WEB_OPTIMIZE="$optimize" -DLATTE_WEB_PROFILE="$profile" >/dev/null
cmake --build --preset web -j "${LATTE_WEB_JOBS:-$(nproc)}" --target latte-line

# The site: the build's files carry one version (a hash of their contents), in their URLs
# and in the service worker's cache name, so that an update replaces the cached copy whole.
out=build/web
built=build/web-build
rm -rf "$out"
mkdir -p "$out"
cp "$built"/latte-line.js "$built"/latte-line.wasm "$built"/latte-line.data "$out/"
cp web/manifest.webmanifest "$out/"
/usr/bin/python3 web/make_icons.py "$out"
version=$(cat "$out"/latte-line.* web/index.html web/sw.js web/manifest.webmanifest | sha256sum | cut -c1-12)
sed "s/@VERSION@/$version/g" web/index.html >"$out/index.html"
files='["./", "index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png"'
for f in latte-line.js latte-line.wasm latte-line.data; do files+=", \"$f?v=$version\""; done
files+="]"
sed -e "s/@VERSION@/$version/g" -e "s|@FILES@|$files|" web/sw.js >"$out/sw.js"
echo "$version" >"$out/version.txt"
echo "build-web: $out is ready (version $version, -$optimize):"
(cd "$out" && for f in *; do printf '  %-22s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"; done)
