# Writes a C++ header that holds text files, byte for byte, as constants:
#
#   cmake -DOUTPUT=HEADER -DNAMESPACE=NS -P EmbedText.cmake NAME FILE [NAME FILE ...]
#
# Each NAME becomes `inline constexpr std::string_view NAME` in namespace NS,
# a raw string literal of FILE's text. The build runs this whenever a FILE
# changes, so the program always carries the files as they stand in the tree.
set(delimiter "text")
set(body "")
math(EXPR last "${CMAKE_ARGC} - 1")
set(names "")
set(index 0)
foreach(i RANGE ${last})
  if(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR index "${i} + 2")
    break()
  endif()
endforeach()
while(index LESS CMAKE_ARGC)
  math(EXPR next "${index} + 1")
  if(NOT next LESS CMAKE_ARGC)
    message(FATAL_ERROR "EmbedText: ${CMAKE_ARGV${index}} has no file")
  endif()
  set(name "${CMAKE_ARGV${index}}")
  set(path "${CMAKE_ARGV${next}}")
  file(READ "${path}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "EmbedText: ${path} holds )${delimiter}\", which would end its literal")
  endif()
  string(APPEND body "inline constexpr std::string_view ${name} = R\"${delimiter}(${text})${delimiter}\";\n\n")
  math(EXPR index "${index} + 2")
endwhile()
file(WRITE "${OUTPUT}.new"
"// Made by cmake/EmbedText.cmake from the files beside the sources: edit those.
#pragma once

#include <string_view>

namespace ${NAMESPACE} {

${body}} // namespace ${NAMESPACE}
")
# Rewritten only when it changes, so that nothing is compiled again for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
