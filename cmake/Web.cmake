# The browser build's libraries: the desktop's own, built for the browser by scripts/web-libs
# into one folder, given here the names the desktop's package configs give them. Linked by
# full path: a bare -lSDL2_mixer would make the browser compiler fetch its own port.
set(HUEBOUND_WEB_LIBS "" CACHE PATH "The browser libraries' folder, as scripts/web-libs prints it")
if(NOT EXISTS "${HUEBOUND_WEB_LIBS}/stamp")
  message(FATAL_ERROR "HUEBOUND_WEB_LIBS must name a finished scripts/web-libs folder "
                      "(got '${HUEBOUND_WEB_LIBS}'); `make web` sets it")
endif()
set(_web ${HUEBOUND_WEB_LIBS})

function(huebound_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${L_LIBS})
    if(NOT EXISTS ${_web}/lib/lib${lib}.a)
      message(FATAL_ERROR "${_web}/lib/lib${lib}.a is missing: rebuild with scripts/web-libs")
    endif()
    list(APPEND libs ${_web}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

huebound_web_library(PkgConfig::SDL2 INCLUDES ${_web}/include/SDL2 ${_web}/include
  LIBS SDL2_ttf SDL2_mixer SDL2_image freetype SDL2)
huebound_web_library(box2d::box2d INCLUDES ${_web}/include LIBS box2d)
huebound_web_library(nlohmann_json::nlohmann_json INCLUDES ${_web}/include)
huebound_web_library(MbedTLS::mbedcrypto INCLUDES ${_web}/include LIBS mbedcrypto)
huebound_web_library(GTest::gtest INCLUDES ${_web}/include LIBS gtest)
huebound_web_library(GTest::gmock INCLUDES ${_web}/include LIBS gmock)
huebound_web_library(GTest::gtest_main LIBS gtest_main)
add_library(Threads::Threads INTERFACE IMPORTED)  # the page has one thread

# The C++ library's missing C++20 parts (web/include), whose coroutines it still calls
# experimental.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Exceptions are part of the game's error handling: the browser's own wasm exceptions keep
# them cheap. Every object and the link need the flag. SIMD speeds the art's and the
# sounds' preparation (the page checks for both before it loads the game).
add_compile_options(-fwasm-exceptions -msimd128)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Where the page's packed fonts appear in its file system (the game's own data is found
# in /assets: see WebTargets.cmake).
set(HUEBOUND_FONT_DIR /fonts)
