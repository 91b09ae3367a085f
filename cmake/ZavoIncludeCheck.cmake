# The include rule: each layer includes only itself and the layers below it,
# and a feature never includes another feature. Linking is checked by
# ZavoFeatureCheck.cmake, but every library has the project root on its
# include path, so a header-only use of another floor would compile and link
# without a word; this reads the #include lines themselves.
#
#   platform  <-  service  <-  frame  <-  the nine features  <-  app, journeys, tools, bench, fuzz
#
# service never includes platform/ui or platform/render (it draws nothing).
#
# The web-content side (platform/ui/web/content/: the page reader, the layout
# engine, the process's server) is the process's alone: only its own folder,
# the fuzz programs and the benchmarks include it; the app side, every
# feature and every other folder (app/, journeys/, tools/ and testsupport/
# too) may not. Its production code includes none of the app side either
# (the files directly in platform/ui/web/); both reach each other only
# through the messages of platform/ui/web/message/.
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
# Every source and header the build takes is read (.cpp .cc .cxx, .h .hpp
# .inl ..., the suffixes of ZavoSourceFiles.cmake), and test code is told
# from production by the build's own rule there: a source named *Test.cpp is
# a test, ZAVOTestimonialView.cpp is not; a header is test code when "Test"
# is a word of its name (ZAVOAskTestFixture.h).
# Test code may also include testsupport/
# and tools/ (the service stand-in), and may include another feature's
# screen registration (its <feature>/ZAVO…Registration.h, nothing else of
# it) where it registers that feature's screens: the pairs in
# ZAVO_TEST_FEATURE_PAIRS.
#
# Every include is read, "…" and <…> alike, and judged by where it leads:
# the path is taken from the including file's folder (for "…") and from the
# project root (the one include root), ".." collapsed, so
# <community/X.h>, "../community/X.h" and "home/../community/X.h" are all
# the community folder. A path that leaves the tree or leads to no folder of
# it (<vector>, "nlohmann/json.hpp") is an outside library's. Every top-level
# folder of the tree is named here, as a layer or as a folder without code;
# a new one breaks the rule until it is given its place.
#
# Run at configure (included from the top CMakeLists.txt) and as the test
# house.IncludeRule, so an edit made after configuring is caught too:
#   cmake -DZAVO_ROOT=<tree> -P cmake/ZavoIncludeCheck.cmake
# With ZAVO_EXPECT (a list of "folder/file" paths) it checks instead that
# exactly those files break the rule (the rule's own test, over a fixture).

cmake_policy(SET CMP0057 NEW)
# A linked folder is not walked into: what reaches through it is judged
# where it leads.
cmake_policy(SET CMP0009 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/ZavoSourceFiles.cmake)
set(ZAVO_INCLUDE_FEATURES questions community knowledge account messages home shop coins media)
# "tester>tested": the tester's test files register the tested feature's screens.
set(ZAVO_TEST_FEATURE_PAIRS
  "questions>community"
  "community>media"
  "account>questions"
  "home>questions"
  "home>community")
set(ZAVO_FRAME_FLOORS viewadditions core base widgets router startup)
# The layers whose includes are judged, the top layer (which may include
# any of them) and the folders that hold no code of the app.
set(ZAVO_INCLUDE_LAYERS platform service frame ${ZAVO_INCLUDE_FEATURES})
set(ZAVO_INCLUDE_TOP_LAYER app journeys tools testsupport bench fuzz)
set(ZAVO_INCLUDE_NO_CODE cmake docs resources scripts)
set(ZAVO_INCLUDE_TOP_FOLDERS ${ZAVO_INCLUDE_LAYERS} ${ZAVO_INCLUDE_TOP_LAYER} ${ZAVO_INCLUDE_NO_CODE})

# `path` with "." and ".." taken out; empty when it climbs above the root.
function(zavo_collapse_path path out)
  string(REPLACE "/" ";" _parts "${path}")
  set(_kept "")
  foreach(_part IN LISTS _parts)
    if(_part STREQUAL "" OR _part STREQUAL ".")
      continue()
    elseif(_part STREQUAL "..")
      list(LENGTH _kept _n)
      if(_n EQUAL 0)
        set(${out} "" PARENT_SCOPE)
        return()
      endif()
      list(POP_BACK _kept)
    else()
      list(APPEND _kept "${_part}")
    endif()
  endforeach()
  list(JOIN _kept "/" _joined)
  set(${out} "${_joined}" PARENT_SCOPE)
