# Helpers shared by every module, test and benchmark folder.

# zb_module(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One folder is one library: every .cpp beside the CMakeLists.txt is a source.
# A folder with headers only becomes an interface library.
function(zb_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  # Modules of the game program (pc_port/, src/) are gathered for its link.
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^(pc_port|src)/")
    set_property(GLOBAL APPEND PROPERTY ZB_GAME_MODULES ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# zb_test(<name> LIBS <targets...> [SOURCES <files...>] [ENV <VAR=value...>])
# One test program per module; its cases are discovered when CTest runs.
# Without SOURCES every .cpp in the folder is taken.
function(zb_test name)
  cmake_parse_arguments(T "" "" "LIBS;SOURCES;ENV" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_SOURCES)
    return()  # a module whose tests are not written yet
  endif()
  add_executable(${name} ${T_SOURCES})
  # The standard library right after the prebuilt test framework: its
  # references to std::string members are then taken from the shared library
  # and never pull a host archive member that happens to hold a weak copy
  # (with its own calls upwards) into a test that does not use it.
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gtest_main stdc++)
  set(props "")
  if(T_ENV)
    set(props PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${props})
endfunction()

# zb_bench(<name> LIBS <targets...> SOURCES <files...>)
# Built with the tree, never run by CTest.
function(zb_bench name)
  cmake_parse_arguments(B "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main stdc++)
endfunction()

# zb_link_game_program(<target>)
# Links every game module into the program. Each module's archive is taken
# whole: a source file that only registers itself through a static
# initialiser is kept, as the program expects every unit's initialiser to run
# before main(). Called once all module folders are read.
function(zb_link_game_program target)
  get_property(mods GLOBAL PROPERTY ZB_GAME_MODULES)
  set(archives "")
  foreach(m IN LISTS mods)
    get_target_property(type ${m} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives "$<TARGET_FILE:${m}>")
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${mods})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives}
                      "LINKER:--no-whole-archive")
endfunction()
