# The page around the linked game (included from app/CMakeLists.txt for the browser build):
# the assets and the fonts cut down to the characters the game can show (tools/web/pack_data.py),
# packed into quillmaze.data at the paths the desktop reads them from, and the page's own files, its
# service worker's file list and the compressed copies (tools/web/pack_page.py), made by the
# target quillmaze_page.

include(${PROJECT_SOURCE_DIR}/web/font_python.cmake)
if(NOT QM_FONT_PYTHON)
  message(FATAL_ERROR "pyftsubset not found: the browser build needs Debian's fonttools "
                      "(scripts/setup-deps.sh installs it)")
endif()

set(qm_font_src /usr/share/fonts/truetype)
set(qm_data ${CMAKE_BINARY_DIR}/data)
set(qm_cut_fonts ${qm_data}/fonts/NotoColorEmoji.ttf ${qm_data}/fonts/DejaVuSans.ttf
                 ${qm_data}/fonts/DejaVuSans-Bold.ttf)
set(qm_text_globs)
foreach(dir assets core engine menus tips puzzles physical ads app platform backends)
  list(APPEND qm_text_globs ${PROJECT_SOURCE_DIR}/${dir}/*.json ${PROJECT_SOURCE_DIR}/${dir}/*.cpp
                            ${PROJECT_SOURCE_DIR}/${dir}/*.h)
endforeach()
file(GLOB_RECURSE qm_text_files CONFIGURE_DEPENDS ${qm_text_globs})
file(GLOB_RECURSE qm_asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${qm_cut_fonts} ${qm_data}/assets.stamp
  COMMAND ${QM_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/pack_data.py ${qm_data}
          ${qm_font_src}/noto/NotoColorEmoji.ttf ${qm_font_src}/dejavu/DejaVuSans.ttf
          ${qm_font_src}/dejavu/DejaVuSans-Bold.ttf ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${qm_data}/assets.stamp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/pack_data.py ${qm_text_files} ${qm_asset_files}
  COMMENT "Packing the assets, the fonts cut to the characters the game shows"
  VERBATIM)
add_custom_target(qm_web_data DEPENDS ${qm_cut_fonts} ${qm_data}/assets.stamp)
add_dependencies(quillmaze qm_web_data)

set_property(TARGET quillmaze APPEND PROPERTY LINK_DEPENDS ${qm_cut_fonts} ${qm_data}/assets.stamp)
# SHELL: keeps CMake from merging the repeated --preload-file options into one.
target_link_options(quillmaze PRIVATE
  "SHELL:--preload-file ${qm_data}/assets@/assets"
  "SHELL:--preload-file ${qm_data}/fonts/DejaVuSans.ttf@${qm_font_src}/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${qm_data}/fonts/DejaVuSans-Bold.ttf@${qm_font_src}/dejavu/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${qm_data}/fonts/NotoColorEmoji.ttf@${qm_font_src}/noto/NotoColorEmoji.ttf")

set(qm_page_files index.html screen.js audio_unlock.js page_input.js tab_lock.js loader.js fullscreen.js
                   manifest.webmanifest sw.js)
list(TRANSFORM qm_page_files PREPEND ${PROJECT_SOURCE_DIR}/web/)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${QM_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/pack_page.py ${CMAKE_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/web ${PROJECT_SOURCE_DIR}/dist/linux/icons
  DEPENDS quillmaze ${PROJECT_SOURCE_DIR}/tools/web/pack_page.py ${qm_page_files}
  COMMENT "Putting the page together, with its compressed copies"
  VERBATIM)
add_custom_target(quillmaze_page ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
