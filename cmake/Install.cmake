# Installing Trovell as a Linux desktop program, and its Debian package:
#   bin/trovell, bin/trovell-cli
#   libexec/trovell/trovell-start   (the desktop entry's launcher: ~/Trovell)
#   share/trovell/HELP/             (the help pages)
#   share/applications/trovell.desktop
#   share/icons/hicolor/NxN/apps/trovell.png
include(GNUInstallDirs)

set(TROVELL_INSTALLED_HELP ${CMAKE_INSTALL_FULL_DATADIR}/trovell/HELP)
set(TROVELL_START ${CMAKE_INSTALL_FULL_LIBEXECDIR}/trovell/trovell-start)
set(TROVELL_BIN ${CMAKE_INSTALL_FULL_BINDIR}/trovell)

function(trovell_install_program)
  install(TARGETS trovell trovell-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/help/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/trovell/HELP)
  install(DIRECTORY ${TROVELL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

  configure_file(${PROJECT_SOURCE_DIR}/res/desktop/trovell.desktop.in
                 ${PROJECT_BINARY_DIR}/desktop/trovell.desktop @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/res/desktop/trovell-start.in
                 ${PROJECT_BINARY_DIR}/desktop/trovell-start @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/desktop/trovell.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/desktop/trovell-start
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/trovell)
endfunction()

# The Debian package: cpack -G DEB in a Release build (scripts/package).
set(CPACK_PACKAGE_NAME trovell)
set(CPACK_PACKAGE_VENDOR Orvanta)
set(CPACK_PACKAGE_CONTACT "Orvanta <trovell@orvanta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Seat design, performances and ticket sales for small halls and theatres")
set(CPACK_PACKAGE_DESCRIPTION
    "Trovell designs a hall's seats, sets up performances with seat types, prices and
ticket agencies, records every seat's reservation, payment and hand-over, lists,
filters and totals the sales, exports CSV and prints seat charts and the
reservation list. Japanese user interface.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared libraries do not say: the platform plugin for a real window,
# the Japanese font the program draws with, Qt's own Japanese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
