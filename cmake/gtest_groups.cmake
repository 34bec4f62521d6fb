# zb_add_gtest_groups(<target> [PER_CASE] [ENV <VAR=value...>]
#                     [TIMEOUT <s>] [PROCESSORS <n>])
# Registers a test program's cases with CTest, one CTest test per suite: a
# suite's cases run in one process, as they share no more than the suite's own
# fixture. Starting a sanitizer-instrumented program costs about as much as
# running a typical case, so one process per case spent most of the test time
# on start-up. PER_CASE keeps one process per case, for a program whose cases
# leave process-wide state behind them (a program linked whole, as the game is).
# TIMEOUT and PROCESSORS become each test's CTest properties: a run of the
# whole game takes minutes on two cores and keeps more than one of them busy
# (its own threads, the software rasteriser, the launcher).
#
# The cases are listed when CTest starts (the list is made again only when the
# program, or this registration, is newer than it), so a build of a partial
# tree never runs the programs it did not make.
function(zb_add_gtest_groups target)
  cmake_parse_arguments(G "PER_CASE" "TIMEOUT;PROCESSORS;SERIAL;LONG" "ENV" ${ARGN})
  set(mode suite)
  if(G_PER_CASE)
    set(mode case)
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest_list.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest_include.cmake)
  # One command-line word: the variables are joined with '|'.
  string(JOIN "|" env ${G_ENV})
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${list_file}\" OR \"\${exe}\" IS_NEWER_THAN \"\${list_file}\"
     OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${list_file}\"
     OR [==[${ZB_ROOT}/cmake/gtest_groups_list.cmake]==] IS_NEWER_THAN \"\${list_file}\")
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -DEXE=\${exe} -DOUT=\${list_file}
                            [==[-DPROGRAM=${target}]==] [==[-DMODE=${mode}]==]
                            [==[-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}]==] [==[-DENV=${env}]==]
                            [==[-DTIMEOUT=${G_TIMEOUT}]==] [==[-DPROCESSORS=${G_PROCESSORS}]==]
                            [==[-DSERIAL=${G_SERIAL}]==] [==[-DLONG=${G_LONG}]==]
                            -P [==[${ZB_ROOT}/cmake/gtest_groups_list.cmake]==]
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      add_test([==[${target}_NOT_LISTED]==] [==[${target}_NOT_LISTED]==])
    endif()
  endif()
  include(\"\${list_file}\" OPTIONAL)
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
