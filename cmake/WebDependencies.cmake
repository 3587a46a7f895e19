# The game's libraries in a WebAssembly build: static libraries built from Debian's source
# packages by scripts/build-web-deps.sh into LATTE_WEB_DEPS, offered under the same target
# names the desktop build finds on the system.
set(LATTE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Prefix of the web build's libraries")
if(NOT EXISTS "${LATTE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${LATTE_WEB_DEPS}: run scripts/build-web-deps.sh first")
endif()

function(latte_web_library target)
  cmake_parse_arguments(arg "" "" "LIBRARIES;INCLUDES;DEFINITIONS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libraries "")
  foreach(library ${arg_LIBRARIES})
    if(library MATCHES "^-")
      list(APPEND libraries "${library}")
    else()
      list(APPEND libraries "${LATTE_WEB_DEPS}/lib/lib${library}.a")
    endif()
  endforeach()
  set(includes "${LATTE_WEB_DEPS}/include")
  foreach(include ${arg_INCLUDES})
    list(APPEND includes "${LATTE_WEB_DEPS}/include/${include}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libraries}"
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINITIONS}"
    INTERFACE_COMPILE_OPTIONS "${arg_OPTIONS}")
endfunction()

latte_web_library(SDL2::SDL2 LIBRARIES SDL2 INCLUDES SDL2)
latte_web_library(SDL2_ttf::SDL2_ttf LIBRARIES SDL2_ttf freetype z INCLUDES SDL2)
latte_web_library(SDL2_image::SDL2_image LIBRARIES SDL2_image png16 z INCLUDES SDL2)
latte_web_library(SQLite::SQLite3 LIBRARIES sqlite3)
latte_web_library(PkgConfig::BULLET LIBRARIES BulletDynamics BulletCollision LinearMath INCLUDES bullet)
latte_web_library(PkgConfig::IMGUI LIBRARIES imgui INCLUDES imgui)
# OpenAL is emscripten's own, on Web Audio.
latte_web_library(PkgConfig::OPENAL LIBRARIES -lopenal)
latte_web_library(nlohmann_json::nlohmann_json)
latte_web_library(glm::glm)
latte_web_library(fmt::fmt DEFINITIONS FMT_HEADER_ONLY=1)
latte_web_library(spdlog::spdlog DEFINITIONS FMT_HEADER_ONLY=1)
latte_web_library(CLI11::CLI11)
# No threads in the web build: the game runs on the page's one thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The game's C++ throws and catches: exceptions on, for every object of ours.
add_compile_options(-fexceptions)
# -O3 by measurement (bench/web): a frame of the busiest level takes a sixth of the
# script time of -Oz, for 0.15 MB more gzipped.
set(LATTE_WEB_OPTIMIZE "O3" CACHE STRING "Optimisation level of the web build: O3 or Oz")
set(CMAKE_CXX_FLAGS_RELEASE "-${LATTE_WEB_OPTIMIZE} -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-${LATTE_WEB_OPTIMIZE}")
# The functions' names kept in the wasm (1.5 MB more), for a profiler's report of where script time goes.
option(LATTE_WEB_PROFILE "Keep function names in the web build, for profiling" OFF)
if(LATTE_WEB_PROFILE)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " --profiling-funcs")
endif()
