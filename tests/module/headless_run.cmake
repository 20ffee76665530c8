# A headless run that the module refuses: the host stand-in answers the
# module's windows itself, prints what they say on standard error and exits
# with 1.
# With NO_DISPLAY, the run has no X display at all.
#   cmake -DHOST=vexohost.exe -DEMULATOR=wine "-DARGS=run;x.plom" "-DEXPECT=text" [-DNO_DISPLAY=1]
#         -P headless_run.cmake
set(ENV{PLOM_HEADLESS} 1)
if(NO_DISPLAY)
  unset(ENV{DISPLAY})
endif()
execute_process(COMMAND ${EMULATOR} ${HOST} ${ARGS}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
string(REPLACE "\r" "" err "${err}")
string(REPLACE "\r" "" out "${out}")
message("stdout:\n${out}\nstderr:\n${err}")
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at LESS 0)
  message(FATAL_ERROR "standard error lacks:\n${EXPECT}")
endif()
# With a display, no false alarm about one.
if(NOT NO_DISPLAY AND err MATCHES "vexohost: no display")
  message(FATAL_ERROR "the host says it has no display, with one")
endif()
