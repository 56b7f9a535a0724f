# Checks that the template executable carries the runtime panel view and none
# of the designer's panel editor: no symbol of the designer's namespace
# (zul::designer, the editor's among them) may stand among the executable's
# symbols, while the editor library itself defines some (so that the check
# cannot pass on names that were never there) and the executable defines the
# view's.
# Run as: cmake -DNM=<nm> -DZUL=<template executable> -DEDITOR=<editor library> -P template_symbols.cmake
foreach(var NM ZUL EDITOR)
  if(NOT ${var})
    message(FATAL_ERROR "template_symbols: ${var} is not set")
  endif()
endforeach()

function(symbols file out)
  execute_process(COMMAND "${NM}" -C "${file}" OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "template_symbols: ${NM} failed on ${file}: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

symbols("${EDITOR}" editor)
if(NOT editor MATCHES "zul::designer::PanelEditor::")
  message(FATAL_ERROR "template_symbols: the editor library ${EDITOR} defines no zul::designer::PanelEditor symbol")
endif()

symbols("${ZUL}" zul)
if(NOT zul MATCHES "ZULPanelView_QQZULUIDQQ000000::")
  message(FATAL_ERROR "template_symbols: no symbol of the panel view in ${ZUL} (stripped?)")
endif()
string(REGEX MATCHALL "[^\n]*zul::designer::[^\n]*" found "${zul}")
if(found)
  list(LENGTH found count)
  list(SUBLIST found 0 10 shown)
  list(JOIN shown "\n" shown)
  message(FATAL_ERROR "template_symbols: ${count} symbols of the designer in ${ZUL}, among them:\n${shown}")
endif()
message(STATUS "template_symbols: ${ZUL} carries the panel view without its editor")
