# Shared compile options. The engine's numeric constants are bit-exact, so no
# contraction into fused multiply-adds and no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Debug)
endif()
if(TRELVOX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
