# Writes a header holding a text file as a string constant: cmake -DIN=FILE -DOUT=HEADER
# -DNAME=CONSTANT -P embed_text.cmake. The file stays the one source of what the program has
# built in, and nothing is read from it at run time.
file(READ "${IN}" text)
set(delimiter "tavorin_text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds )${delimiter}\", which would end the string early")
endif()
get_filename_component(source "${IN}" NAME)
file(WRITE "${OUT}" "// Made by the build from ${source}: edit that file, not this one.
#pragma once

inline constexpr char ${NAME}[] = R\"${delimiter}(${text})${delimiter}\";
")
