# An area is a set of source folders built as one static library. Its tests
# live in the mirrored folders under tests/ and become one test executable, so
# a new file needs no edit of any build file.
#
#   trelvox_area(NAME name DIR src/dir [DIR src/other ...] [EXCLUDE src/dir/sub ...]
#                [DEPS targets...] [TEST_DEPS targets...])
#
# EXCLUDE takes folders inside a DIR that belong to another area.
function(trelvox_area)
  cmake_parse_arguments(A "" "NAME" "DIR;EXCLUDE;DEPS;TEST_DEPS" ${ARGN})

  function(_area_glob out_var root_prefix)
    set(found "")
    foreach(dir ${A_DIR})
      string(REGEX REPLACE "^src/" "${root_prefix}" d "${dir}")
      file(GLOB_RECURSE files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${d}/*.cpp" "${PROJECT_SOURCE_DIR}/${d}/*.c")
      list(APPEND found ${files})
    endforeach()
    foreach(ex ${A_EXCLUDE})
      string(REGEX REPLACE "^src/" "${root_prefix}" e "${ex}")
      list(FILTER found EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${e}/")
    endforeach()
    set(${out_var} ${found} PARENT_SCOPE)
  endfunction()

  _area_glob(sources "src/")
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
    _area_glob(tests "tests/")
    if(tests)
      add_executable(test_${A_NAME} ${tests})
      target_link_libraries(test_${A_NAME} PRIVATE ${A_NAME} ${A_TEST_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
      target_compile_definitions(test_${A_NAME} PRIVATE TRELVOX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      gtest_discover_tests(test_${A_NAME} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
    endif()
  endif()
endfunction()
