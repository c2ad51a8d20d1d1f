# One call per library and per test keeps every target built the same way.
include(GNUInstallDirs)

set(VORLAN_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-unused-parameter)
# clang (fuzzing builds) spells the local-shadowing warning differently.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VORLAN_WARNINGS -Wshadow=local)
else()
  list(APPEND VORLAN_WARNINGS -Wshadow-uncaptured-local)
endif()

# vorlan_library(NAME SRCS a.cpp b.cpp HEADERS a.h DEPS OtherLib)
function(vorlan_library name)
  cmake_parse_arguments(ARG "" "" "SRCS;HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} ${ARG_SRCS})
  add_library(Vorlan::${name} ALIAS ${name})
  target_compile_options(${name} PRIVATE ${VORLAN_WARNINGS})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/Code>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/Code ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(h ${ARG_HEADERS})
    get_filename_component(sub ${h} DIRECTORY)
    install(FILES ${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${rel}/${sub})
  endforeach()
  install(TARGETS ${name} EXPORT VorlanTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set_property(GLOBAL APPEND PROPERTY VORLAN_LIBRARIES ${name})
endfunction()

# The test data directory for a test or benchmark program: VORLAN_TEST_DATA, "" when the
# build skips the tests that need it (VORLAN_SHARED_DATA is its old name, kept for code
# that still spells it so).
function(vorlan_test_data_definitions name)
  target_compile_definitions(${name} PRIVATE VORLAN_TEST_DATA="${VORLAN_TEST_DATA_DIR}"
    VORLAN_SHARED_DATA="${VORLAN_TEST_DATA_DIR}")
endfunction()

# vorlan_test(NAME SRCS a_test.cpp DEPS Lib)
function(vorlan_test name)
  if(NOT VORLAN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SRCS;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SRCS})
  target_compile_options(${name} PRIVATE ${VORLAN_WARNINGS})
  vorlan_test_data_definitions(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
endfunction()

# vorlan_benchmark(NAME SRCS a_bench.cpp DEPS Lib)
function(vorlan_benchmark name)
  if(NOT VORLAN_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SRCS;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SRCS})
  target_compile_options(${name} PRIVATE ${VORLAN_WARNINGS})
  vorlan_test_data_definitions(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# vorlan_fuzzer(NAME SRCS a_fuzz.cpp DEPS Lib): libFuzzer target, built only with VORLAN_FUZZ.
function(vorlan_fuzzer name)
  if(NOT VORLAN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SRCS;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SRCS})
  target_compile_options(${name} PRIVATE ${VORLAN_WARNINGS} -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# vorlan_glob_sources(SRCS_VAR HDRS_VAR): the library sources and public headers of this
# directory; *_test.cpp, *_bench.cpp and *_fuzz.cpp are left out, internal/ is private.
function(vorlan_glob_sources srcs_var hdrs_var)
  file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp)
  list(FILTER s EXCLUDE REGEX "_(test|bench|fuzz)\\.cpp$")
  file(GLOB h CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${srcs_var} ${s} PARENT_SCOPE)
  set(${hdrs_var} ${h} PARENT_SCOPE)
endfunction()

# vorlan_dir_tests(NAME DEPS ...): one test program from every *_test.cpp of this directory.
function(vorlan_dir_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB t CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(t)
    vorlan_test(${name} SRCS ${t} DEPS ${ARG_DEPS})
  endif()
endfunction()

# vorlan_dir_benchmarks(DEPS ...): one benchmark program per *_bench.cpp of this directory.
function(vorlan_dir_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB b CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(src ${b})
    get_filename_component(n ${src} NAME_WE)
    vorlan_benchmark(${n} SRCS ${src} DEPS ${ARG_DEPS})
  endforeach()
endfunction()
