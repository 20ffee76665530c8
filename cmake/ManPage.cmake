# Writes plom's man page from the program's own help texts, so the two
# cannot drift apart: help2man takes `plom --help` and `plom --version`, and
# a COMMANDS section adds `plom COMMAND --help` of every command that
# `plom --help` lists.
#   cmake -DPLOM=<program> -DHELP2MAN=<help2man> -DOUT=<plom.1> -P ManPage.cmake
execute_process(COMMAND ${PLOM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "plom --help: exit status ${rc}")
endif()
string(REGEX MATCH "\ncommands:\n.*" listed "${usage}")
string(REGEX MATCHALL "\n  [a-z]+ " names "${listed}")
if(NOT names)
  message(FATAL_ERROR "plom --help lists no commands")
endif()

set(section "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${PLOM} ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "plom ${name} --help: exit status ${rc}")
  endif()
  # Taken as it is printed: backslashes and lines that roff would read as
  # requests are escaped.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND section ".SS \"plom ${name}\"\n.nf\n${help}.fi\n")
endforeach()
get_filename_component(folder "${OUT}" DIRECTORY)
file(WRITE "${folder}/plom-commands.h2m" "${section}")

execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr
    --name "check, describe and convert PLOM mesh files"
    --include "${folder}/plom-commands.h2m" --output "${OUT}" ${PLOM}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man: exit status ${rc}")
endif()
