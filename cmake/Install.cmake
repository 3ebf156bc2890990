# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Trovell as a Linux desktop program (the Debian package in debian/
# installs the same tree):
#   bin/trovell, bin/trovell-cli
#   share/trovell/HELP/                          the help pages
#   share/applications/org.trovell.Trovell.desktop
#   share/metainfo/org.trovell.Trovell.metainfo.xml
#   share/icons/hicolor/{NxN,scalable}/apps/org.trovell.Trovell.{png,svg}
#   share/man/man1/trovell.1, trovell-cli.1     made from the programs' --help
#   share/bash-completion/completions/trovell-cli
include(GNUInstallDirs)

set(TROVELL_INSTALLED_HELP ${CMAKE_INSTALL_FULL_DATADIR}/trovell/HELP)
set(TROVELL_BIN ${CMAKE_INSTALL_FULL_BINDIR}/trovell)

function(trovell_install_program)
  install(TARGETS trovell trovell-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/help/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/trovell/HELP)
  install(DIRECTORY ${TROVELL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

  configure_file(${PROJECT_SOURCE_DIR}/res/desktop/org.trovell.Trovell.desktop.in
                 ${PROJECT_BINARY_DIR}/desktop/org.trovell.Trovell.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/desktop/org.trovell.Trovell.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/res/desktop/org.trovell.Trovell.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/res/completion/trovell-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

  # The manual pages: the written sections of res/man/*.1.in around the
  # programs' own --help texts, so that the pages never fall behind them.
  set(man ${PROJECT_BINARY_DIR}/man)
  set(fill ${PROJECT_SOURCE_DIR}/res/man/fill-manpage.sh)
  add_custom_command(OUTPUT ${man}/trovell.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man}
    COMMAND sh ${fill} ${PROJECT_SOURCE_DIR}/res/man/trovell.1.in ${man}/trovell.1
            $<TARGET_FILE:trovell> ${PROJECT_VERSION}
    DEPENDS trovell ${fill} ${PROJECT_SOURCE_DIR}/res/man/trovell.1.in
    COMMENT "Writing the manual page trovell(1)")
  add_custom_command(OUTPUT ${man}/trovell-cli.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man}
    COMMAND sh ${fill} ${PROJECT_SOURCE_DIR}/res/man/trovell-cli.1.in ${man}/trovell-cli.1
            $<TARGET_FILE:trovell-cli> ${PROJECT_VERSION}
    DEPENDS trovell-cli ${fill} ${PROJECT_SOURCE_DIR}/res/man/trovell-cli.1.in
    COMMENT "Writing the manual page trovell-cli(1)")
  add_custom_target(trovell_manpages ALL DEPENDS ${man}/trovell.1 ${man}/trovell-cli.1)
  install(FILES ${man}/trovell.1 ${man}/trovell-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