endfunction()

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
  string(REGEX MATCH "^[^/]+" _top "${included}")
  if(_top IN_LIST _below)
    set(_ok TRUE)
  endif()
  if(layer STREQUAL "service" AND included MATCHES "^platform/(ui|render)/")
    set(_ok FALSE)
  endif()
  if(is_test AND NOT _ok)
    if(_top STREQUAL "testsupport" OR _top STREQUAL "tools")
      set(_ok TRUE)
    elseif("${layer}>${_top}" IN_LIST ZAVO_TEST_FEATURE_PAIRS
        AND included MATCHES "^${_top}/ZAVO[A-Za-z]*Registration\\.h$")
      set(_ok TRUE)
    endif()
  endif()
  set(${out} ${_ok} PARENT_SCOPE)
endfunction()

# Whether `file` may include `included` by the web-content wall (above).
function(zavo_web_wall_allowed file is_test included out)
  set(_ok TRUE)
  set(_engine "^platform/ui/web/content/")
  if(included MATCHES "${_engine}" AND NOT file MATCHES "${_engine}" AND NOT file MATCHES "^(fuzz|bench)/")
    set(_ok FALSE)
  elseif(file MATCHES "${_engine}" AND NOT is_test AND included MATCHES "^platform/ui/web/[^/]+$")
    set(_ok FALSE)
  endif()
  set(${out} ${_ok} PARENT_SCOPE)
endfunction()

# Whether frame/<floor>/... file `file` may include `included` (a frame/ path).
function(zavo_frame_floor_allowed file included out)
  string(REGEX MATCH "^frame/([^/]+)/" _m "${file}")
  set(_from "${CMAKE_MATCH_1}")
  string(REGEX MATCH "^frame/([^/]+)/" _m "${included}")
  set(_to "${CMAKE_MATCH_1}")
  list(FIND ZAVO_FRAME_FLOORS "${_from}" _from_floor)
  list(FIND ZAVO_FRAME_FLOORS "${_to}" _to_floor)
  if(_from_floor EQUAL -1 OR _to_floor EQUAL -1 OR _to_floor GREATER _from_floor)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Whether `folder` is a build tree CMake made: a CMakeFiles/ folder beside the
# CMakeCache.txt CMake wrote for this very folder (its opening line, the
# folder it records as its own, the source tree it builds), or the tree being
# configured now (its first configure has written no cache yet). A marker
# alone, or a cache written by hand or copied from elsewhere beside code, is
# no build tree.
function(zavo_is_build_tree folder out)
  set(${out} FALSE PARENT_SCOPE)
  get_filename_component(_folder "${folder}" REALPATH)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    get_filename_component(_configuring "${CMAKE_BINARY_DIR}" REALPATH)
    if(_folder STREQUAL _configuring)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endif()
  if(NOT IS_DIRECTORY ${folder}/CMakeFiles OR IS_DIRECTORY ${folder}/CMakeCache.txt
      OR NOT EXISTS ${folder}/CMakeCache.txt)
    return()
  endif()
  file(STRINGS ${folder}/CMakeCache.txt _opening LIMIT_COUNT 1)
  file(STRINGS ${folder}/CMakeCache.txt _own REGEX "^CMAKE_CACHEFILE_DIR:INTERNAL=")
  file(STRINGS ${folder}/CMakeCache.txt _home REGEX "^CMAKE_HOME_DIRECTORY:INTERNAL=")
  if(NOT _opening STREQUAL "# This is the CMakeCache file." OR NOT _own OR NOT _home)
    return()
  endif()
  string(REGEX REPLACE "^[^=]*=" "" _own "${_own}")
  string(REGEX REPLACE "^[^=]*=" "" _home "${_home}")
  get_filename_component(_own "${_own}" REALPATH)
  if(_own STREQUAL _folder AND IS_ABSOLUTE "${_home}" AND EXISTS "${_home}/CMakeLists.txt")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Where `place` (a path under `root`) really is once links are followed, as a
# path under the root; empty when that is outside the tree.
function(zavo_real_place root real_root place out)
  get_filename_component(_real "${root}/${place}" REALPATH)
  file(RELATIVE_PATH _relative "${real_root}" "${_real}")
  if(_relative MATCHES "^\\.\\./" OR _relative STREQUAL ".." OR IS_ABSOLUTE "${_relative}")
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "${_relative}" PARENT_SCOPE)
  endif()
endfunction()

