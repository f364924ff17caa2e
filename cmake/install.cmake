# Installation (cmake --install) and the Debian package (cpack -G DEB).
#
# Debian's layout for games, under any prefix:
#   games/tavorin                      the launcher users and front ends start
#   lib/games/tavorin/tavorin          the engine, run by the launcher in the user's directory
#   share/games/tavorin/               tavorin.ini, book.dat, egbb/ (library and 3/4-men tables)
#   share/games/plugins/xboard/        tavorin.eng, xboard's engine list entry
#   share/man/man6/tavorin.6.gz        the manual page

set(TAVORIN_GAMES_DIR games)
set(TAVORIN_LIBEXEC_DIR lib/games/tavorin)
set(TAVORIN_DATA_DIR share/games/tavorin)
set(TAVORIN_XBOARD_PLUGIN_DIR share/games/plugins/xboard)

# The launcher finds everything from its own place, so the relative step up is built in.
file(RELATIVE_PATH TAVORIN_BIN_TO_PREFIX "/prefix/${TAVORIN_GAMES_DIR}" "/prefix")
configure_file(${CMAKE_SOURCE_DIR}/packaging/tavorin.sh.in ${CMAKE_BINARY_DIR}/packaging/tavorin
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

install(TARGETS tavorin RUNTIME DESTINATION ${TAVORIN_LIBEXEC_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/tavorin DESTINATION ${TAVORIN_GAMES_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/tavorin.ini DESTINATION ${TAVORIN_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tavorin.eng DESTINATION ${TAVORIN_XBOARD_PLUGIN_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tavorin)

# Debian keeps manual pages compressed.
find_program(TAVORIN_GZIP gzip)
if(TAVORIN_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/tavorin.6.gz
    COMMAND ${TAVORIN_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/tavorin.6
      > ${CMAKE_BINARY_DIR}/packaging/tavorin.6.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/tavorin.6)
  add_custom_target(tavorin_man ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/tavorin.6.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/tavorin.6.gz DESTINATION share/man/man6)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tavorin.6 DESTINATION share/man/man6)
endif()

# The bitbase library, and the book and the 3/4-men tables that scripts/play.sh makes in run/
# (bash scripts/play.sh quit, then cpack): whatever of them is there when installing is taken.
# Only 3- and 4-men tables are installed (kxk, kxyk, kxky), even when 5-men ones are beside them.
# TAVORIN_PACKAGE_DATA in the environment of cmake --install or cpack names another directory
# for one run (the installation tests package a book and tables of their own that way).
set(TAVORIN_PACKAGE_DATA ${CMAKE_SOURCE_DIR}/run CACHE PATH
  "Directory whose book.dat and egbb/ tables the installation takes")
if(TARGET endtbl)
  install(TARGETS endtbl LIBRARY DESTINATION ${TAVORIN_DATA_DIR}/egbb)
endif()
install(CODE "set(tavorin_data \"${TAVORIN_PACKAGE_DATA}\")
set(tavorin_share \"\${CMAKE_INSTALL_PREFIX}/${TAVORIN_DATA_DIR}\")")
install(CODE [[
if(NOT "$ENV{TAVORIN_PACKAGE_DATA}" STREQUAL "")
  set(tavorin_data "$ENV{TAVORIN_PACKAGE_DATA}")
endif()
if(EXISTS "${tavorin_data}/book.dat")
  file(INSTALL DESTINATION "${tavorin_share}" TYPE FILE FILES "${tavorin_data}/book.dat")
endif()
if(IS_DIRECTORY "${tavorin_data}/egbb")
  file(INSTALL DESTINATION "${tavorin_share}/egbb" TYPE DIRECTORY FILES "${tavorin_data}/egbb/"
    FILES_MATCHING REGEX "/k[qrbnp]([qrbnp]k|k[qrbnp]?)\\.tvb$")
endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tavorin developers <tavorin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and other chess front ends")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, zlib1g")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
set(CPACK_PACKAGE_DESCRIPTION
  "tavorin plays, analyses and ponders through the xboard protocol on standard
input and output, with a multi-threaded alpha-beta search, an opening book and
endgame bitbases. The package adds it to xboard's engine list; the launcher
/usr/games/tavorin keeps each user's settings and logs in ~/.local/share/tavorin.")
include(CPack)
