# The game as a web page's script: latte-line.js, latte-line.wasm and latte-line.data (the
# content, and the fonts cut to the characters the game shows). scripts/build-web.sh puts
# them together with the page, its manifest, icons and service worker into build/web/.
set(web_dir ${CMAKE_SOURCE_DIR}/web)
set(web_fonts ${CMAKE_BINARY_DIR}/fonts)
set(system_fonts /usr/share/fonts/truetype/dejavu)
add_custom_command(
  OUTPUT ${web_fonts}/DejaVuSans.ttf ${web_fonts}/DejaVuSans-Bold.ttf
  COMMAND /usr/bin/python3 ${web_dir}/subset_fonts.py --out ${web_fonts} --text-from ${CMAKE_SOURCE_DIR}/assets
          --text-from ${CMAKE_SOURCE_DIR}/src ${system_fonts}/DejaVuSans.ttf ${system_fonts}/DejaVuSans-Bold.ttf
  DEPENDS ${web_dir}/subset_fonts.py
  COMMENT "Cutting the fonts to the characters the game shows"
  VERBATIM)
add_custom_target(latte_web_fonts DEPENDS ${web_fonts}/DejaVuSans.ttf ${web_fonts}/DejaVuSans-Bold.ttf)
add_dependencies(latte-line latte_web_fonts)

set_target_properties(latte-line PROPERTIES SUFFIX ".js")
target_link_options(latte-line PRIVATE
  -fexceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0
  -sMIN_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=FS
  -lopenal
  -lidbfs.js
  --pre-js ${web_dir}/pre.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${web_fonts}@${system_fonts}")
set_property(TARGET latte-line APPEND PROPERTY LINK_DEPENDS ${web_dir}/pre.js ${web_fonts}/DejaVuSans.ttf)
