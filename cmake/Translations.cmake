# The translations. po/LINGUAS names the languages whose catalogues are in; each
# po/<lang>.po is checked (its placeholders against the source texts') and compiled by msgfmt
# into locale/<lang>/LC_MESSAGES/huebound.mo in the build tree, where the game finds it beside
# itself; the install and the page take the same folder.
find_program(HUEBOUND_MSGFMT msgfmt REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS _linguas_lines REGEX "^[^#]")
set(HUEBOUND_LINGUAS)
foreach(_line ${_linguas_lines})
  string(REGEX MATCHALL "[^ \t]+" _codes "${_line}")
  list(APPEND HUEBOUND_LINGUAS ${_codes})
endforeach()
set(HUEBOUND_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(HUEBOUND_CATALOGUES)
foreach(_lang ${HUEBOUND_LINGUAS})
  set(_po ${CMAKE_SOURCE_DIR}/po/${_lang}.po)
  set(_mo ${HUEBOUND_LOCALE_DIR}/${_lang}/LC_MESSAGES/huebound.mo)
  add_custom_command(OUTPUT ${_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HUEBOUND_LOCALE_DIR}/${_lang}/LC_MESSAGES
    COMMAND ${HUEBOUND_MSGFMT} --check -o ${_mo} ${_po}
    DEPENDS ${_po}
    COMMENT "Compiling the ${_lang} catalogue")
  list(APPEND HUEBOUND_CATALOGUES ${_mo})
endforeach()
# Made even with no language in, so the page always has the folder to pack.
file(MAKE_DIRECTORY ${HUEBOUND_LOCALE_DIR})
add_custom_target(translations ALL DEPENDS ${HUEBOUND_CATALOGUES})

# The tests' pseudo-language "xx", made from the template (scripts/pseudo-po): every text
# longer than English, so a screen's fit is tried before the real catalogues come in.
if(NOT EMSCRIPTEN)
  set(HUEBOUND_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/test-locale)
  set(_pseudo_po ${HUEBOUND_TEST_LOCALE_DIR}/xx.po)
  set(_pseudo_mo ${HUEBOUND_TEST_LOCALE_DIR}/xx/LC_MESSAGES/huebound.mo)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${_pseudo_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HUEBOUND_TEST_LOCALE_DIR}/xx/LC_MESSAGES
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/pseudo-po ${CMAKE_SOURCE_DIR}/po/huebound.pot ${_pseudo_po}
    COMMAND ${HUEBOUND_MSGFMT} --check -o ${_pseudo_mo} ${_pseudo_po}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/pseudo-po ${CMAKE_SOURCE_DIR}/po/huebound.pot
    COMMENT "Making the tests' pseudo-language")
  add_custom_target(pseudo-language ALL DEPENDS ${_pseudo_mo})
endif()

# The Japanese and Chinese glyphs: Noto Sans CJK cut down to the characters of the catalogues
# in (scripts/cjk-fonts), beside the game in fonts/, as the install and the page carry them.
set(HUEBOUND_CJK_FONTS)
set(_cjk_languages)
foreach(_lang ja zh_CN)
  if(_lang IN_LIST HUEBOUND_LINGUAS)
    list(APPEND _cjk_languages ${_lang})
    if(_lang STREQUAL "ja")
      set(_face jp)
    else()
      set(_face sc)
    endif()
    list(APPEND HUEBOUND_CJK_FONTS ${CMAKE_BINARY_DIR}/fonts/NotoSansCJK${_face}-Regular.otf
                                   ${CMAKE_BINARY_DIR}/fonts/NotoSansCJK${_face}-Bold.otf)
  endif()
endforeach()
if(HUEBOUND_CJK_FONTS)
  set(_cjk_po)
  foreach(_lang ${_cjk_languages})
    list(APPEND _cjk_po ${CMAKE_SOURCE_DIR}/po/${_lang}.po)
  endforeach()
  add_custom_command(OUTPUT ${HUEBOUND_CJK_FONTS}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/cjk-fonts ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fonts ${_cjk_languages}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/cjk-fonts ${_cjk_po}
    COMMENT "Cutting Noto Sans CJK down to the catalogues' characters")
endif()
add_custom_target(cjk-fonts ALL DEPENDS ${HUEBOUND_CJK_FONTS})
