# DESIGN.md is the map: at most 2,500 words, no paragraph line past 700
# characters. A decision that needs more goes into the code's own comment
# where it is made, or into a short file under docs/ that the map links.
# Run as the test house.DesignIsAMap:
#   cmake -DZAVO_ROOT=<tree> -P cmake/ZavoDesignCheck.cmake
cmake_policy(SET CMP0007 NEW)
set(_max_words 2500)
set(_max_line 700)
file(READ ${ZAVO_ROOT}/DESIGN.md _text)
# A ";" would split a word in two as a CMake list.
string(REPLACE ";" " " _text "${_text}")
string(REGEX MATCHALL "[^ \t\r\n]+" _words "${_text}")
list(LENGTH _words _count)
if(_count GREATER _max_words)
  message(FATAL_ERROR "DESIGN.md holds ${_count} words, more than ${_max_words}: move the details into the code's "
    "comments or a file under docs/ that the map links")
endif()
file(STRINGS ${ZAVO_ROOT}/DESIGN.md _lines)
set(_number 0)
foreach(_line IN LISTS _lines)
  math(EXPR _number "${_number} + 1")
  string(LENGTH "${_line}" _length)
  if(_length GREATER _max_line)
    message(FATAL_ERROR "DESIGN.md line ${_number} holds ${_length} bytes, more than ${_max_line}: "
      "a map entry says where, the details go under docs/")
  endif()
endforeach()
message(STATUS "DESIGN.md: ${_count} words")
