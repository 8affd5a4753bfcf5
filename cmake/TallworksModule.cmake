# tw_module(<name> [DEPS <targets>...])
# Builds every .cpp/.h below the calling folder into the static library
# tw_<name>. Sources are globbed so that new files need no list edits.
function(tw_module name)
  cmake_parse_arguments(TW "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(tw_${name} STATIC ${srcs})
  target_include_directories(tw_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tw_${name} PUBLIC ${TW_DEPS})
  target_compile_options(tw_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# tw_test_folder(<folder> DEPS <targets>...)
# Every *_test.cpp in tests/<folder> becomes one GoogleTest executable
# tw_<folder>_tests, run by CTest on the offscreen platform.
function(tw_test_folder folder)
  cmake_parse_arguments(TW "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(exe tw_${folder}_tests)
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${TW_DEPS} tw_testsupport GTest::gtest GTest::gmock)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The test main selects the offscreen platform; the program's folder and
  # the source tree reach the tests as compile definitions (testsupport).
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 120)
endfunction()
