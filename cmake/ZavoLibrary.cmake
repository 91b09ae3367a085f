include(${CMAKE_CURRENT_LIST_DIR}/ZavoSourceFiles.cmake)

# zavo_library(NAME [RECURSE] LINKS <targets...> [TEST_LINKS <targets...>])
#
# Builds one static library from the sources of the calling folder (tests
# excluded) and, when the folder holds tests (*Test.cpp, the rule of
# ZavoSourceFiles.cmake the include check reads too), one test program for
# them registered with ctest. Sources are globbed so that adding a class is
# adding its two files. RECURSE takes the subfolders too: a layer that grew
# past one flat folder keeps its area subfolders in one library. A subfolder
# with its own CMakeLists.txt is a library of its own and is left out.
# Test programs are glue around the libraries they check: their own files
# compile at -Og instead of the build type's -O2, which takes about a third
# off the CPU of each test file (the heaviest part of a cold build); the
# libraries under test keep the build type's optimisation. Debug builds keep
# their -O0. Each depends on the web-content program (zavo-webcontent).
function(zavo_test_program target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
  # Every web view starts the web-content process: built before a test runs.
  add_dependencies(${target} zavo-webcontent)
endfunction()

function(zavo_library name)
  cmake_parse_arguments(ZL "RECURSE" "" "LINKS;TEST_LINKS" ${ARGN})
  set(_globs "")
  foreach(_suffix ${ZAVO_SOURCE_SUFFIXES})
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/*.${_suffix})
  endforeach()
  if(ZL_RECURSE)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${_globs})
    set(_all "")
    foreach(f ${_found})
      get_filename_component(_dir ${f} DIRECTORY)
      set(_own FALSE)
      while(NOT _dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
        if(EXISTS ${_dir}/CMakeLists.txt)
          set(_own TRUE)
        endif()
        get_filename_component(_dir ${_dir} DIRECTORY)
      endwhile()
      if(NOT _own)
        list(APPEND _all ${f})
      endif()
    endforeach()
  else()
    file(GLOB _all CONFIGURE_DEPENDS ${_globs})
  endif()
  set(_src "")
  set(_tests "")
  foreach(f ${_all})
    if(f MATCHES "${ZAVO_TEST_SOURCE_REGEX}")
      list(APPEND _tests ${f})
    else()
      list(APPEND _src ${f})
    endif()
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ZL_LINKS})
  else()
    # A layer still being built: headers only for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ZL_LINKS})
  endif()
  if(ZAVO_BUILD_TESTS AND _tests)
    add_executable(${name}_tests ${_tests})
    zavo_test_program(${name}_tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${ZL_TEST_LINKS} zavo_testsupport GTest::gmock)
    gtest_discover_tests(${name}_tests
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}."
      PROPERTIES ENVIRONMENT "ZAVO_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  endif()
endfunction()
