# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/glimmer-pop
#   share/glimmer-pop/assets/                  levels, art, sounds (found relative to the binary)
#   share/applications/APP_ID.desktop
#   share/metainfo/APP_ID.metainfo.xml
#   share/icons/hicolor/scalable/apps/APP_ID.svg and share/icons/hicolor/NxN/apps/APP_ID.png
#   share/man/man6/glimmer-pop.6
include(GNUInstallDirs)

set(GLIMMER_APP_ID org.glimmerpop.GlimmerPop)
set(GLIMMER_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/icons/glimmer-pop.svg)
set(GLIMMER_ICON_SIZES 16 24 32 48 64 128 256 512)

# The PNG icons are rasterised from the SVG by the game's own SVG reader.
add_executable(iconrender tools/iconrender/iconrender.cpp)
target_compile_options(iconrender PRIVATE ${GLIMMER_WARNINGS})
target_link_libraries(iconrender PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)

set(GLIMMER_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size ${GLIMMER_ICON_SIZES})
  list(APPEND icon_pngs ${GLIMMER_ICON_DIR}/${size}x${size}/apps/${GLIMMER_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_pngs}
  COMMAND iconrender ${GLIMMER_ICON_SVG} ${GLIMMER_ICON_DIR} ${GLIMMER_APP_ID} ${GLIMMER_ICON_SIZES}
  DEPENDS iconrender ${GLIMMER_ICON_SVG}
  COMMENT "Rendering the desktop icons")
add_custom_target(desktop-icons ALL DEPENDS ${icon_pngs})

install(TARGETS glimmer-pop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glimmer-pop/assets
        PATTERN "README.md" EXCLUDE)
install(FILES packaging/${GLIMMER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${GLIMMER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GLIMMER_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GLIMMER_APP_ID}.svg)
install(DIRECTORY ${GLIMMER_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES packaging/glimmer-pop.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmer-pop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Glimmer Pop developers")
set(CPACK_PACKAGE_CONTACT "Glimmer Pop developers <glimmer-pop@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level-based colour-matching ball shooter")
set(CPACK_PACKAGE_DESCRIPTION "Aim the launcher into a field of coloured balls, pop groups of three or more, drop what hangs, rescue the animals, earn stars and move along the level map. Played with the mouse, touch, the keyboard or a gamepad.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binary links come from dpkg-shlibdeps; the font is read from its system path;
# the web library is opened at the first web request and the mixer with the sound device, so no
# link names them (curl 7.85 brought the protocol lists the requests set).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4 (>= 7.85), libsdl2-mixer-2.0-0 (>= 2.6.0)")
# The social login opens the system browser with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
