# Helpers shared by every folder of the tree.

set(TESMAR_NATIVE OFF)
set(TESMAR_WIN32 OFF)
set(TESMAR_DOS OFF)
if(TESMAR_TARGET STREQUAL "native")
  set(TESMAR_NATIVE ON)
elseif(TESMAR_TARGET STREQUAL "win32")
  set(TESMAR_WIN32 ON)
elseif(TESMAR_TARGET STREQUAL "dos")
  set(TESMAR_DOS ON)
else()
  message(FATAL_ERROR "TESMAR_TARGET must be native, win32 or dos, not '${TESMAR_TARGET}'")
endif()

# tesmar_test(<name> SOURCES <files...> [LIBS <libs...>] [SUITES <suite...>] [LABELS <l...>]
#             [RESOURCE_LOCK <lock>])
# Builds one GoogleTest program. Without SUITES it is one ctest test; with SUITES it is one
# ctest test per suite (--gtest_filter=Suite.*). Tests are never discovered at build time:
# under Wine that would run the program during the build.
function(tesmar_test name)
  cmake_parse_arguments(T "" "RESOURCE_LOCK" "SOURCES;LIBS;SUITES;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The win32 test programs run on the checking heap (tests/support/checkedheap.h); the native
  # build has AddressSanitizer's.
  if(TESMAR_WIN32)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/checkedheap.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  # The shared test helpers (test files, error texts) for every test program.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set(tests)
  if(T_SUITES)
    foreach(suite ${T_SUITES})
      add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${suite}.*)
      list(APPEND tests ${name}.${suite})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    list(APPEND tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${TESMAR_TARGET};${T_LABELS}"
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(T_RESOURCE_LOCK)
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()
