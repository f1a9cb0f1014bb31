# Installing and packaging. `cmake --install` puts the two programs and data/
# together in <prefix>/lib/trail-arena/ (they find their files beside
# themselves), commands in <prefix>/bin/, a desktop entry and an icon for each
# program, and the README. `make package` builds the Debian package of the
# same tree with CPack.
set(TRAIL_PACKAGE trail-arena)
set(TRAIL_PROGRAM_DIR lib/${TRAIL_PACKAGE})

if(TARGET game AND TARGET keytool)
  install(TARGETS game keytool RUNTIME DESTINATION ${TRAIL_PROGRAM_DIR})
  install(DIRECTORY ${DATA_OUTPUT_DIR}/ DESTINATION ${TRAIL_PROGRAM_DIR}/data)

  # Commands on the path: links to the programs (each follows its link back
  # to its own folder, so the data is found whatever the working directory).
  set(link_dir ${CMAKE_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${link_dir})
  file(CREATE_LINK ../${TRAIL_PROGRAM_DIR}/game ${link_dir}/${TRAIL_PACKAGE} SYMBOLIC)
  file(CREATE_LINK ../${TRAIL_PROGRAM_DIR}/keytool ${link_dir}/${TRAIL_PACKAGE}-keytool SYMBOLIC)
  install(FILES ${link_dir}/${TRAIL_PACKAGE} ${link_dir}/${TRAIL_PACKAGE}-keytool DESTINATION bin)

  # Desktop entries name the commands by their full installed path, which is
  # only known at install time (a prefix may be given to cmake --install).
  foreach(entry ${TRAIL_PACKAGE} ${TRAIL_PACKAGE}-keytool)
    install(CODE "
      set(GAME_COMMAND \"\${CMAKE_INSTALL_PREFIX}/bin/${TRAIL_PACKAGE}\")
      set(KEYTOOL_COMMAND \"\${CMAKE_INSTALL_PREFIX}/bin/${TRAIL_PACKAGE}-keytool\")
      set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${entry}.desktop\")
      message(STATUS \"Installing: \${target}\")
      configure_file(\"${CMAKE_CURRENT_LIST_DIR}/${entry}.desktop.in\" \"\${target}\" @ONLY)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")
    ")
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/${entry}.svg DESTINATION share/icons/hicolor/scalable/apps)
  endforeach()

  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/${TRAIL_PACKAGE})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/${TRAIL_PACKAGE}/docs FILES_MATCHING PATTERN "*.png")
endif()

set(CPACK_PACKAGE_NAME ${TRAIL_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Trail Arena developers")
set(CPACK_PACKAGE_CONTACT "Trail Arena developers <trail-arena@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Local multiplayer arcade game for two to four players")
set(CPACK_PACKAGE_DESCRIPTION
    "Two to four players share one keyboard and up to four joysticks; any seat can be a\ncomputer player. Every figure keeps running and drops a trail behind it; whoever\ntouches a trail or a wall is out. With a key configuration program.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install with the real prefix under a staging DESTDIR, so that the desktop
# entries name /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' Japanese text needs a Japanese-capable font (other text is
# drawn in any installed font); music needs a General MIDI soundfont.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | sf2-soundfont-gm")
set(CPACK_STRIP_FILES ON)
include(CPack)
