# The warnings every build of the tree turns on, shared by the project's build
# and the fuzz build below tests/fuzz. ./check and ./play set ZB_WERROR, so a
# warning stops them; a plain configure leaves it off, so that a newer
# compiler's new warnings do not keep a player from building.
option(ZB_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
if(ZB_WERROR)
  add_compile_options(-Werror)
endif()
