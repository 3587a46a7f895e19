#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages, as static
# libraries under build/web-deps/prefix. Each library is built once: a stamp records the
# recipe it was built with, so a second run reuses it and a changed recipe rebuilds it.
# Nothing is downloaded but Debian's source packages (apt-get source); emscripten's own
# ports are never used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/web-deps
src=$deps/src
work=$deps/build
prefix=$deps/prefix
mkdir -p "$src" "$work" "$prefix/include" "$prefix/lib"
jobs=${LATTE_WEB_JOBS:-$(nproc)}

# Emscripten 3.1.6's helpers need these under the machine's node.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_NODE_JS_OPTIONS="--no-experimental-fetch"
# The libraries are optimised once, whatever the game's own level is.
cflags="-O2"

log() { echo "build-web-deps: $*" >&2; }

# fetch PACKAGE DIR_GLOB: unpacks a Debian source package into $src once.
fetch() {
  local package=$1 pattern=$2
  if ! compgen -G "$src/$pattern" >/dev/null; then
    log "fetching the source of $package"
    (cd "$src" && apt-get source -qq "$package" >/dev/null)
  fi
  compgen -G "$src/$pattern" | head -n1
}

# done_before NAME RECIPE: true when NAME was built with this recipe.
done_before() { [ -f "$prefix/.$1.stamp" ] && [ "$(cat "$prefix/.$1.stamp")" = "$2" ]; }
mark_done() { echo "$2" >"$prefix/.$1.stamp"; }

build_zlib() {
  local recipe="zlib configure static $cflags"
  done_before zlib "$recipe" && return
  local dir
  dir=$(fetch zlib 'zlib-1.*')
  log "zlib"
  rm -rf "$work/zlib" && cp -r "$dir" "$work/zlib"
  (cd "$work/zlib" && CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)
  mark_done zlib "$recipe"
}

build_libpng() {
  local recipe="libpng cmake static nohw $cflags"
  done_before libpng "$recipe" && return
  local dir
  dir=$(fetch libpng1.6 'libpng1.6-1.*')
  log "libpng"
  rm -rf "$work/libpng"
  emcmake cmake -S "$dir" -B "$work/libpng" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >/dev/null
  cmake --build "$work/libpng" -j"$jobs" --target png_static >/dev/null
  cmake --install "$work/libpng" >/dev/null 2>&1 || true
  cp "$work/libpng"/libpng16.a "$prefix/lib/libpng16.a"
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  cp "$dir"/png.h "$dir"/pngconf.h "$work/libpng"/pnglibconf.h "$prefix/include/"
  mark_done libpng "$recipe"
}

build_freetype() {
  local recipe="freetype cmake static zlib-only $cflags"
  done_before freetype "$recipe" && return
  local dir
  dir=$(fetch freetype 'freetype-2.*')
  log "freetype"
  rm -rf "$work/freetype"
  # The shared zlib: FreeType's own copy would clash with it at link time.
  emcmake cmake -S "$dir" -B "$work/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_HarfBuzz=ON -DCMAKE_DISABLE_FIND_PACKAGE_BrotliDec=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_BZip2=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON >/dev/null
  cmake --build "$work/freetype" -j"$jobs" >/dev/null
  cmake --install "$work/freetype" >/dev/null
  mark_done freetype "$recipe"
}

