# Helpers shared by every folder's CMakeLists.txt.
#
# Sources are globbed, so adding a file to a folder needs no edit of its
# CMakeLists.txt; CONFIGURE_DEPENDS makes the build notice new files.
#
# Build speed: most of a source file's compile time goes to the library
# headers it includes (the JSON library, Qt, GoogleTest). Libraries and test
# programs therefore reuse one precompiled header each (built once, by
# zul_pch_lib and zul_pch_tests), and each target compiles its sources in
# unity batches (see CMAKE_UNITY_BUILD in the top-level CMakeLists.txt).
# -DZUL_PCH=OFF -DCMAKE_UNITY_BUILD=OFF builds every file on its own, which
# shows a file that does not include what it uses.
option(ZUL_PCH "Reuse precompiled library headers across targets" ON)
# Compiles each library's files on their own, without unity batches or the
# precompiled header, while test programs keep both: the cheap way to show a
# library file that does not include what it uses (scripts/sanitize-dsp).
option(ZUL_LIBRARIES_ALONE "Compile library files one by one, without the precompiled header" OFF)

# The headers nearly every file includes, directly or through
# core/document/design.h. Libraries built NO_QT (what an exported plug-in's DSP
# links) get the standard and JSON ones only; test programs get GoogleTest's
# on top of all.
set(zul_pch_no_qt_headers
  <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
  <numbers> <optional> <set> <span> <string> <string_view> <utility> <vector>
  <nlohmann/json.hpp>)
set(zul_pch_headers ${zul_pch_no_qt_headers}
  <QtCore/QByteArray> <QtCore/QString> <QtGui/QImage> <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QWidget>)
# QtTest stays out: its flags name each program's own build folder
# (QT_TESTCASE_BUILDDIR), which no shared header could match.
set(zul_pch_test_headers ${zul_pch_headers} <gtest/gtest.h> <gmock/gmock.h>)

