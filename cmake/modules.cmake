# Helpers shared by every module, test and benchmark folder.
include(${CMAKE_CURRENT_LIST_DIR}/gtest_groups.cmake)
#
# ZB_ROOT is the project's root folder. The fuzz build, which is a project of
# its own below tests/fuzz, sets it before including this file.
if(NOT ZB_ROOT)
  set(ZB_ROOT ${CMAKE_SOURCE_DIR})
endif()

# Static archives of the tree call each other in both directions: a lower
# module's hook is defined by a provider module that itself calls the lower
# module. Every program's libraries are therefore linked as one group, so that
# their order on the link line does not matter.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")

# The two hook groups (see docs/layout.md). hook_providers links every module
# that says PROVIDES in its zb_module() line; hook_fakes (tests/support/fakes)
# defines every hook with answers a test sets.
if(NOT TARGET hook_providers)
  add_library(hook_providers INTERFACE)
endif()

# _zb_include_root(<target> <out_var>)
# The include folder through which other modules reach the current module's
# own headers: <build>/zb_include/<target>/<folder> is a link to the module's
# folder, so that "<folder>/<header>.h" resolves for exactly the modules that
# declare the dependency, and nothing else of the source tree does.
function(_zb_include_root target out_var)
  file(RELATIVE_PATH rel ${ZB_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/zb_include/${target})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# The headers-only face of a module: its include folders and the headers-only
# faces of the modules it depends on, without linking any of them. Made for
# every module unless its own CMakeLists.txt defines <name>_api itself.
function(_zb_make_api name)
  if(TARGET ${name}_api)
    return()
  endif()
  get_property(includes GLOBAL PROPERTY ZB_API_INCLUDES_${name})
  get_property(deps GLOBAL PROPERTY ZB_API_DEPS_${name})
  add_library(${name}_api INTERFACE)
  target_include_directories(${name}_api INTERFACE ${includes})
  foreach(d IN LISTS deps)
    if(d MATCHES "^[A-Za-z0-9_]+$")
      # Another module: its own headers-only face. Anything else (SDL2::SDL2,
      # Threads::Threads, ...) is linked as it is, for its headers.
      target_link_libraries(${name}_api INTERFACE "$<IF:$<TARGET_EXISTS:${d}_api>,${d}_api,${d}>")
    elseif(NOT d MATCHES "^\\$<")
      target_link_libraries(${name}_api INTERFACE ${d})
    endif()
  endforeach()
endfunction()

# _zb_module_pch(<target>)
# ZB_MODULE_PCH: the module libraries share one precompiled header of the
# standard headers most of their sources include (cmake/module_pch.h), and so
# do the benchmarks and the fuzz harnesses, whose one or two sources each
# spent most of their compile parsing those headers.
# ./check's sanitizer trees and ./play's Release tree turn it on; a plain
# configure (the benchmarks' gcc tree among them) leaves it off, so that every
# source keeps compiling with its own includes alone. The header is made
# with the fuzzer's coverage flag where a tree has one (ZB_FUZZ), so a program
# that reuses it takes that flag too.
# An OPTIMISED target (a module library of ZB_OPTIMISED_MODULES) reuses
# a header made at its own level: an optimised unit refuses a header built
# without __OPTIMIZE__.
option(ZB_MODULE_PCH "Share one precompiled header of standard headers among the module libraries" OFF)
function(_zb_module_pch target)
  cmake_parse_arguments(P "OPTIMISED" "" "" ${ARGN})
  if(NOT ZB_MODULE_PCH)
    return()
  endif()
  set(pch zb_module_pch)
  set(level "")
  if(P_OPTIMISED)
    set(pch zb_module_pch_optimised)
    set(level ${ZB_MODULE_OPTIMISATION})
  endif()
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${ZB_ROOT}/cmake/module_pch.cpp)
    target_compile_options(${pch} PRIVATE ${ZB_FUZZ_COVERAGE} ${level})
    target_precompile_headers(${pch} PRIVATE ${ZB_ROOT}/cmake/module_pch.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  target_compile_options(${target} PRIVATE ${ZB_FUZZ_COVERAGE} ${level})
endfunction()

# _zb_module_sources(<folder> <out_var>)
# The sources of a module: every .cpp and .c in its folder and in its subject
# subfolders, down to any depth. A subfolder with a CMakeLists.txt of its own is
# another module (or a program) and is not descended into, nor are hidden
# folders. The folder list is globbed with CONFIGURE_DEPENDS too, so that a new
# subject folder is seen by the next build.
function(_zb_module_sources folder out_var)
  file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(entry_name ${entry} NAME)
    if(IS_DIRECTORY ${entry} AND NOT entry_name MATCHES "^\\." AND NOT EXISTS ${entry}/CMakeLists.txt)
      _zb_module_sources(${entry} nested)
      list(APPEND found ${nested})
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The modules the end-to-end runs spend most of their time in, compiled at -O1
# in the address sanitizer's tree: the graphics translator, the console
# library's stand-ins (matrices, the GX calls), the 2D and 3D libraries, the
# particles, the audio library, the kernel's heaps and lists, the present and
# the texture upload. At -O0 they were about half of the game's own processor
# time in a run (the game was half of a run's, the software rasteriser most
# of the rest), and they are a sixth of the modules' compiling; at -O1 each
# compiles in some four times its -O0 time. The game modules above them (a
# fifth of the game's time, most of the modules' compiling) stay unoptimised,
# as do the test programs. The sanitizers keep their checks at -O1. clang
# drops a null check after a plain new-expression once it optimises, which the
# kernel's full heap answers null to: -fno-delete-null-pointer-checks keeps
# such checks, as -O0 did.
set(_zb_optimised_default "")
if(SANITIZE)
  set(_zb_optimised_default gx bramlow_stubs Q2D Q3D QKernel QSupport QParticle QAudio present texture)
endif()
set(ZB_OPTIMISED_MODULES "${_zb_optimised_default}" CACHE STRING
    "Module libraries a Debug tree compiles at -O1 (the address sanitizer's tree: those the game spends its time in)")
set(ZB_MODULE_OPTIMISATION "$<$<CONFIG:Debug>:-O1>" "$<$<CONFIG:Debug>:-fno-delete-null-pointer-checks>")

# zb_module(<name> [HOT] [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#           [PROVIDES <hooks headers...>])
# One module is one folder with its subject subfolders, and one library: every
# .cpp beside the CMakeLists.txt or below it in a subfolder without a
# CMakeLists.txt of its own is a source (_zb_module_sources). A source includes
# a module-local header of another subfolder by its path from the root
# ("src/<module>/<subfolder>/<header>.h"), one of its own folder by its name.
# A folder with headers only becomes an interface library. DEPS are the
# modules whose headers this module's headers or sources include (a module's
# `<name>_api` for its headers alone). PROVIDES names the hooks headers of
# lower modules (paths from the root) whose functions this module defines; it
# puts the module into the hook_providers group. HOT marks a module whose
# tests spend their time in its own pixel or sample loops (the card painters):
# the Debug and sanitizer trees compile it at -O1, which the sanitizers keep
# their checks under, instead of running those loops unoptimised (as
# ZB_OPTIMISED_MODULES, above).
function(zb_module name)
  cmake_parse_arguments(M "HOT" "" "DEPS;PRIVATE_DEPS;PROVIDES" ${ARGN})
  file(RELATIVE_PATH rel ${ZB_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  # Modules of the game program (pc_port/, src/) are gathered for its link.
  if(rel MATCHES "^(pc_port|src)/")
    set_property(GLOBAL APPEND PROPERTY ZB_GAME_MODULES ${name})
  endif()
  string(MAKE_C_IDENTIFIER "${rel}" folder_id)
  set_property(GLOBAL PROPERTY ZB_FOLDER_MODULE_${folder_id} ${name})

  _zb_include_root(${name} own_root)
  # The game and library modules (src/) publish their headers under include/;
  # their folder stays their own. The PC, VR and launcher modules keep their
  # headers beside their sources.
  set(public_includes "")
  set(private_includes "")
  if(rel MATCHES "^src/")
    list(APPEND private_includes ${own_root})
  else()
    list(APPEND public_includes ${own_root})
  endif()
  if(NOT rel MATCHES "^launcher")
    list(APPEND public_includes ${ZB_ROOT}/include)
  endif()

  _zb_module_sources(${CMAKE_CURRENT_SOURCE_DIR} sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    # The fuzzers link the same archives as the tests (ZB_FUZZ, root CMakeLists.txt).
    target_compile_options(${name} PRIVATE ${ZB_FUZZ_COVERAGE})
    if(name IN_LIST ZB_OPTIMISED_MODULES)
      _zb_module_pch(${name} OPTIMISED)
      if(NOT ZB_MODULE_PCH)
        target_compile_options(${name} PRIVATE ${ZB_MODULE_OPTIMISATION})
      endif()
    elseif(M_HOT)
      # The shared precompiled header is built unoptimised, and a header built
      # without __OPTIMIZE__ is refused by an optimised unit.
      target_compile_options(${name} PRIVATE ${ZB_MODULE_OPTIMISATION})
    else()
      _zb_module_pch(${name})
    endif()
    if(name IN_LIST ZB_MODULES_UNBATCHED)
      zb_unity(${name} BATCH 1)
    else()
      zb_unity(${name} BATCH ${ZB_MODULE_UNITY_BATCH})
    endif()
    target_include_directories(${name} PUBLIC ${public_includes} PRIVATE ${private_includes})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${public_includes})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()

  set_property(GLOBAL PROPERTY ZB_API_INCLUDES_${name} ${public_includes})
  set_property(GLOBAL PROPERTY ZB_API_DEPS_${name} ${M_DEPS})
  # At the end of the folder, so that a <name>_api of its own comes first. (The
  # deferred call's arguments are read when it runs, so the name is written in.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _zb_make_api [[${name}]])")

  if(M_PROVIDES)
    target_link_libraries(hook_providers INTERFACE ${name})
    set_property(GLOBAL APPEND PROPERTY ZB_HOOK_PROVIDERS ${name})
  endif()
endfunction()

# zb_module_target(<folder>) -> <out_var>: the module made in a folder (a path
# from the root), or empty.
function(zb_module_target folder out_var)
  string(MAKE_C_IDENTIFIER "${folder}" folder_id)
  get_property(name GLOBAL PROPERTY ZB_FOLDER_MODULE_${folder_id})
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

# zb_program_includes(<target>)
# A program built in a module folder without a library of its own (the game's
# and the launcher's entry) reaches its own folder's headers.
function(zb_program_includes target)
  _zb_include_root(${target} own_root)
  target_include_directories(${target} PRIVATE ${own_root})
endfunction()

# zb_unity(<target> [BATCH <n>])
# ZB_UNITY: the target's sources are compiled in batches of ZB_UNITY_BATCH
# (the module libraries: ZB_MODULE_UNITY_BATCH), each batch one translation
# unit. Most of a sanitizer tree's build is the code emitted for the headers'
# inline functions and templates, once per source; a batch emits it once.
# ./check's sanitizer trees and ./play's Release tree turn it on; a plain
# configure keeps compiling every source alone. A batch of 1 compiles the target's sources alone. A source
# that cannot share a unit with its neighbours yet (a file-local name another
# source of its target defines too, a `using namespace` that makes a name
# ambiguous; docs/style.md) is listed in tests/unity_alone.txt and compiled
# alone; giving the name one home takes it off the list.
option(ZB_UNITY "Compile the module libraries and the test and benchmark programs in batches of sources" OFF)
set(ZB_UNITY_BATCH 8 CACHE STRING "Sources per batch of a ZB_UNITY test or benchmark program")
# The module libraries are batched too. A program that needs one source of a
# batched archive takes the whole batch, so a module library links every
# library its sources call (its DEPS and PRIVATE_DEPS), not only those the
# sources a program happens to use call; a source whose definitions a test's
# fake or a fuzz target defines too is compiled alone (tests/unity_alone.txt).
set(_zb_module_batch_default 1)
if(ZB_UNITY)
  set(_zb_module_batch_default 8)
endif()
set(ZB_MODULE_UNITY_BATCH ${_zb_module_batch_default} CACHE STRING "Sources per batch of a ZB_UNITY module library (1: each alone)")
# Module libraries whose sources stay one per unit even so. A program that
# links a fake in place of a neighbour (gx_recorder for the translator, the
# hook fakes for a provider's hooks) still takes the real neighbour's archive
# for what the fake does not define; a batch of these modules would bring the
# faked definitions along with it, or calls into a neighbour the program
# leaves out.
set(ZB_MODULES_UNBATCHED
    gx texture QUtility Q2D Q3D QFramework sysVTU plugProjectDremmetU plugProjectCorvaleU
    frontend vr_render settings vr_audio vr_cards)
function(zb_unity target)
  cmake_parse_arguments(U "" "BATCH" "" ${ARGN})
  if(NOT U_BATCH)
    set(U_BATCH ${ZB_UNITY_BATCH})
  endif()
  if(NOT ZB_UNITY OR U_BATCH LESS 2)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${U_BATCH})
  file(STRINGS ${ZB_ROOT}/tests/unity_alone.txt alone REGEX "^[^#]")
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${ZB_ROOT} ${src})
    if(rel IN_LIST alone)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# _zb_test_pch(<target>)
# Test programs parse the test framework and the standard library in nearly
# every source; one precompiled header of them (tests/support/test_pch.h),
# made once for the whole build, takes that parse off each test source. Its
# flags are the build's own, so every test program can reuse it.
option(ZB_TEST_PCH "Share one precompiled header among the test programs" ON)
function(_zb_test_pch target)
  if(NOT ZB_TEST_PCH)
    return()
  endif()
  if(NOT TARGET zb_test_pch)
    add_library(zb_test_pch OBJECT ${ZB_ROOT}/tests/support/test_pch.cpp)
    target_link_libraries(zb_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(zb_test_pch PRIVATE ${ZB_ROOT}/tests/support/test_pch.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM zb_test_pch)
endfunction()

# zb_test(<name> LIBS <targets...> [SOURCES <files...>] [ENV <VAR=value...>]
#         [PER_CASE] [TIMEOUT <s>] [PROCESSORS <n>] [SERIAL <regex>] [LONG <regex>])
# One test program per module; its cases are listed when CTest runs, and each
# suite runs in a process of its own (PER_CASE: each case; see
# cmake/gtest_groups.cmake). SERIAL: the groups whose CTest name matches run
# alone (RUN_SERIAL); LONG: the groups that take longest, started before the
# others (a run's last minutes are then not one long group alone).
# Without SOURCES every .cpp in the folder is taken. LIBS name the module
# under test and one hook group (hook_fakes or hook_providers) when anything
# it links has hooks.
function(zb_test name)
  cmake_parse_arguments(T "PER_CASE" "TIMEOUT;PROCESSORS;SERIAL;LONG" "LIBS;SOURCES;ENV" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_SOURCES)
    return() # a module whose tests are not written yet
  endif()
  if(NOT ZB_BUILD_TESTS)
    return() # tests/support made for the benchmarks alone
  endif()
  file(RELATIVE_PATH test_folder ${ZB_ROOT}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(ZB_TESTS_ONLY AND NOT test_folder IN_LIST ZB_TESTS_ONLY)
    return() # a partial build (ZB_TESTS_ONLY in the root CMakeLists.txt)
  endif()
  add_executable(${name} ${T_SOURCES})
  # Every test program of the tree, for a build of the tests alone.
  if(NOT TARGET zb_tests)
    add_custom_target(zb_tests)
  endif()
  add_dependencies(zb_tests ${name})
  # The C++ library comes first: in C++20 every std::string member a source
  # uses is emitted weak in that source's object, so without it the test
  # library's calls to them would take the first archive member that holds
  # one, with everything that member calls (a game-facing source of a module
  # the program tests only a corner of).
  target_link_libraries(${name} PRIVATE stdc++ ${T_LIBS} test_support GTest::gtest GTest::gtest_main)
  _zb_test_pch(${name})
  zb_unity(${name})
  set(per_case "")
  if(T_PER_CASE)
    set(per_case PER_CASE)
  endif()
  set(limits "")
  if(T_TIMEOUT)
    list(APPEND limits TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_PROCESSORS)
    list(APPEND limits PROCESSORS ${T_PROCESSORS})
  endif()
  if(T_SERIAL)
    list(APPEND limits SERIAL ${T_SERIAL})
  endif()
  if(T_LONG)
    list(APPEND limits LONG ${T_LONG})
  endif()
  zb_add_gtest_groups(${name} ${per_case} ENV ${T_ENV} ${limits})
endfunction()

# zb_bench(<name> LIBS <targets...> SOURCES <files...>)
# Built with the tree. A tree with tests (./check's sanitizer tree) also runs
# it under CTest (label "bench"): each benchmark for the shortest run it
# allows, so that a benchmark that dies or trips a sanitizer is seen there;
# the figures are the Release tree's. The benchmarks build their worlds once
# and keep them for the program's life, so the leak check is off for them.
function(zb_bench name)
  cmake_parse_arguments(B "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${ZB_ROOT} ${ZB_ROOT}/include)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  _zb_module_pch(${name})
  zb_unity(${name})
  if(ZB_BUILD_TESTS)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0 --benchmark_repetitions=1)
    set_tests_properties(${name} PROPERTIES LABELS bench ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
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
  target_link_libraries(${target} PRIVATE ${mods} hook_providers)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()

# zb_embed_file(<target> <symbol> <namespace> <file>)
# Compiles the bytes of <file> into <target> as <namespace>::<symbol>Data and
# <namespace>::<symbol>Size (declare them in a header of the module).
function(zb_embed_file target symbol namespace file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol} -DNAMESPACE=${namespace}
            -P ${ZB_ROOT}/cmake/embed_file.cmake
    DEPENDS ${file} ${ZB_ROOT}/cmake/embed_file.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
endfunction()