# SDL2 is compiled straight from its sources with the configuration it ships for emscripten
# (include/SDL_config_emscripten.h): its CMake configure runs hundreds of checks, each a
# slow emcc start, for answers that file already gives.
build_sdl2() {
  local recipe="sdl2 direct emscripten-config $cflags"
  done_before sdl2 "$recipe" && return
  local dir
  dir=$(fetch libsdl2 'libsdl2-2.*')
  log "SDL2"
  rm -rf "$work/sdl2" && mkdir -p "$work/sdl2"
  local folders=(. atomic audio audio/dummy audio/disk audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual
    loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten render
    render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer
    timer/unix video video/dummy video/emscripten video/yuv2rgb)
  local sources=()
  for folder in "${folders[@]}"; do
    for file in "$dir/src/$folder"/*.c; do
      [ -f "$file" ] && sources+=("${file#"$dir"/src/}")
    done
  done
  printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
    'mkdir -p "$(dirname "$0/$1")" && emcc '"$cflags"' -w -c "$2/src/$1" -o "$0/$1.o" -I"$2/include"' \
    "$work/sdl2" {} "$dir"
  rm -f "$prefix/lib/libSDL2.a"
  (cd "$work/sdl2" && find . -name '*.o' | sort | xargs emar rcs "$prefix/lib/libSDL2.a")
  mkdir -p "$prefix/include/SDL2"
  cp "$dir"/include/*.h "$prefix/include/SDL2/"
  mark_done sdl2 "$recipe"
}

# SDL2_ttf and SDL2_image are a few C files each; compiled straight, with only what we use.
build_sdl2_ttf() {
  local recipe="sdl2_ttf direct freetype-only $cflags"
  done_before sdl2_ttf "$recipe" && return
  local dir
  dir=$(fetch libsdl2-ttf 'libsdl2-ttf-2.*')
  log "SDL2_ttf"
  rm -rf "$work/sdl2_ttf" && mkdir -p "$work/sdl2_ttf"
  emcc $cflags -c "$dir/SDL_ttf.c" -o "$work/sdl2_ttf/SDL_ttf.o" -I"$prefix/include/SDL2" \
    -I"$prefix/include/freetype2" -DTTF_USE_HARFBUZZ=0
  emar rcs "$prefix/lib/libSDL2_ttf.a" "$work/sdl2_ttf/SDL_ttf.o"
  cp "$dir/SDL_ttf.h" "$prefix/include/SDL2/"
  mark_done sdl2_ttf "$recipe"
}

build_sdl2_image() {
  # IMG_Init (which saving a PNG calls) names every format's init: the other formats' files,
  # built without their LOAD_ macro, give only the stubs that say the format is not supported.
  local recipe="sdl2_image direct png-only with-stubs $cflags"
  done_before sdl2_image "$recipe" && return
  local dir
  dir=$(fetch libsdl2-image 'libsdl2-image-2.*')
  log "SDL2_image"
  rm -rf "$work/sdl2_image" && mkdir -p "$work/sdl2_image"
  local objects=()
  for file in IMG.c IMG_png.c IMG_avif.c IMG_jpg.c IMG_jxl.c IMG_tif.c IMG_webp.c; do
    emcc $cflags -c "$dir/$file" -o "$work/sdl2_image/${file%.c}.o" -I"$prefix/include/SDL2" \
      -I"$prefix/include" -DLOAD_PNG -DSDL_IMAGE_USE_COMMON_BACKEND
    objects+=("$work/sdl2_image/${file%.c}.o")
  done
  emar rcs "$prefix/lib/libSDL2_image.a" "${objects[@]}"
  cp "$dir/SDL_image.h" "$prefix/include/SDL2/"
  mark_done sdl2_image "$recipe"
}

build_bullet() {
  local recipe="bullet cmake core-libs $cflags"
  done_before bullet "$recipe" && return
  local dir
  dir=$(fetch bullet 'bullet-3.*')
  log "Bullet"
  rm -rf "$work/bullet"
  emcmake cmake -S "$dir" -B "$work/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DUSE_GLUT=OFF >/dev/null
  cmake --build "$work/bullet" -j"$jobs" --target LinearMath BulletCollision BulletDynamics >/dev/null
  for lib in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$work/bullet/src" -name "lib$lib.a" | head -n1)" "$prefix/lib/"
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  mark_done bullet "$recipe"
}

build_sqlite() {
  local recipe="sqlite amalgamation threadsafe0 $cflags"
  done_before sqlite "$recipe" && return
  local dir
  dir=$(fetch sqlite3 'sqlite3-3.*')
  log "SQLite"
  rm -rf "$work/sqlite" && mkdir -p "$work/sqlite"
  # The amalgamation is generated on the host (needs tclsh), then compiled for the web.
  (cd "$work/sqlite" && "$dir/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
  emcc $cflags -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$prefix/include/"
  mark_done sqlite "$recipe"
}

build_imgui() {
  local recipe="imgui core $cflags"
  done_before imgui "$recipe" && return
  local dir
  dir=$(fetch imgui 'imgui-1.*')
  log "Dear ImGui"
  rm -rf "$work/imgui" && mkdir -p "$work/imgui" "$prefix/include/imgui"
  local objects=()
  for file in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ $cflags -c "$dir/$file.cpp" -o "$work/imgui/$file.o" -I"$dir"
    objects+=("$work/imgui/$file.o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h "$prefix/include/imgui/"
  mark_done imgui "$recipe"
}

# Header-only libraries come from the machine's Debian -dev packages.
copy_headers() {
  local recipe="headers nlohmann glm fmt spdlog CLI"
  done_before headers "$recipe" && return
  log "header-only libraries"
  for dir in nlohmann glm fmt spdlog CLI; do
    rm -rf "${prefix:?}/include/$dir"
    cp -rL "/usr/include/$dir" "$prefix/include/$dir"
  done
  mark_done headers "$recipe"
}

build_zlib
build_libpng
build_freetype
build_sdl2
build_sdl2_ttf
build_sdl2_image
build_bullet
build_sqlite
build_imgui
copy_headers
log "all libraries are in $prefix"
