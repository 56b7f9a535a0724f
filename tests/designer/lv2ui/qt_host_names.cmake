# Checks that the template executable imports none of the Qt 6 functions that
# Qt 5 declares inline under the same names (designer/template/qt_host_names.cpp
# says why): a Qt 5 host exports its own copies of those, and the dynamic
# linker would bind our calls to them. Each name must still be one that Qt 6
# exports, so that the check cannot pass on names that were never there.
# Run as: cmake -DNM=<nm> -DZUL=<template executable> -DQTCORE=<libQt6Core> -P qt_host_names.cmake
foreach(var NM ZUL QTCORE)
  if(NOT ${var})
    message(FATAL_ERROR "qt_host_names: ${var} is not set")
  endif()
endforeach()

# Qt 6 exports them; Qt 5 has them inline (qbytearray.h, qmetatype.h, qtimer.h).
set(names
  _ZNK10QByteArray11toStdStringB5cxx11Ev
  _ZN10QByteArray13fromStdStringERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE
  _ZNK9QMetaType7isValidEv
  _ZN6QTimer12setTimerTypeEN2Qt9TimerTypeE
  _ZNK6QTimer9timerTypeEv
  _ZNK6QTimer8isActiveEv
  _ZNK6QTimer7timerIdEv
  _ZNK6QTimer8intervalEv
  _ZN6QTimer13setSingleShotEb
  _ZNK6QTimer12isSingleShotEv)

function(dynamic_symbols file flags out)
  execute_process(COMMAND "${NM}" -D ${flags} "${file}" OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qt_host_names: ${NM} failed on ${file}: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

dynamic_symbols("${QTCORE}" "--defined-only" qt)
dynamic_symbols("${ZUL}" "--undefined-only" imports)
dynamic_symbols("${ZUL}" "--defined-only" exports)
set(found "")
foreach(name IN LISTS names)
  if(NOT qt MATCHES " ${name}@")
    message(FATAL_ERROR "qt_host_names: ${QTCORE} does not export ${name}")
  endif()
  if(imports MATCHES " ${name}@" OR exports MATCHES " ${name}")
    list(APPEND found "${name}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "qt_host_names: ${ZUL} imports or exports what a Qt 5 host may define:\n${found}")
endif()
message(STATUS "qt_host_names: ${ZUL} binds none of its Qt calls to a Qt 5 host's inline copies")
