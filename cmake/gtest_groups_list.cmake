# Run by CTest through zb_add_gtest_groups (cmake/gtest_groups.cmake): lists a
# test program's cases and writes one add_test() per suite (MODE=suite) or per
# case (MODE=case) into OUT.
#   -DEXE=<program> -DOUT=<file> -DPROGRAM=<name> -DMODE=suite|case
#   -DWORKDIR=<folder> -DENV=<VAR=value|...> [-DTIMEOUT=<s>] [-DPROCESSORS=<n>]
#   [-DSERIAL=<regex>]: the groups whose name matches run alone (RUN_SERIAL),
#   first of all, with the software rasteriser's threads on the machine's
#   cores; [-DLONG=<regex>]: the groups whose name matches start next
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${EXE} --gtest_list_tests
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc
                TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: --gtest_list_tests failed (${rc}):\n${errors}")
endif()

# Lines are "Suite." (a suite, "Prefix/Suite." when instantiated) and
# "  Case" (a case, "  Case/0  # GetParam() = ..." when parameterised).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(out "")
set(props "")
set(env_list "")
if(ENV)
  string(REPLACE "|" ";" env_list "${ENV}")
  set(props "set_tests_properties([==[@NAME@]==] PROPERTIES ENVIRONMENT [==[${env_list}]==])\n")
endif()
# A group that runs alone has the machine's cores to itself: the software
# rasteriser may start a thread on each of them (up to 8), where ./check holds
# it to one a context for the groups that run side by side.
if(SERIAL)
  cmake_host_system_information(RESULT serial_cores QUERY NUMBER_OF_LOGICAL_CORES)
  if(serial_cores GREATER 8)
    set(serial_cores 8)
  endif()
endif()
# CTest starts the tests of a run in falling order of their COST where it has
# no times of their own yet (a fresh tree).
set(kLongRunCost 1000)
set(kLongestCost 10000)
set(kAloneCost 100000)
macro(_zb_emit name filter)
  string(APPEND out "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
  if(TIMEOUT)
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT})\n")
  endif()
  if(PROCESSORS)
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES PROCESSORS ${PROCESSORS})\n")
    # A group that keeps several cores busy starts before the programs of
    # quick cases, which then fill the last slots as the long runs end.
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES COST ${kLongRunCost})\n")
  endif()
  if(LONG AND "${name}" MATCHES "${LONG}")
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES COST ${kLongestCost})\n")
  endif()
  if(SERIAL AND "${name}" MATCHES "${SERIAL}")
    # First of all: a group that runs alone, started later, would wait for
    # every test running then to end, their slots idle meanwhile (a cold
    # tree has no times of its own to order the tests by).
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES RUN_SERIAL TRUE COST ${kAloneCost})\n")
    set(serial_env ${env_list} LP_NUM_THREADS=${serial_cores})
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${serial_env}]==])\n")
  elseif(props)
    string(REPLACE "@NAME@" "${name}" p "${props}")
    string(APPEND out "${p}")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.[ ]*(#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(MODE STREQUAL "suite" AND NOT suite MATCHES "(^|/)DISABLED_")
      _zb_emit("${PROGRAM}:${suite}" "${suite}.*")
    endif()
  elseif(MODE STREQUAL "case" AND line MATCHES "^  ([^ #]+)")
    set(test_case "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT test_case MATCHES "^DISABLED_")
      _zb_emit("${PROGRAM}:${suite}.${test_case}" "${suite}.${test_case}")
    endif()
  endif()
endforeach()
file(WRITE ${OUT} "${out}")
