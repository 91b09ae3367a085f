# The include rule's own test: copies the small tree of cmake/include-rule-fixture/
# to ZAVO_WORK, lets CMake make a real build tree in its build-release/ (only
# a cache CMake wrote for that very folder leaves a folder out), and checks
# that exactly the files in ZAVO_EXPECT break the rule.
#   cmake -DZAVO_FIXTURE=<fixture> -DZAVO_WORK=<folder> -DZAVO_EXPECT=<files> -P ZavoIncludeRuleTest.cmake
cmake_policy(VERSION 3.16)
file(REMOVE_RECURSE ${ZAVO_WORK})
file(COPY ${ZAVO_FIXTURE}/ DESTINATION ${ZAVO_WORK})
file(WRITE ${ZAVO_WORK}-project/CMakeLists.txt "cmake_minimum_required(VERSION 3.16)\nproject(built NONE)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${ZAVO_WORK}-project -B ${ZAVO_WORK}/build-release
  RESULT_VARIABLE _made OUTPUT_QUIET)
if(NOT _made EQUAL 0)
  message(FATAL_ERROR "could not make a build tree in ${ZAVO_WORK}/build-release")
endif()
set(ZAVO_ROOT ${ZAVO_WORK})
include(${CMAKE_CURRENT_LIST_DIR}/ZavoIncludeCheck.cmake)
