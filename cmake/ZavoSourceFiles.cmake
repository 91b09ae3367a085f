# What the build reads as the tree's C++ and which of it is test code, in one
# place for the library builder (ZavoLibrary.cmake) and the include rule
# (ZavoIncludeCheck.cmake), so the two never disagree about a file.
#
# Sources the libraries compile and headers they include, by suffix.
set(ZAVO_SOURCE_SUFFIXES cpp cc cxx c++)
set(ZAVO_HEADER_SUFFIXES h hh hpp hxx h++ inl ipp tpp txx)
# A source is a test when its name ends in "Test" (ZAVOHomeViewControllerTest.cpp):
# the library builder puts it in the test program, everything else in the
# library, so ZAVOTestimonialView.cpp is production code.
set(ZAVO_TEST_SOURCE_REGEX "Test\\.(cpp|cc|cxx|c\\+\\+)$")
# A header is compiled only where it is included: it is test code when "Test"
# is a word of its name (ZAVOAskTestFixture.h, StreamTestServer.h,
# ZAVOHomeTest.h), never when it only begins another word
# (ZAVOTestimonialView.h).
set(ZAVO_TEST_HEADER_REGEX "Test([A-Z_][^/]*)?\\.(h|hh|hpp|hxx|h\\+\\+|inl|ipp|tpp|txx)$")
# The same word in the name of any file a source includes, whatever its
# suffix (ZAVOHomeTestRows.inc, ZAVOHomeTest): the include rule reads it as
# test code unless production code includes it.
set(ZAVO_TEST_NAME_REGEX "Test([A-Z_][^/.]*)?(\\.[^/]*)?$")
# Globbing patterns of both kinds under `folder`.
function(zavo_code_globs folder out)
  set(_globs "")
  foreach(_suffix ${ZAVO_SOURCE_SUFFIXES} ${ZAVO_HEADER_SUFFIXES})
    list(APPEND _globs "${folder}/*.${_suffix}")
  endforeach()
  set(${out} ${_globs} PARENT_SCOPE)
endfunction()
# Whether the tree-relative `file` is test code.
function(zavo_is_test_code file out)
  get_filename_component(_name "${file}" NAME)
  if(_name MATCHES "${ZAVO_TEST_SOURCE_REGEX}" OR _name MATCHES "${ZAVO_TEST_HEADER_REGEX}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
