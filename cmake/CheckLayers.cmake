# Fails the build when a source breaks the layering:
#  - a layer includes only itself and the layers below it: Engine < Orvik < Game < App;
#  - inside the engine, a module includes only itself and the modules of the tiers below it
#    (engine_module_order); modules of one tier do not include one another;
#  - a third-party library is included only by the engine module that adapts it, in its
#    sources or in the private headers of its Backend/ folder, never in a public header.
# Run as: cmake -DSOURCE_DIR=<checkout> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

set(layers Engine Orvik Game App)

# The engine's modules (the folders of src/Engine), lowest tier first; "|" joins the modules of
# one tier. Runtime composes the services below it into the application; the platform window and
# the debug tools drive that application.
set(engine_module_order
  "Log"
  "Core"
  "Assets|Storage|Analytics"
  "Spline|Physics|Tween|Input|Audio|Haptics|Animation"
  "Particles"
  "Render"
  "UI"
  "Runtime"
  "Platform|Debug")
set(tier 0)
set(engine_modules "")
foreach(entry ${engine_module_order})
  string(REPLACE "|" ";" tier_modules "${entry}")
  foreach(module ${tier_modules})
    set(${module}_tier ${tier})
    list(APPEND engine_modules ${module})
  endforeach()
  math(EXPR tier "${tier} + 1")
endforeach()

# Library: include pattern (a regex on the included name) and the modules that may use it.
set(library_names Bullet SQLite spdlog SDL OpenAL ImGui)
set(Bullet_pattern "^(bullet/|btBulletDynamicsCommon\\.h|btBulletCollisionCommon\\.h|BulletCollision/|BulletDynamics/|LinearMath/)")
set(Bullet_modules Engine/Physics)
set(SQLite_pattern "^sqlite3\\.h")
set(SQLite_modules Engine/Storage)
set(spdlog_pattern "^spdlog/")
set(spdlog_modules Engine/Log)
set(SDL_pattern "^(SDL2?/|SDL[_.a-zA-Z0-9]*\\.h)")
set(SDL_modules Engine/Platform Engine/Render Engine/Input Engine/UI Engine/Haptics)
set(OpenAL_pattern "^(AL/|al\\.h|alc\\.h)")
set(OpenAL_modules Engine/Audio)
set(ImGui_pattern "^(imgui|backends/imgui)")
set(ImGui_modules Engine/Debug)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" own_layer "${source}")
  list(FIND layers "${own_layer}" own_rank)
  string(REGEX MATCH "^[^/]+/[^/]+" own_module "${source}")
  string(REGEX MATCH "^Engine/([^/]+)/" in_engine_module "${source}")
  set(own_engine_module "${CMAKE_MATCH_1}")
  if(in_engine_module AND NOT DEFINED ${own_engine_module}_tier)
    list(APPEND faults "src/${source}: Engine/${own_engine_module} is not in the engine's module order (cmake/CheckLayers.cmake)")
  endif()
  set(is_private FALSE)
  if(source MATCHES "\\.cpp$" OR source MATCHES "/Backend/")
    set(is_private TRUE)
  endif()

  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" included_layer "${included}")
    list(FIND layers "${included_layer}" included_rank)
    if(included_rank GREATER own_rank)
      list(APPEND faults "src/${source}: includes ${included}, but ${own_layer} sits below ${included_layer}")
    endif()
    if(in_engine_module AND DEFINED ${own_engine_module}_tier AND included MATCHES "^Engine/([^/]+)/")
      set(included_module "${CMAKE_MATCH_1}")
      if(NOT included_module STREQUAL own_engine_module)
        if(NOT DEFINED ${included_module}_tier)
          list(APPEND faults "src/${source}: includes ${included}, but Engine/${included_module} is not in the engine's module order")
        elseif(${included_module}_tier EQUAL ${own_engine_module}_tier)
          list(APPEND faults "src/${source}: includes ${included}, but ${own_engine_module} and ${included_module} share a tier of the engine's module order, and modules of one tier do not include one another")
        elseif(${included_module}_tier GREATER ${own_engine_module}_tier)
          list(APPEND faults "src/${source}: includes ${included}, but the engine's module order puts ${own_engine_module} below ${included_module}, and a module includes only the tiers below its own")
        endif()
      endif()
    endif()
    if(included MATCHES "^(Engine/[^/]+)/Backend/")
      string(REGEX MATCH "^Engine/[^/]+" backend_module "${included}")
      if(NOT backend_module STREQUAL own_module)
        list(APPEND faults "src/${source}: includes ${included}, a private header of ${backend_module}")
      elseif(NOT is_private)
        list(APPEND faults "src/${source}: a public header includes the private header ${included}")
      endif()
    endif()
    foreach(library ${library_names})
      if(included MATCHES "${${library}_pattern}")
        list(FIND ${library}_modules "${own_module}" allowed)
        if(allowed EQUAL -1)
          list(APPEND faults "src/${source}: includes ${included}; only ${${library}_modules} may use ${library}")
        elseif(NOT is_private)
          list(APPEND faults "src/${source}: a public header includes ${included}; keep ${library} in the module's sources or Backend/ headers")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  list(JOIN engine_module_order " < " order)
  message(FATAL_ERROR "Layering broken:\n${report}\n(engine module order, lowest first: ${order})")
endif()
