# Shared compile options. The engine's numeric constants are bit-exact, so no
# contraction into fused multiply-adds and no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Debug)
endif()
if(TRELVOX_SANITIZE)
  # Line tables are all a sanitizer's report needs; full debug information
  # made the test build several times larger and slower to link.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
