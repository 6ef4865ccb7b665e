# An area is a set of source folders built as one static library. Its tests
# live in the mirrored folders under tests/ and become one test executable, so
# a new file needs no edit of any build file.
#
#   trelvox_area(NAME name RANK n DIR src/dir [DIR src/other ...] [EXCLUDE src/dir/sub ...]
#                [DEPS targets...] [TEST_DEPS targets...])
#
# EXCLUDE takes folders inside a DIR that belong to another area. RANK puts
# the area in the direction of the build: an area links only areas of a
# lower rank, so no link can point back up (trelvox_layer_checks enforces it).

# The sanitizers' settings, compiled into a test executable: ctest hands a
# test only the first entry of an ENVIRONMENT list.
function(trelvox_test_sanitizer_options target)
  if(TRELVOX_SANITIZE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/sanitize/SanitizerOptions.cpp")
    target_compile_definitions(${target} PRIVATE TRELVOX_LSAN_SUPP="${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
endfunction()

function(trelvox_area)
  cmake_parse_arguments(A "" "NAME;RANK" "DIR;EXCLUDE;DEPS;TEST_DEPS" ${ARGN})
  if(NOT A_RANK MATCHES "^[0-9]+$")
    message(FATAL_ERROR "trelvox_area(${A_NAME}): needs RANK, a whole number (the higher, the more it may link)")
  endif()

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
  set_property(GLOBAL PROPERTY TRELVOX_AREA_RANK_${A_NAME} "${A_RANK}")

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

# The areas a target links itself (not through others).
function(_area_direct_links out_var target)
  get_property(areas GLOBAL PROPERTY TRELVOX_AREAS)
  set(links "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
  if(usage)
    list(APPEND links ${usage})
  endif()
  set(found "")
  foreach(l ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
    if(l IN_LIST areas AND NOT l IN_LIST found)
      list(APPEND found ${l})
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Configuring fails when an area links one of its own rank or above: the
# direction of the build is checked before anything is built.
function(_check_area_ranks)
  get_property(areas GLOBAL PROPERTY TRELVOX_AREAS)
  set(faults "")
  foreach(area ${areas})
    get_property(rank GLOBAL PROPERTY TRELVOX_AREA_RANK_${area})
    _area_direct_links(links ${area})
    foreach(link ${links})
      get_property(other GLOBAL PROPERTY TRELVOX_AREA_RANK_${link})
      if(NOT other LESS rank)
        string(APPEND faults "  ${area} (rank ${rank}) links ${link} (rank ${other})\n")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "A library links only libraries of a lower rank:\n${faults}")
  endif()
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
  _check_area_ranks()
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
      FAIL_REGULAR_EXPRESSION "Mid.cpp|Near.cpp|Own.h")
    # The other forms of one include: <...>, and a path relative to the file.
    foreach(form Angle Relative)
      add_test(NAME Layers.An${form}IncludeAgainstTheLinksIsReported
               COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${fixture}" "-DMANIFEST=${fixture}/layers.txt"
                       -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake")
    endforeach()
    set_tests_properties(Layers.AnAngleIncludeAgainstTheLinksIsReported PROPERTIES
      PASS_REGULAR_EXPRESSION "src/low/Angle.cpp includes <high/Engine.h> of area high, which area low does not link")
    set_tests_properties(Layers.AnRelativeIncludeAgainstTheLinksIsReported PROPERTIES
      PASS_REGULAR_EXPRESSION
        "src/low/Relative.cpp includes \"../high/Engine.h\" \\(high/Engine.h\\) of area high, which area low does not link")
    # A link against the ranks stops a configuration of a small project.
    add_test(NAME Layers.ALinkAgainstTheRanksFailsToConfigure
             COMMAND "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}/tests/fixtures/ranks"
                     -B "${PROJECT_BINARY_DIR}/ranks-fixture" "-DAREAS=${PROJECT_SOURCE_DIR}/cmake/Areas.cmake")
    set_tests_properties(Layers.ALinkAgainstTheRanksFailsToConfigure PROPERTIES
      PASS_REGULAR_EXPRESSION "model \\(rank 2\\) links view \\(rank 2\\)[^\n]*\n *view \\(rank 2\\) links app \\(rank 3\\)")
  endif()
endfunction()
