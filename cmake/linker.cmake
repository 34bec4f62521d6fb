# The tree links some hundred programs (every module's tests, fuzz replays,
# benchmarks), each against large sanitizer-instrumented archives. lld links
# them in about half the processor time of the default linker and a third of
# its wall time, so it is taken whenever it is installed (tools/deps.sh asks
# for it). ZB_LINKER names another one (bfd, gold, mold) or none.
include(CheckLinkerFlag)
set(ZB_LINKER "lld" CACHE STRING "Linker for -fuse-ld= (empty for the compiler's default)")
if(ZB_LINKER)
  check_linker_flag(CXX "-fuse-ld=${ZB_LINKER}" ZB_LINKER_WORKS_${ZB_LINKER})
  if(ZB_LINKER_WORKS_${ZB_LINKER})
    add_link_options(-fuse-ld=${ZB_LINKER})
  else()
    message(STATUS "Linker ${ZB_LINKER} not usable; the compiler's default links")
  endif()
endif()
