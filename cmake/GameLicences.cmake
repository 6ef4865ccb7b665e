# cmake -DLIST=<game>/texts/software.json -DOUT=<game folder> [-DDOC=/usr/share/doc] -P GameLicences.cmake
# Puts the licences of the free software and fonts the game is made with
# beside its data, in OUT/licences: each Debian package's copyright file as
# <file>.txt, the common licence texts those files refer to under common/,
# and a README.txt that says which file is whose. A file that is missing
# stops the build and names its package.
if(NOT DOC)
  set(DOC "/usr/share/doc")
endif()
set(common "/usr/share/common-licenses")

file(READ "${LIST}" text)
# The list is JSON with whole-line comments.
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" text "${text}")
string(JSON count LENGTH "${text}" software)

set(dir "${OUT}/licences")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
set(readme "The free software and fonts Trelvox is made with, and their licences.\n")
string(APPEND readme "Each file here is the copyright file of the Debian package that holds it;\n")
string(APPEND readme "common/ holds the licence texts those files refer to.\n\n")
set(referred "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${text}" software ${i} name)
  string(JSON licence GET "${text}" software ${i} licence)
  string(JSON package GET "${text}" software ${i} package)
  string(JSON base GET "${text}" software ${i} file)
  if(NOT base MATCHES "^[A-Za-z0-9][A-Za-z0-9._-]*$" OR NOT package MATCHES "^[a-z0-9][a-z0-9.+-]*$")
    message(FATAL_ERROR "${LIST}: software ${i}: the file name \"${base}\" or the package \"${package}\" is not plain")
  endif()
  set(from "${DOC}/${package}/copyright")
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "${LIST}: the licence of ${name} is missing: no ${from} (install the Debian package ${package})")
  endif()
  file(COPY_FILE "${from}" "${dir}/${base}.txt")
  file(READ "${from}" copyright)
  string(APPEND readme "${base}.txt: ${name} (${licence}), from the package ${package}\n")
  string(REGEX MATCHALL "common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" found "${copyright}")
  list(APPEND referred ${found})
endforeach()

list(REMOVE_DUPLICATES referred)
list(SORT referred)
foreach(ref IN LISTS referred)
  string(REPLACE "common-licenses/" "" licence "${ref}")
  if(NOT EXISTS "${common}/${licence}")
    message(FATAL_ERROR "${LIST}: a copyright file refers to ${common}/${licence}, which is missing")
  endif()
  file(MAKE_DIRECTORY "${dir}/common")
  file(COPY_FILE "${common}/${licence}" "${dir}/common/${licence}.txt")
endforeach()
file(WRITE "${dir}/README.txt" "${readme}")
