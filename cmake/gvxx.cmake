# Helpers that keep every folder's CMakeLists.txt to a list of sources, and that keep the house
# in order: src/CMakeLists.txt sets GVXX_ORDER, the libraries from the bottom up, and every
# library (and every test program) may link and include only libraries before it in that list.
#
# The include check: no target sees src/ itself. Each one gets its own include folder under
# the build tree holding links to the headers it may use and nothing else, so an include of a
# header from a library further up is "No such file or directory" at once. A link to a library
# further up stops the configuration.

set(GVXX_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# The headers a library owns: its folder of src/, or only some files of it (HEADERS).
function(gvxx_register_headers lib folder)
  set_property(GLOBAL PROPERTY GVXX_FOLDER_${lib} ${folder})
  set_property(GLOBAL PROPERTY GVXX_FILES_${lib} ${ARGN})
endfunction()

# The position of a library in the order; stops the configuration when it is not listed.
function(gvxx_order_index lib out)
  get_property(order GLOBAL PROPERTY GVXX_ORDER)
  list(FIND order ${lib} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gvxx_${lib} is not in GVXX_ORDER (src/CMakeLists.txt): give it its place")
  endif()
  set(${out} ${at} PARENT_SCOPE)
endfunction()

# Stops the configuration when <target> (at level <lib>) links a gvxx library after <lib>.
function(gvxx_check_deps target lib)
  gvxx_order_index(${lib} own)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^gvxx_(.+)$" AND NOT dep STREQUAL "gvxx_test_support" AND NOT dep STREQUAL "gvxx_sample_game")
      gvxx_order_index(${CMAKE_MATCH_1} at)
      if(at GREATER_EQUAL own AND NOT CMAKE_MATCH_1 STREQUAL lib)
        message(FATAL_ERROR "${target} links ${dep}, which sits above gvxx_${lib} in GVXX_ORDER")
      endif()
    endif()
  endforeach()
endfunction()

# Gives <target> the include folder of level <lib>: the headers of <lib> and of every library
# before it, plus the extra links given as pairs "<path in the folder>=<real path>". The links
# are made by gvxx_make_include_roots() once every library has said where its headers are.
function(gvxx_include_root target lib)
  gvxx_order_index(${lib} at)
  set_property(GLOBAL APPEND PROPERTY GVXX_ROOT_TARGETS ${target})
  set_property(GLOBAL PROPERTY GVXX_ROOT_LEVEL_${target} ${lib})
  set_property(GLOBAL PROPERTY GVXX_ROOT_EXTRA_${target} ${ARGN})
  target_include_directories(${target} PRIVATE ${GVXX_ROOTS}/${target})
endfunction()

function(gvxx_link_into root name real)
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${real} ${root}/${name} SYMBOLIC)
  endif()
endfunction()

# Fills every include folder asked for so far (called at the end of src/ and of tests/).
function(gvxx_make_include_roots)
  get_property(order GLOBAL PROPERTY GVXX_ORDER)
  get_property(targets GLOBAL PROPERTY GVXX_ROOT_TARGETS)
  get_property(done GLOBAL PROPERTY GVXX_ROOTS_DONE)
  foreach(target IN LISTS targets)
    if(target IN_LIST done)
      continue()
    endif()
    set(root ${GVXX_ROOTS}/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    get_property(level GLOBAL PROPERTY GVXX_ROOT_LEVEL_${target})
    list(FIND order ${level} last)
    foreach(i RANGE 0 ${last})
      list(GET order ${i} lib)
      get_property(folder GLOBAL PROPERTY GVXX_FOLDER_${lib})
      get_property(files GLOBAL PROPERTY GVXX_FILES_${lib})
      if(NOT folder)
        continue()  # a library without headers yet
      endif()
      if(files)
        foreach(f IN LISTS files)
          gvxx_link_into(${root} ${folder}/${f} ${PROJECT_SOURCE_DIR}/src/${folder}/${f})
        endforeach()
      else()
        gvxx_link_into(${root} ${folder} ${PROJECT_SOURCE_DIR}/src/${folder})
      endif()
    endforeach()
    get_property(extra GLOBAL PROPERTY GVXX_ROOT_EXTRA_${target})
    foreach(pair IN LISTS extra)
      string(REPLACE "=" ";" parts ${pair})
      list(GET parts 0 name)
      list(GET parts 1 real)
      gvxx_link_into(${root} ${name} ${real})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY GVXX_ROOTS_DONE ${target})
  endforeach()
endfunction()

# gvxx_library(<name> SOURCES ... [HEADERS ...] [DEPS ...]): the folder's static library
# gvxx_<name>. HEADERS, when given, are the only headers of the folder that belong to it (a
# folder that holds two libraries).
function(gvxx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(gvxx_${name} STATIC ${ARG_SOURCES})
  gvxx_check_deps(gvxx_${name} ${name} ${ARG_DEPS})
  gvxx_register_headers(${name} ${folder} ${ARG_HEADERS})
  gvxx_include_root(gvxx_${name} ${name})
  if(ARG_DEPS)
    target_link_libraries(gvxx_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# What test programs, fuzz targets and benchmarks see besides the libraries: the builders of
# tests/support/ and the sample game.
set(GVXX_TEST_LINKS support=${PROJECT_SOURCE_DIR}/tests/support
    tools/samplegame=${PROJECT_SOURCE_DIR}/tools/samplegame)

# gvxx_test(<name> SOURCES ... [LEVEL <lib>] [DEPS ...]): one GoogleTest program registered with
# CTest. It sees the library of its folder (LEVEL, by default <name>; app when <name> is none)
# and those below it, and tests/support/; it runs with the shared fixture that puts the
# process-wide state back before every test.
function(gvxx_test name)
  cmake_parse_arguments(ARG "" "LEVEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LEVEL)
    get_property(order GLOBAL PROPERTY GVXX_ORDER)
    if(name IN_LIST order)
      set(ARG_LEVEL ${name})
    else()
      set(ARG_LEVEL app)
    endif()
  endif()
  add_executable(test_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  gvxx_check_deps(test_${name} ${ARG_LEVEL} ${ARG_DEPS})
  # Every library up to its level, which the shared fixture may reset, highest first.
  gvxx_order_index(${ARG_LEVEL} last)
  get_property(order GLOBAL PROPERTY GVXX_ORDER)
  set(below)
  foreach(i RANGE 0 ${last})
    list(GET order ${i} lib)
    if(TARGET gvxx_${lib})
      list(PREPEND below gvxx_${lib})
    endif()
  endforeach()
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} ${below} gvxx_test_support GTest::gtest GTest::gmock)
  gvxx_include_root(test_${name} ${ARG_LEVEL} ${GVXX_TEST_LINKS})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# gvxx_fuzz(<name> SOURCES ... [DEPS ...]): a libFuzzer target under the fuzz build, otherwise
# the same entry point behind a small driver that replays the files given on its command line.
function(gvxx_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  gvxx_include_root(fuzz_${name} app ${GVXX_TEST_LINKS})
  if(GVXX_FUZZ)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  endif()
endfunction()

# gvxx_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark program.
function(gvxx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  gvxx_include_root(bench_${name} app ${GVXX_TEST_LINKS})
endfunction()
