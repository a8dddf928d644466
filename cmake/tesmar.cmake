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

# tesmar_test_suites(<out> <sources...>)
# The GoogleTest suites of the sources, in the order they first appear: the first argument of
# every TEST and TEST_F that begins a line. Each source becomes a dependency of the
# configuration, so that a suite added to a file gets its ctest test at the next build. A TEST
# whose suite is not on the macro's own line stops the configuration, rather than leaving the
# suite out.
function(tesmar_test_suites out)
  set(suites)
  set(macro "^[ \t]*TEST(_F)?[ \t]*\\(")
  foreach(src ${ARGN})
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(STRINGS "${path}" lines REGEX "${macro}")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "${macro}[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*,")
        message(FATAL_ERROR "${path}: cannot read the suite of: ${line}")
      endif()
      list(APPEND suites ${CMAKE_MATCH_2})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# tesmar_test(<name> SOURCES <files...> [LIBS <libs...>] [BY_SUITE] [RUN_ELSEWHERE <suite...>]
#             [LABELS <l...>] [RESOURCE_LOCK <lock>])
# Builds one GoogleTest program. Without BY_SUITE it is one ctest test; with BY_SUITE it is one
# ctest test <name>.<Suite> per suite its sources hold (--gtest_filter=Suite.*), except the
# suites named in RUN_ELSEWHERE, which the caller runs with tests of its own. Tests are never
# discovered at build time: under Wine that would run the program during the build.
function(tesmar_test name)
  cmake_parse_arguments(T "BY_SUITE" "RESOURCE_LOCK" "SOURCES;LIBS;RUN_ELSEWHERE;LABELS;SUITES" ${ARGN})
  # Suites listed by hand are how a new one came to be built and never run.
  if(T_SUITES OR T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tesmar_test(${name}): list no suites; BY_SUITE finds them in the sources")
  endif()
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
  if(T_BY_SUITE)
    tesmar_test_suites(suites ${T_SOURCES})
    foreach(suite ${T_RUN_ELSEWHERE})
      if(NOT suite IN_LIST suites)
        message(FATAL_ERROR "${name}: no suite ${suite} to run elsewhere")
      endif()
    endforeach()
    if(T_RUN_ELSEWHERE)
      list(REMOVE_ITEM suites ${T_RUN_ELSEWHERE})
    endif()
    if(NOT suites)
      message(FATAL_ERROR "${name}: no test suites found in its sources")
    endif()
    foreach(suite ${suites})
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
