# Read by cpack when it runs. Without dpkg-shlibdeps CPack would quietly make a package that
# declares no dependencies at all.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(TAVORIN_SHLIBDEPS dpkg-shlibdeps)
  if(NOT TAVORIN_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is needed to make the package: apt-get install dpkg-dev")
  endif()
endif()