# Reads the includes of `_file` (a path under `root`) into _written_<id>
# and _places_<id> (what each include says, each place it could lead), the
# files of a layer it reaches into _reaches_<id>, and those not seen yet
# into _more. A macro: it sets the caller's variables.
macro(zavo_read_includes)
  string(MAKE_C_IDENTIFIER "${_file}" _id)
  set(_written_${_id} "")
  set(_places_${_id} "")
  set(_reaches_${_id} "")
  get_filename_component(_folder ${_file} DIRECTORY)
  # A link is judged as an include of what it leads to (a linked folder is
  # not walked into; a file reached through one is judged by its includer).
  if(IS_SYMLINK "${root}/${_file}")
    zavo_real_place("${root}" "${_real_root}" "${_file}" _real)
    list(APPEND _written_${_id} "a link to ${_real}")
    list(APPEND _places_${_id} "${_real}")
  endif()
  file(STRINGS ${root}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(_line ${_lines})
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*(\"([^\"]*)\"|<([^>]*)>)")
      continue()
    endif()
    # "…" is looked for beside the including file, then under the root;
    # <…> under the root only. Each place it could lead is judged, and
    # where a link there really leads.
    set(_places "")
    if(CMAKE_MATCH_2)
      set(_written "${CMAKE_MATCH_2}")
      zavo_collapse_path("${_folder}/${_written}" _beside)
      list(APPEND _places "${_beside}")
    else()
      set(_written "${CMAKE_MATCH_3}")
    endif()
    zavo_collapse_path("${_written}" _under_root)
    list(APPEND _places "${_under_root}")
    foreach(_place ${_places})
      # A path that leads to no folder of the tree is an outside library's.
      string(REGEX MATCH "^[^/]+/" _top "${_place}")
      string(REPLACE "/" "" _top "${_top}")
      if(NOT _top OR NOT _top IN_LIST _tree_folders)
        continue()
      elseif(NOT EXISTS "${root}/${_place}" OR IS_DIRECTORY "${root}/${_place}")
        list(APPEND _written_${_id} "${_written}")
        list(APPEND _places_${_id} "${_place}")
        continue()
      endif()
      # Where it really leads, when a link of the layers lies on its way.
      set(_real "")
      foreach(_link ${_links})
        string(FIND "${_place}/" "${_link}/" _at)
        if(_at EQUAL 0)
          zavo_real_place("${root}" "${_real_root}" "${_place}" _real)
          break()
        endif()
      endforeach()
      set(_leads ${_place} ${_real})
      list(REMOVE_DUPLICATES _leads)
      foreach(_included ${_leads})
        list(APPEND _written_${_id} "${_written}")
        list(APPEND _places_${_id} "${_included}")
        # A file is read once, where it really is.
        string(REGEX MATCH "^[^/]+" _top "${_included}")
        if(_top IN_LIST ZAVO_INCLUDE_LAYERS AND (NOT _real OR _included STREQUAL _real))
          list(APPEND _reaches_${_id} ${_included})
          string(MAKE_C_IDENTIFIER "${_included}" _inner)
          if(NOT DEFINED _seen_${_inner})
            set(_seen_${_inner} TRUE)
            list(APPEND _more ${_included})
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endmacro()

function(zavo_check_includes root)
  set(_violations "")
  set(_files "")
  # The tree's top-level folders; hidden ones and build trees left out. A
  # name is no pass: "build-extras/" holding code is judged as any folder
  # the rule does not name, and only a build-like folder without code (an
  # emptied build folder, logs) is let be.
  file(GLOB _entries RELATIVE ${root} ${root}/*)
  set(_tree_folders ${ZAVO_INCLUDE_TOP_FOLDERS})
  foreach(_entry ${_entries})
    if(NOT IS_DIRECTORY ${root}/${_entry} OR _entry MATCHES "^\\.")
      continue()
    endif()
    zavo_is_build_tree(${root}/${_entry} _built)
    if(_built)
      continue()
    endif()
    list(APPEND _tree_folders ${_entry})
    if(NOT _entry IN_LIST ZAVO_INCLUDE_TOP_FOLDERS)
      zavo_code_globs(${root}/${_entry} _globs)
      file(GLOB_RECURSE _found RELATIVE ${root} ${_globs})
      if(NOT _found AND _entry MATCHES "^build")
        continue()
      elseif(NOT _found)
        set(_found ${_entry}/)
      endif()
      foreach(_file ${_found})
        list(APPEND _violations "${_file} is in a top-level folder the include rule does not name")
        list(APPEND _files ${_file})
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _tree_folders)

  # Every file the layers hold with a suffix the build takes, and every file
  # of a layer one of them includes, whatever its name (a .inc, a header
  # without a suffix): each is read once, its includes noted.
  get_filename_component(_real_root "${root}" REALPATH)
  set(_read "")
  # The top layer is read for the web-content wall alone.
  foreach(_layer ${ZAVO_INCLUDE_LAYERS} ${ZAVO_INCLUDE_TOP_LAYER})
    zavo_code_globs(${root}/${_layer} _globs)
    file(GLOB_RECURSE _found RELATIVE ${root} ${_globs})
    list(APPEND _read ${_found})
  endforeach()
  foreach(_file ${_read})
    string(MAKE_C_IDENTIFIER "${_file}" _id)
    set(_seen_${_id} TRUE)
  endforeach()
  # The links in the layers, to files and to folders.
  set(_links "")
  foreach(_layer ${ZAVO_INCLUDE_LAYERS})
    file(GLOB_RECURSE _entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/${_layer}/*)
    foreach(_entry ${_entries})
      if(IS_SYMLINK "${root}/${_entry}")
        list(APPEND _links ${_entry})
      endif()
    endforeach()
  endforeach()
  set(_more "")
  foreach(_file ${_read})
    zavo_read_includes()
  endforeach()
  while(_more)
    set(_next ${_more})
    set(_more "")
    list(APPEND _read ${_next})
    foreach(_file ${_next})
      zavo_read_includes()
    endforeach()
  endwhile()

  # Test code as the build tells it (a source named *Test.cpp; any other
  # file with "Test" as a word of its name), unless production code includes
  # it, directly or through other headers: then the library compiles it.
  set(_production "")
  foreach(_file ${_read})
    get_filename_component(_name ${_file} NAME)
    string(MAKE_C_IDENTIFIER "${_file}" _id)
    if(_name MATCHES "${ZAVO_TEST_SOURCE_REGEX}" OR _name MATCHES "${ZAVO_TEST_NAME_REGEX}")
      set(_test_${_id} TRUE)
    else()
      set(_test_${_id} FALSE)
      list(APPEND _production ${_file})
    endif()
  endforeach()
  while(_production)
    list(POP_FRONT _production _file)
    string(MAKE_C_IDENTIFIER "${_file}" _id)
    foreach(_included ${_reaches_${_id}})
      string(MAKE_C_IDENTIFIER "${_included}" _inner)
      if(_test_${_inner})
        set(_test_${_inner} FALSE)
        list(APPEND _production ${_included})
      endif()
    endforeach()
  endwhile()

  foreach(_file ${_read})
    string(MAKE_C_IDENTIFIER "${_file}" _id)
    string(REGEX MATCH "^[^/]+" _layer "${_file}")
    set(_is_test ${_test_${_id}})
    set(_i 0)
    list(LENGTH _places_${_id} _n)
    while(_i LESS _n)
      list(GET _places_${_id} ${_i} _included)
      list(GET _written_${_id} ${_i} _written)
      math(EXPR _i "${_i} + 1")
      string(REGEX MATCH "^[^/]+/" _top "${_included}")
      string(REPLACE "/" "" _top "${_top}")
      if(NOT _top OR NOT _top IN_LIST _tree_folders)
        continue()
      endif()
      if(_layer IN_LIST ZAVO_INCLUDE_TOP_LAYER)
        set(_ok TRUE)
      else()
        zavo_include_allowed(${_layer} ${_is_test} "${_included}" _ok)
      endif()
      if(_ok AND _layer STREQUAL "frame" AND NOT _is_test AND _top STREQUAL "frame")
        zavo_frame_floor_allowed(${_file} "${_included}" _ok)
      endif()
      if(_ok)
        zavo_web_wall_allowed(${_file} ${_is_test} "${_included}" _ok)
      endif()
      if(NOT _ok)
        list(APPEND _violations "${_file} includes \"${_written}\" (${_included})")
        list(APPEND _files ${_file})
      endif()
    endwhile()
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
      "(${_floors}): reach an upper floor by name (frame/core/ZAVOFrameActions.h) or a hook it sets. "
      "The web-content side (platform/ui/web/content/) is the web-content process's: the app side talks to "
      "it through the messages of platform/ui/web/message/ only. "
      "A new top-level folder is given its place in cmake/ZavoIncludeCheck.cmake first.")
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