# The include folders and definitions the headers above need, without linking
# anything: a platform library that uses none of them still compiles against
# the same precompiled header. zul_pch_no_qt_flags has no Qt folder at all, so
# that a NO_QT library cannot include a Qt header: every file that does
# references Qt's version tag, which would make the DSP load Qt.
add_library(zul_pch_no_qt_flags INTERFACE)
add_library(zul_pch_flags INTERFACE)
target_link_libraries(zul_pch_flags INTERFACE zul_pch_no_qt_flags)
foreach(dep nlohmann_json::nlohmann_json Qt6::Core Qt6::Gui Qt6::Widgets)
  set(flags zul_pch_flags)
  if(dep STREQUAL "nlohmann_json::nlohmann_json")
    set(flags zul_pch_no_qt_flags)
  endif()
  target_include_directories(${flags} SYSTEM INTERFACE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${flags} INTERFACE $<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()
# PortAudio's flags bring -pthread (which defines _REENTRANT) into the
# libraries above it; every library compiles with it, so that one
# precompiled header of each kind fits them all.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(zul_pch_no_qt_flags INTERFACE -pthread)
endif()
# GCC quietly parses the headers again when a precompiled header does not fit
# a file's flags; this says so instead.
if(ZUL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(zul_pch_no_qt_flags INTERFACE -Winvalid-pch)
  # GCC 12 warns of out-of-bounds copies inside std::string's own code when
  # the library headers come precompiled (its known false positives on
  # basic_string at -O2, which a precompiled header no longer marks as a
  # system header's); the warnings stay on for every other compiler.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(zul_pch_no_qt_flags INTERFACE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endif()

# Everything a test program compiles against, so that all of them share one
# set of flags and with it one precompiled header.
find_package(Threads REQUIRED)
add_library(zul_test_flags INTERFACE)
target_link_libraries(zul_test_flags INTERFACE zul_pch_flags Qt6::Widgets GTest::gtest GTest::gmock
                      nlohmann_json::nlohmann_json Threads::Threads)

# The test programs' own code is optimised lightly: with GoogleTest's macros
# expanded, -O2 costs half as much compile time again as -O1, and the heavy
# work a test runs is library code, which keeps the build type's level.
# Floating point is strict at both levels, so no result changes. Benchmarks
# keep the full level: a header's inline DSP compiles into them.
target_compile_options(zul_test_flags INTERFACE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)

if(ZUL_PCH)
  # file(CONFIGURE) writes only when the text changes, so that a new
  # configuration does not rebuild the precompiled headers.
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/pch/lib.cpp" CONTENT "// Holds the libraries' precompiled header.\n")
  add_library(zul_pch_lib STATIC "${PROJECT_BINARY_DIR}/pch/lib.cpp")
  target_link_libraries(zul_pch_lib PRIVATE zul_pch_flags)
  target_precompile_headers(zul_pch_lib PRIVATE ${zul_pch_headers})
  set_target_properties(zul_pch_lib PROPERTIES UNITY_BUILD OFF)

  add_library(zul_pch_lib_no_qt STATIC "${PROJECT_BINARY_DIR}/pch/lib.cpp")
  target_link_libraries(zul_pch_lib_no_qt PRIVATE zul_pch_no_qt_flags)
  target_precompile_headers(zul_pch_lib_no_qt PRIVATE ${zul_pch_no_qt_headers})
  set_target_properties(zul_pch_lib_no_qt PROPERTIES UNITY_BUILD OFF)

  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/pch/tests.cpp"
       CONTENT "// Holds the test programs' precompiled header.\nint main() { return 0; }\n")
  add_executable(zul_pch_tests "${PROJECT_BINARY_DIR}/pch/tests.cpp")
  target_link_libraries(zul_pch_tests PRIVATE zul_test_flags)
  target_precompile_headers(zul_pch_tests PRIVATE ${zul_pch_test_headers})
  set_target_properties(zul_pch_tests PROPERTIES UNITY_BUILD OFF)
endif()

# zul_use_pch(<target> lib|lib_no_qt|tests): <target> compiles against the
# shared precompiled header of its kind (static libraries, static libraries
# without Qt, or test programs).
function(zul_use_pch target kind)
  if(kind STREQUAL "lib")
    target_link_libraries(${target} PRIVATE zul_pch_flags)
  elseif(kind STREQUAL "lib_no_qt")
    target_link_libraries(${target} PRIVATE zul_pch_no_qt_flags)
  endif()
  if(ZUL_PCH AND NOT (ZUL_LIBRARIES_ALONE AND kind MATCHES "^lib"))
    target_precompile_headers(${target} REUSE_FROM zul_pch_${kind})
  endif()
endfunction()


# zul_library(<target> [NO_UNITY] [NO_QT] [DEPS <targets...>] [SUBDIRS <dirs...>])
# Builds the .cpp files of the calling folder (and of the listed sub-folders)
# into a static library whose headers are included as "<folder>/<file>.h"
# relative to the repository root. NO_UNITY compiles each file on its own:
# for folders whose files open the same namespaces with differing using
# declarations, which a unity batch would mix. NO_QT: the library is part of
# what an exported plug-in's DSP links, so it compiles without Qt's include
# folders (and its DEPS must not bring them).
function(zul_library target)
  cmake_parse_arguments(ARG "NO_UNITY;NO_QT" "" "DEPS;SUBDIRS" ${ARGN})
  set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(ARG_NO_QT)
      zul_use_pch(${target} lib_no_qt)
    else()
      zul_use_pch(${target} lib)
    endif()
    if(ARG_NO_UNITY OR ZUL_LIBRARIES_ALONE)
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zul_tests(<target> [WHOLE] [DEPS <targets...>] [EXCLUDE <files...>])
# One test program per test folder: every .cpp of the calling folder but the
# EXCLUDE'd ones (one of them holds main(), so a folder can set up what it
# needs, such as a QApplication). It runs headless, with the user's data, settings and
# cache folders pointed into the build tree, so no test touches the real ones.
#
# Each test suite of the program is a CTest test of its own, named
# "<target>.<suite>", so that ctest -j runs the suites of one program side by
# side; each gets a home folder of its own, so suites running at once never
# share settings or autosaves. The suites are read from the sources
# (TEST, TEST_F, TEST_P, TYPED_TEST, TYPED_TEST_P); "<target>.others" runs
# whatever no suite's filter matched, so a test the reading misses still runs.
# WHOLE registers the program as one test named <target> instead.
# The caller gets <target>_SUITES, and zul_test_environment() gives a
# suite's environment for tests the caller adds itself.
function(zul_tests target)
  cmake_parse_arguments(ARG "WHOLE" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} zul_testsupport zul_test_flags)
  zul_use_pch(${target} tests)
  if(ARG_WHOLE)
    zul_add_suite_test(${target} ${target} "")
    return()
  endif()
  set(suites "")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z0-9_]+")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      list(APPEND suites "${suite}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(SORT suites)
  set(all "")
  foreach(suite IN LISTS suites)
    # Plain suites (Suite.Case), instantiated ones (Prefix/Suite.Case) and
    # typed ones (Suite/0.Case).
    set(filter "${suite}.*:*/${suite}.*:${suite}/*")
    string(APPEND all ":${filter}")
    zul_add_suite_test(${target}.${suite} ${target} "${filter}")
  endforeach()
  string(SUBSTRING "${all}" 1 -1 all)
  zul_add_suite_test(${target}.others ${target} "-${all}")
  set(${target}_SUITES ${suites} PARENT_SCOPE)
endfunction()

# zul_test_environment(<out> <name>): the environment of the test <name>
# (a program or one of its suites): headless, its own home folder.
function(zul_test_environment out name)
  set(home "${PROJECT_BINARY_DIR}/test-home/${name}")
  # Qt wants the runtime folder to exist and be private to the user.
  file(MAKE_DIRECTORY "${home}/runtime")
  file(CHMOD "${home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${out} "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;ZUL_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output" PARENT_SCOPE)
endfunction()

# zul_add_suite_test(<name> <program> <filter>): the CTest test <name> runs
# <program> with the GoogleTest filter (all tests when empty).
function(zul_add_suite_test name program filter)
  set(args --gtest_brief=1)
  if(filter)
    list(APPEND args "--gtest_filter=${filter}")
  endif()
  add_test(NAME ${name} COMMAND ${program} ${args})
  zul_test_environment(environment ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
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

# zul_no_unity(<files...>): files of the calling folder compiled on their own,
# outside the unity batches, because they define a file-local name that
# another file of the folder defines too, or because GCC 12 inlines their
# string concatenation differently in a batch and warns falsely
# (-Warray-bounds inside std::char_traits::copy).
function(zul_no_unity)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
