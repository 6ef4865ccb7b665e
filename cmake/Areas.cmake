# An area is one folder of sources built as one static library. Its tests live
# in the mirrored folder under tests/ and become one test executable, so a new
# file needs no edit of any build file.
#
#   trelvox_area(NAME name DIR src/relative/dir [DEPS targets...] [TEST_DEPS targets...])
function(trelvox_area)
  cmake_parse_arguments(A "" "NAME;DIR" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${A_DIR}/*.cpp" "${PROJECT_SOURCE_DIR}/${A_DIR}/*.c")
  if(sources)
    add_library(${A_NAME} STATIC ${sources})
    target_include_directories(${A_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  else()
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${A_NAME} INTERFACE ${A_DEPS})
  endif()

  if(TRELVOX_TESTS)
    string(REGEX REPLACE "^src/" "tests/" test_dir "${A_DIR}")
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${test_dir}/*.cpp")
    if(tests)
      add_executable(test_${A_NAME} ${tests})
      target_link_libraries(test_${A_NAME} PRIVATE ${A_NAME} ${A_TEST_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
      target_compile_definitions(test_${A_NAME} PRIVATE TRELVOX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      gtest_discover_tests(test_${A_NAME} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
    endif()
  endif()
endfunction()
