# An area is a set of source folders built as one static library. Its tests
# live in the mirrored folders under tests/ and become one test executable, so
# a new file needs no edit of any build file.
#
#   trelvox_area(NAME name DIR src/dir [DIR src/other ...] [EXCLUDE src/dir/sub ...]
#                [DEPS targets...] [TEST_DEPS targets...])
#
# EXCLUDE takes folders inside a DIR that belong to another area.
# The sanitizers' settings, compiled into a test executable: ctest hands a
# test only the first entry of an ENVIRONMENT list.
function(trelvox_test_sanitizer_options target)
  if(TRELVOX_SANITIZE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/sanitize/SanitizerOptions.cpp")
    target_compile_definitions(${target} PRIVATE TRELVOX_LSAN_SUPP="${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
endfunction()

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

  set_property(GLOBAL APPEND PROPERTY TRELVOX_AREAS ${A_NAME})
  set_property(GLOBAL PROPERTY TRELVOX_AREA_DIRS_${A_NAME} "${A_DIR}")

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
      trelvox_test_sanitizer_options(test_${A_NAME})
      gtest_discover_tests(test_${A_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")
    endif()
  endif()
endfunction()

# The areas a target links, directly or through the targets it links.
function(_area_links out_var target)
  set(seen "")
  set(queue ${target})
  get_property(areas GLOBAL PROPERTY TRELVOX_AREAS)
  set(found "")
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    if(NOT t STREQUAL target AND t IN_LIST areas)
      list(APPEND found ${t})
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${t} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      list(APPEND queue ${l})
    endforeach()
  endwhile()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Two checks that every area uses only what it declares it links, so that a
# dependency against the declared direction fails the build or the tests:
#  - linkcheck_<area>: the area's whole archive linked with nothing but its
#    declared links; a call into an area it does not link is an undefined
#    symbol and the build fails.
#  - the test Layers.IncludesFollowTheLinks: no source of an area includes a
#    header of an area it does not link (this also catches what a link cannot
#    see, such as inline statics of a header).
# Called once every area is defined.
function(trelvox_layer_checks)
  get_property(areas GLOBAL PROPERTY TRELVOX_AREAS)
  set(manifest "")
  foreach(area ${areas})
    get_property(dirs GLOBAL PROPERTY TRELVOX_AREA_DIRS_${area})
    _area_links(links ${area})
    string(REPLACE ";" "," dirs_text "${dirs}")
    string(REPLACE ";" "," links_text "${links}")
    string(APPEND manifest "${area}:${dirs_text}:${links_text}\n")
    get_target_property(type ${area} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_executable(linkcheck_${area} "${PROJECT_SOURCE_DIR}/cmake/LinkCheck.cpp")
      # Every object of the archive, then the area as a link item so that its
      # declared links follow (and nothing else).
      target_link_libraries(linkcheck_${area} PRIVATE
        -Wl,--whole-archive "$<TARGET_FILE:${area}>" -Wl,--no-whole-archive ${area})
      set_target_properties(linkcheck_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/linkcheck")
    endif()
  endforeach()
  file(WRITE "${PROJECT_BINARY_DIR}/layers.txt" "${manifest}")
  if(TRELVOX_TESTS)
    add_test(NAME Layers.IncludesFollowTheLinks
             COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
                     "-DMANIFEST=${PROJECT_BINARY_DIR}/layers.txt" -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake")
    # The check itself on a small tree with one include against the links.
    set(fixture "${PROJECT_SOURCE_DIR}/tests/fixtures/layers")
    add_test(NAME Layers.AnIncludeAgainstTheLinksIsReported
             COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${fixture}" "-DMANIFEST=${fixture}/layers.txt"
                     -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake")
    set_tests_properties(Layers.AnIncludeAgainstTheLinksIsReported PROPERTIES
      PASS_REGULAR_EXPRESSION "src/low/Model.cpp includes \"high/Engine.h\" of area high, which area low does not link"
      FAIL_REGULAR_EXPRESSION "Mid.cpp|Own.h")
  endif()
endfunction()
