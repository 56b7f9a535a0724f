# Helpers shared by every folder's CMakeLists.txt.
#
# Sources are globbed, so adding a file to a folder needs no edit of its
# CMakeLists.txt; CONFIGURE_DEPENDS makes the build notice new files.

# zul_library(<target> [DEPS <targets...>] [SUBDIRS <dirs...>])
# Builds the .cpp files of the calling folder (and of the listed sub-folders)
# into a static library whose headers are included as "<folder>/<file>.h"
# relative to the repository root.
function(zul_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zul_tests(<target> [DEPS <targets...>])
# One test program per test folder: every .cpp of the calling folder (one of
# them holds main(), so a folder can set up what it needs, such as a
# QApplication). It runs headless, with the user's data, settings and
# cache folders pointed into the build tree, so no test touches the real ones.
function(zul_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} zul_testsupport GTest::gtest GTest::gmock)
  set(home "${PROJECT_BINARY_DIR}/test-home/${target}")
  # Qt wants the runtime folder to exist and be private to the user.
  file(MAKE_DIRECTORY "${home}/runtime")
  file(CHMOD "${home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;ZUL_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output"
    TIMEOUT 600)
endfunction()

# zul_bench(<target> [DEPS <targets...>])
# One Google Benchmark program per bench folder.
function(zul_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
