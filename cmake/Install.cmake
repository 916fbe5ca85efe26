# `make install` and `make uninstall`: the game, the save tool, the level files and fonts
# where the installed game looks for them (see engine::Application::FindAsset), a launcher
# entry, icons drawn by the game's own art code, and AppStream metadata.
include(GNUInstallDirs)

set(HUEBOUND_APP_ID "org.huebound.Huebound")
set(HUEBOUND_RELEASE_DATE "2026-12-01")
# The installed data directory, and the way there from the installed game, so an install
# moved to another prefix (or staged with DESTDIR) still finds its files.
set(HUEBOUND_DATA_SUBDIR "${CMAKE_INSTALL_DATADIR}/huebound")
file(RELATIVE_PATH HUEBOUND_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/huebound")
target_compile_definitions(engine PRIVATE
  HUEBOUND_DATA_FROM_BIN="${HUEBOUND_DATA_FROM_BIN}"
  HUEBOUND_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/huebound")

# In the build tree the game, the tests and the benchmarks find the shipped data in an
# `assets` beside them, a link to the source's.
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_BINARY_DIR}/assets" SYMBOLIC)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_BINARY_DIR}/bench/assets" SYMBOLIC)

# Launcher icons, drawn at build time.
set(HUEBOUND_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_files)
foreach(size ${HUEBOUND_ICON_SIZES})
  list(APPEND icon_files "${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${HUEBOUND_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND huebound-icons "${CMAKE_BINARY_DIR}/icons" "${HUEBOUND_APP_ID}"
  DEPENDS huebound-icons
  COMMENT "Drawing the launcher icons")
add_custom_target(launcher-icons ALL DEPENDS ${icon_files})

# The launcher entry and the AppStream metadata, their texts in every language of po/LINGUAS
# (msgfmt --desktop and --xml take the translations from the catalogues).
configure_file(desktop/Huebound.desktop.in "${CMAKE_BINARY_DIR}/desktop/template/Huebound.desktop" @ONLY)
configure_file(desktop/Huebound.metainfo.xml.in "${CMAKE_BINARY_DIR}/desktop/template/Huebound.metainfo.xml" @ONLY)
set(_catalogues)
foreach(lang ${HUEBOUND_LINGUAS})
  list(APPEND _catalogues ${CMAKE_SOURCE_DIR}/po/${lang}.po)
endforeach()
set(_desktop "${CMAKE_BINARY_DIR}/desktop/${HUEBOUND_APP_ID}.desktop")
set(_metainfo "${CMAKE_BINARY_DIR}/desktop/${HUEBOUND_APP_ID}.metainfo.xml")
add_custom_command(OUTPUT ${_desktop} ${_metainfo}
  COMMAND ${HUEBOUND_MSGFMT} --desktop -d ${CMAKE_SOURCE_DIR}/po
          --template "${CMAKE_BINARY_DIR}/desktop/template/Huebound.desktop" -o ${_desktop}
  COMMAND ${HUEBOUND_MSGFMT} --xml -d ${CMAKE_SOURCE_DIR}/po
          --template "${CMAKE_BINARY_DIR}/desktop/template/Huebound.metainfo.xml" -o ${_metainfo}
  DEPENDS "${CMAKE_BINARY_DIR}/desktop/template/Huebound.desktop" "${CMAKE_BINARY_DIR}/desktop/template/Huebound.metainfo.xml"
          ${_catalogues} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  COMMENT "Writing the launcher entry and the metadata in every language")
add_custom_target(desktop-metadata ALL DEPENDS ${_desktop} ${_metainfo})

install(TARGETS huebound huebound-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/levels DESTINATION ${HUEBOUND_DATA_SUBDIR} FILES_MATCHING PATTERN "*.json")
install(FILES "${HUEBOUND_FONT_DIR}/DejaVuSans.ttf" "${HUEBOUND_FONT_DIR}/DejaVuSans-Bold.ttf"
  DESTINATION ${HUEBOUND_DATA_SUBDIR}/fonts)
if(HUEBOUND_CJK_FONTS)
  install(FILES ${HUEBOUND_CJK_FONTS} DESTINATION ${HUEBOUND_DATA_SUBDIR}/fonts)
endif()
foreach(lang ${HUEBOUND_LINGUAS})
  install(FILES "${HUEBOUND_LOCALE_DIR}/${lang}/LC_MESSAGES/huebound.mo"
    DESTINATION ${HUEBOUND_DATA_SUBDIR}/locale/${lang}/LC_MESSAGES)
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/desktop/${HUEBOUND_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_BINARY_DIR}/desktop/${HUEBOUND_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY "${CMAKE_BINARY_DIR}/icons/hicolor" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Removes what the last install wrote, as its manifest lists it.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed files")
