# Installation (cmake --install) and the Debian package (cpack -G DEB).
#
# Debian's layout for games, under any prefix:
#   games/tavorin                      the launcher users and front ends start
#   lib/games/tavorin/                 the engine, run by the launcher in the user's directory,
#                                      and the bitbase library
#   share/games/tavorin/               tavorin.ini, book.dat, egbb/ (the 3/4-men tables, and a
#                                      link to the library, which the engine looks for beside them),
#                                      modern.weights (built into the engine; to read and edit)
#   share/games/plugins/xboard/        tavorin.eng, xboard's engine list entry
#   share/man/man6/tavorin.6.gz        the manual page
#   share/doc/tavorin/                 README.md, copyright, changelog.gz
#
# Everything installed that the build makes beyond the programs comes from the target
# tavorin_install_files, which scripts/play.sh builds: cmake --install and cpack build nothing.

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
install(FILES ${CMAKE_SOURCE_DIR}/tavorin.ini ${CMAKE_SOURCE_DIR}/weights/modern.weights
  DESTINATION ${TAVORIN_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tavorin.eng DESTINATION ${TAVORIN_XBOARD_PLUGIN_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tavorin)

configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright
  @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION share/doc/tavorin)

# Debian keeps manual pages and changelogs compressed; -n leaves out the time stamp, so that the
# same sources give the same package.
find_program(TAVORIN_GZIP gzip REQUIRED)
foreach(source ${CMAKE_SOURCE_DIR}/packaging/tavorin.6 ${CMAKE_BINARY_DIR}/packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${TAVORIN_GZIP} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source})
  list(APPEND TAVORIN_COMPRESSED ${compressed})
endforeach()
add_custom_target(tavorin_install_files ALL DEPENDS ${TAVORIN_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/tavorin.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/tavorin)

# The bitbase library, and the book and the 3/4-men tables that scripts/play.sh makes in run/
# (bash scripts/play.sh quit, then cpack): whatever of them is there when installing is taken.
# Only 3- and 4-men tables are installed (kxk, kxyk, kxky), even when 5-men ones are beside them.
# TAVORIN_PACKAGE_DATA in the environment of cmake --install or cpack names another directory
# for one run (the installation tests package a book and tables of their own that way).
set(TAVORIN_PACKAGE_DATA ${CMAKE_SOURCE_DIR}/run CACHE PATH
  "Directory whose book.dat and egbb/ tables the installation takes")
# The library is machine code, so it goes under lib/ (beside the engine); the engine opens it
# from its bitbase directory (egbb_path, ./egbb/ through the launcher's link), where a relative
# link leads to it.
if(TARGET endtbl)
  install(TARGETS endtbl LIBRARY DESTINATION ${TAVORIN_LIBEXEC_DIR})
  file(RELATIVE_PATH tavorin_egbb_to_libexec "/prefix/${TAVORIN_DATA_DIR}/egbb"
    "/prefix/${TAVORIN_LIBEXEC_DIR}")
  install(CODE "set(tavorin_egbb \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVORIN_DATA_DIR}/egbb\")
file(MAKE_DIRECTORY \"\${tavorin_egbb}\")
file(CREATE_LINK \"${tavorin_egbb_to_libexec}/$<TARGET_FILE_NAME:endtbl>\"
  \"\${tavorin_egbb}/$<TARGET_FILE_NAME:endtbl>\" SYMBOLIC)
message(STATUS \"Installing: \${tavorin_egbb}/$<TARGET_FILE_NAME:endtbl> (link)\")")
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
set(CPACK_PACKAGE_CONTACT "${TAVORIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVORIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and other chess front ends")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies, with their versions, are what dpkg-shlibdeps finds the programs and the
# library linked against; the project's CPack options stop the package without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_options.cmake)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
# Debian wants the lines of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "tavorin plays, analyses and ponders through the xboard protocol (and UCI)
on standard input and output, with a multi-threaded alpha-beta search, an
opening book and endgame bitbases. The package adds it to xboard's engine
list; the launcher /usr/games/tavorin keeps each user's settings and logs
in ~/.local/share/tavorin.")
include(CPack)
