# The include rule: each layer includes only itself and the layers below it,
# and a feature never includes another feature. Linking is checked by
# ZavoFeatureCheck.cmake, but every library has the project root on its
# include path, so a header-only use of another floor would compile and link
# without a word; this reads the #include lines themselves.
#
#   platform  <-  service  <-  frame  <-  the nine features  <-  app, tools, bench, fuzz
#
# service never includes platform/ui or platform/render (it draws nothing).
#
# Inside frame/ the folders are floors, each including only itself and the
# floors below it (ZAVO_FRAME_FLOORS, lowest first):
#
#   viewadditions  <-  core  <-  base  <-  widgets  <-  router  <-  startup
#
# A lower floor reaches an upper one at run time by name through the screen
# registry (frame/core/ZAVOFrameActions.h) or through a hook the upper floor
# sets at start. A folder of frame/ that is not in the list breaks the rule
# until it is given its floor. The frame's test code is exempt: its one test
# program checks a lower floor as the app uses it, opened through the frame's
# registration and the router on the top floors.
# Test code (a file whose name holds "Test") may also include testsupport/
# and tools/ (the service stand-in), and may name another feature only where
# it registers that feature's screens: the pairs in ZAVO_TEST_FEATURE_PAIRS.
#
# Run at configure (included from the top CMakeLists.txt) and as the test
# house.IncludeRule, so an edit made after configuring is caught too:
#   cmake -DZAVO_ROOT=<tree> -P cmake/ZavoIncludeCheck.cmake
# With ZAVO_EXPECT (a list of "folder/file" paths) it checks instead that
# exactly those files break the rule (the rule's own test, over a fixture).

cmake_policy(SET CMP0057 NEW)
set(ZAVO_INCLUDE_FEATURES questions community knowledge account messages home shop coins media)
# "tester>tested": the tester's test files register the tested feature's screens.
set(ZAVO_TEST_FEATURE_PAIRS
  "questions>community"
  "community>media"
  "account>questions"
  "home>questions"
  "home>community")
set(ZAVO_FRAME_FLOORS viewadditions core base widgets router startup)
set(ZAVO_INCLUDE_TOP_FOLDERS platform service frame ${ZAVO_INCLUDE_FEATURES} app tools testsupport bench fuzz)

function(zavo_include_allowed layer is_test included out)
  set(_ok FALSE)
  if(layer STREQUAL "platform")
    set(_below platform)
  elseif(layer STREQUAL "service")
    set(_below service platform)
  elseif(layer STREQUAL "frame")
    set(_below frame service platform)
  else()
    set(_below ${layer} frame service platform)
  endif()
  string(REGEX MATCH "^[A-Za-z_]+" _top "${included}")
  if(_top IN_LIST _below)
    set(_ok TRUE)
  endif()
  if(layer STREQUAL "service" AND included MATCHES "^platform/(ui|render)/")
    set(_ok FALSE)
  endif()
  if(is_test AND NOT _ok)
    if(_top STREQUAL "testsupport" OR _top STREQUAL "tools")
      set(_ok TRUE)
    elseif("${layer}>${_top}" IN_LIST ZAVO_TEST_FEATURE_PAIRS)
      set(_ok TRUE)
    endif()
  endif()
  set(${out} ${_ok} PARENT_SCOPE)
endfunction()

# Whether frame/<floor>/... file `file` may include `included` (a frame/ path).
function(zavo_frame_floor_allowed file included out)
  string(REGEX MATCH "^frame/([A-Za-z_]+)/" _m "${file}")
  set(_from "${CMAKE_MATCH_1}")
  string(REGEX MATCH "^frame/([A-Za-z_]+)/" _m "${included}")
  set(_to "${CMAKE_MATCH_1}")
  list(FIND ZAVO_FRAME_FLOORS "${_from}" _from_floor)
  list(FIND ZAVO_FRAME_FLOORS "${_to}" _to_floor)
  if(_from_floor EQUAL -1 OR _to_floor EQUAL -1 OR _to_floor GREATER _from_floor)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

function(zavo_check_includes root)
  set(_violations "")
  set(_files "")
  foreach(_layer platform service frame ${ZAVO_INCLUDE_FEATURES})
    file(GLOB_RECURSE _found RELATIVE ${root} ${root}/${_layer}/*.h ${root}/${_layer}/*.cpp)
    foreach(_file ${_found})
      set(_is_test FALSE)
      get_filename_component(_name ${_file} NAME)
      if(_name MATCHES "Test")
        set(_is_test TRUE)
      endif()
      file(STRINGS ${root}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(_line ${_lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _included "${_line}")
        string(REGEX MATCH "^[A-Za-z_]+/" _top "${_included}")
        string(REPLACE "/" "" _top "${_top}")
        if(NOT _top OR NOT _top IN_LIST ZAVO_INCLUDE_TOP_FOLDERS)
          continue()
        endif()
        zavo_include_allowed(${_layer} ${_is_test} "${_included}" _ok)
        if(_ok AND _layer STREQUAL "frame" AND NOT _is_test AND _top STREQUAL "frame")
          zavo_frame_floor_allowed(${_file} "${_included}" _ok)
        endif()
        if(NOT _ok)
          list(APPEND _violations "${_file} includes \"${_included}\"")
          list(APPEND _files ${_file})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _files)

  if(DEFINED ZAVO_EXPECT)
    set(_expected ${ZAVO_EXPECT})
    list(SORT _expected)
    list(SORT _files)
    if(NOT "${_files}" STREQUAL "${_expected}")
      message(FATAL_ERROR "The include rule found [${_files}], expected [${_expected}]")
    endif()
    return()
  endif()
  if(_violations)
    list(JOIN _violations "\n  " _text)
    list(JOIN ZAVO_FRAME_FLOORS " <- " _floors)
    message(FATAL_ERROR "A layer includes a floor it may not reach:\n  ${_text}\n"
      "Each layer includes only itself and those below it (platform <- service <- frame <- features), "
      "and a feature never includes another: make the other area's screen, view or action by name in "
      "the screen registry (frame/core/ZAVOScreenRegistry.h), or move the shared piece down into "
      "frame/ or service/. Inside frame/ each folder includes only itself and those below it "
      "(${_floors}): reach an upper floor by name (frame/core/ZAVOFrameActions.h) or a hook it sets.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT ZAVO_ROOT)
    message(FATAL_ERROR "usage: cmake -DZAVO_ROOT=<tree> [-DZAVO_EXPECT=<files>] -P ZavoIncludeCheck.cmake")
  endif()
  zavo_check_includes(${ZAVO_ROOT})
else()
  zavo_check_includes(${PROJECT_SOURCE_DIR})
endif()
