# Checks that the sources of every area include only headers of the areas it
# links. Run by ctest:
#   cmake -DSOURCE_DIR=<project> -DMANIFEST=<build>/layers.txt -P CheckLayers.cmake
# The manifest has one line per area, "name:dir,dir...:linked,linked...", its
# folders relative to SOURCE_DIR ("src/trelvox/models").
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -DMANIFEST=FILE -P CheckLayers.cmake")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no manifest ${MANIFEST}")
endif()

file(STRINGS "${MANIFEST}" lines)
set(prefixes "")
foreach(line ${lines})
  string(REPLACE ":" ";" parts "${line}:")
  list(GET parts 0 name)
  list(GET parts 1 dirs)
  list(GET parts 2 links)
  string(REPLACE "," ";" dirs "${dirs}")
  string(REPLACE "," ";" links "${links}")
  set(links_${name} ${links})
  foreach(dir ${dirs})
    # Headers are included by their path below src/.
    string(REGEX REPLACE "^src/" "" prefix "${dir}")
    list(APPEND prefixes "${prefix}/")
    set(owner_${prefix}/ ${name})
  endforeach()
endforeach()

# The area that owns a path below src/: the one with the longest folder
# prefix of it (an area's excluded sub-folders belong to another area).
function(owner_of out path)
  set(best "")
  set(best_length 0)
  foreach(prefix ${prefixes})
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL prefix AND length GREATER best_length)
      set(best "${owner_${prefix}}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/src/*.c")
list(SORT files)
set(faults "")
foreach(file ${files})
  owner_of(area "${file}")
  if(NOT area)
    continue()  # not an area: an executable's own sources
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(include ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${include}")
    if(NOT EXISTS "${SOURCE_DIR}/src/${header}")
      continue()  # beside the file, or not a header of the project
    endif()
    owner_of(other "${header}")
    if(other AND NOT other STREQUAL area AND NOT other IN_LIST links_${area})
      string(APPEND faults "src/${file} includes \"${header}\" of area ${other}, which area ${area} does not link\n")
    endif()
  endforeach()
endforeach()
if(faults)
  # Printed as they are (a fatal message would wrap them), then the verdict.
  message("${faults}")
  message(FATAL_ERROR "Includes against the declared links (above).")
endif()
list(LENGTH files count)
message(STATUS "${count} sources include only what their areas link")
