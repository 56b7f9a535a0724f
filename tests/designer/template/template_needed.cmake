# Checks that the library hosts load to run an exported plug-in (ZUL-DSP)
# depends on the C and C++ runtimes only: every NEEDED entry of its dynamic
# section must be one of them, so that scanning or instantiating the plug-in
# loads no GUI toolkit, windowing, font or bus library. The C library itself
# must be among them, so that the check cannot pass on a section it failed to
# read.
# Run as: cmake -DREADELF=<readelf> -DDSP=<ZUL-DSP> -P template_needed.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var READELF DSP)
  if(NOT ${var})
    message(FATAL_ERROR "template_needed: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${READELF}" -d -W "${DSP}" OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "template_needed: ${READELF} failed on ${DSP}: ${err}")
endif()

# The runtimes, by their file names' stems: libc.so.6, libm.so.6,
# libstdc++.so.6, libgcc_s.so.1 and the dynamic loader (ld-linux-x86-64.so.2,
# ld-linux-aarch64.so.1, ...).
set(allowed "^(libc|libm|libstdc\\+\\+|libgcc_s)\\.so(\\.[0-9]+)*$" "^ld-linux[-A-Za-z0-9_]*\\.so(\\.[0-9]+)*$")

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${text}")
set(needed "")
set(refused "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^.*\\[([^]]*)\\]$" "\\1" name "${entry}")
  list(APPEND needed "${name}")
  set(ok FALSE)
  foreach(pattern IN LISTS allowed)
    if(name MATCHES "${pattern}")
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    list(APPEND refused "${name}")
  endif()
endforeach()

if(NOT "libc.so.6" IN_LIST needed)
  message(FATAL_ERROR "template_needed: no NEEDED libc.so.6 read from ${DSP}:\n${text}")
endif()
if(refused)
  list(JOIN refused ", " refused)
  message(FATAL_ERROR "template_needed: ${DSP} needs more than the C and C++ runtimes: ${refused}")
endif()
list(JOIN needed ", " needed)
message(STATUS "template_needed: ${DSP} needs ${needed}")
