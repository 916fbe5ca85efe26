# The browser build's outputs: the page (huebound.html with its .js, .wasm and .data) and
# the engine's and the save store's test programs, run under node by ctest.

# The page's download is its wasm: the code that builds screens and keeps the game's state,
# run once a screen or a save, is compiled for size (about 150 KB less gzipped); the engine,
# the art's painting and the songs' synthesis, which the start and every frame wait on, for
# speed.
foreach(cold state ads flow modes menus content app)
  target_compile_options(${cold} PRIVATE -Os)
endforeach()

# What the browser's C library lacks.
add_library(web_compat STATIC ${CMAKE_SOURCE_DIR}/web/compat/getrandom.c)
target_link_libraries(engine PUBLIC web_compat)
# The page has no program file to look beside: its data is packed into /assets.
target_compile_definitions(engine PRIVATE HUEBOUND_INSTALLED_DATA_DIR="/assets")

# The fonts go into the page cut down to the characters the game can show (scripts/page-fonts):
# tens of kilobytes where the whole fonts are about 1.5 MB of the download.
set(_system_fonts /usr/share/fonts/truetype/dejavu)
set(_fonts ${CMAKE_BINARY_DIR}/fonts)
find_program(HUEBOUND_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE _text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/ads/*.cpp ${CMAKE_SOURCE_DIR}/ads/*.h
  ${CMAKE_SOURCE_DIR}/content/*.cpp ${CMAKE_SOURCE_DIR}/content/*.h ${CMAKE_SOURCE_DIR}/engine/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/flow/*.cpp ${CMAKE_SOURCE_DIR}/flow/*.h
  ${CMAKE_SOURCE_DIR}/menus/*.cpp ${CMAKE_SOURCE_DIR}/menus/*.h ${CMAKE_SOURCE_DIR}/modes/*.cpp
  ${CMAKE_SOURCE_DIR}/modes/*.h ${CMAKE_SOURCE_DIR}/playfield/*.cpp ${CMAKE_SOURCE_DIR}/playfield/*.h
  ${CMAKE_SOURCE_DIR}/state/*.cpp ${CMAKE_SOURCE_DIR}/state/*.h)
file(GLOB _catalogue_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT ${_fonts}/DejaVuSans.ttf ${_fonts}/DejaVuSans-Bold.ttf ${_fonts}/glyphs.txt
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/page-fonts ${CMAKE_SOURCE_DIR} ${_fonts}
          ${_system_fonts}/DejaVuSans.ttf ${_system_fonts}/DejaVuSans-Bold.ttf
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/page-fonts ${_text_sources} ${_catalogue_sources}
  COMMENT "Cutting the page's fonts down to the game's characters")
add_custom_target(page-fonts DEPENDS ${_fonts}/DejaVuSans.ttf ${_fonts}/DejaVuSans-Bold.ttf)
add_dependencies(huebound page-fonts)
set_target_properties(huebound PROPERTIES SUFFIX ".html")
# The shell with its own words in every language in (scripts/page-texts).
set(_shell ${CMAKE_BINARY_DIR}/shell.html)
add_custom_command(OUTPUT ${_shell}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/page-texts ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/web/shell.html ${_shell}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/page-texts ${CMAKE_SOURCE_DIR}/web/shell.html ${_catalogue_sources}
          ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Writing the page's shell in every language")
add_custom_target(page-shell DEPENDS ${_shell})
add_dependencies(huebound page-shell)
target_link_options(huebound PRIVATE
  "SHELL:--shell-file ${_shell}"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/phone.js"
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=huebound_audio_helpers
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"UTF8ToString\",\"ccall\"]"
  # (SHELL: keeps CMake from merging the repeated flag)
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${HUEBOUND_LOCALE_DIR}@/assets/locale")
foreach(_font ${HUEBOUND_CJK_FONTS})
  get_filename_component(_name ${_font} NAME)
  target_link_options(huebound PRIVATE "SHELL:--preload-file ${_font}@/fonts/${_name}")
endforeach()
set_property(TARGET huebound APPEND PROPERTY LINK_DEPENDS ${_fonts}/DejaVuSans.ttf ${_fonts}/DejaVuSans-Bold.ttf ${HUEBOUND_CATALOGUES}
  ${_shell} ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/phone.js ${CMAKE_SOURCE_DIR}/web/library.js
  ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/cmake/PagePack.cmake)
# The page alone, as any static web host serves it: the game, the manifest and icons that
# let a phone install it, and the service worker that keeps it for offline play. The icons
# are drawn by the desktop build's icon tool (the game's own art code), which `make web`
# builds first and names here.
set(HUEBOUND_ICON_TOOL "" CACHE FILEPATH "The desktop build's huebound-icons, which draws the page's icons")
if(NOT EXISTS "${HUEBOUND_ICON_TOOL}")
  message(FATAL_ERROR "HUEBOUND_ICON_TOOL: the desktop build's huebound-icons is needed to draw the page's icons "
                      "(`make web` builds and passes it)")
endif()
find_program(HUEBOUND_GZIP gzip REQUIRED)
find_program(HUEBOUND_BROTLI brotli REQUIRED)
add_custom_command(TARGET huebound POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory page
  COMMAND ${CMAKE_COMMAND} -E copy huebound.html page/index.html
  COMMAND ${CMAKE_COMMAND} -E copy huebound.js huebound.wasm huebound.data page/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest page/
  COMMAND ${HUEBOUND_ICON_TOOL} --page page
  COMMAND ${CMAKE_COMMAND} -DPAGE=page -DSOURCE=${CMAKE_SOURCE_DIR} -DGZIP=${HUEBOUND_GZIP}
          -DBROTLI=${HUEBOUND_BROTLI} -P ${CMAKE_SOURCE_DIR}/cmake/PagePack.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)

# The suites that need no second process, no window and no desktop-only library.
enable_testing()
function(huebound_web_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    HUEBOUND_SOURCE_DIR="${CMAKE_SOURCE_DIR}" HUEBOUND_BINARY_DIR="${CMAKE_BINARY_DIR}"
    HUEBOUND_SAVE_PASSWORD_SUFFIX="${HUEBOUND_SAVE_PASSWORD_SUFFIX}")
  # The machine's own files (temporary folders, fixtures), and node's exit code for ctest.
  target_link_options(${name} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  add_test(NAME web.${name} COMMAND node --no-experimental-fetch $<TARGET_FILE:${name}>)
endfunction()

set(_web_engine_tests)
foreach(dir engine audio physics render ui)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  list(APPEND _web_engine_tests ${srcs})
endforeach()
huebound_web_test(test_engine SOURCES ${_web_engine_tests} LIBS engine)
huebound_web_test(test_state LIBS content SOURCES
  ${CMAKE_SOURCE_DIR}/tests/state/save_format_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/state/save_store_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/state/game_test.cpp)

# The replay tool under node: the browser build's engine plays the runs the desktop build
# recorded, and web/tests/replay.test.mjs compares the final states' hashes of the two.
add_executable(huebound-replay ${CMAKE_SOURCE_DIR}/tools/huebound-replay/main.cpp)
target_link_libraries(huebound-replay PRIVATE app)
target_link_options(huebound-replay PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
