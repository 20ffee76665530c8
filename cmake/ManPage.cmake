# Writes plom's man page from the program's own help texts, so the two
# cannot drift apart: help2man runs `plom --help` and `plom --version`; the
# synopsis and the description come from the usage lines and the command
# list of `plom --help`, and a COMMANDS section holds `plom COMMAND --help`
# of every command listed.
#   cmake -DPLOM=<program> -DHELP2MAN=<help2man> -DOUT=<plom.1> -P ManPage.cmake
# Text taken as the program prints it: backslashes and lines that roff
# would read as requests are escaped.
function(roff_escape variable)
  string(REPLACE "\\" "\\e" text "${${variable}}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PLOM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "plom --help: exit status ${rc}")
endif()
# The usage lines (up to the first empty line) make the synopsis, the
# command list the description; help2man reads "Usage:" only.
string(REGEX MATCH "^[^\n]*(\n[^\n]+)*" synopsis_lines "${usage}")
string(REGEX REPLACE "^usage: *" "" synopsis_lines "${synopsis_lines}")
string(REGEX REPLACE "\n *" ";" synopsis_lines "${synopsis_lines}")
set(synopsis "[SYNOPSIS]\n")
foreach(line IN LISTS synopsis_lines)
  string(REGEX REPLACE "^plom *" "" line "${line}")
  roff_escape(line)
  string(APPEND synopsis ".B plom\n${line}\n.br\n")
endforeach()
string(REGEX MATCH "\ncommands:\n.*" listed "${usage}")
string(REGEX MATCHALL "\n  [a-z]+ +[^\n]*" rows "${listed}")
if(NOT rows)
  message(FATAL_ERROR "plom --help lists no commands")
endif()
set(description "[=DESCRIPTION]\n")
set(names "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\n  ([a-z]+) +(.*)" _ "${row}")
  list(APPEND names ${CMAKE_MATCH_1})
  set(summary "${CMAKE_MATCH_2}")
  roff_escape(summary)
  string(APPEND description ".TP\n.B ${CMAKE_MATCH_1}\n${summary}\n")
endforeach()

set(section "[COMMANDS]\n")
foreach(name IN LISTS names)
  execute_process(COMMAND ${PLOM} ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "plom ${name} --help: exit status ${rc}")
  endif()
  roff_escape(help)
  string(APPEND section ".SS \"plom ${name}\"\n.nf\n${help}.fi\n")
endforeach()
# What a new user types first, and where the format and the rest are told.
set(examples [=[[EXAMPLES]
.TP
.B plom check model.plom
Says where model.plom breaks and why; exit 0 when it loads cleanly.
.TP
.B plom fix model.plom \-\-in\-place
Repairs what check can repair mechanically, keeping the original as model.plom.orig.
.TP
.B plom info \-\-json *.plom
Describes every file as one JSON document.
.TP
.B plom convert bunny.ply bunny.plom \-\-normals smooth
Brings a mesh into PLOM with smooth normals.
.TP
.B plom convert model.plom model.obj
Writes a PLOM file out as OBJ.
]=])
set(see_also [=[[SEE ALSO]
.BR assimp (1),
.BR gltfpack (1).
The PLOM format and the tools are described in
.I /usr/share/doc/plom-tools/plom-format.md
and the project's README.
]=])
get_filename_component(folder "${OUT}" DIRECTORY)
file(WRITE "${folder}/plom-commands.h2m" "${synopsis}${description}${section}${examples}${see_also}")

# The footer names the program and its version alone: the version line's
# note on the module would run into the date.
execute_process(COMMAND ${PLOM} --version OUTPUT_VARIABLE version_line)
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version_line}")
execute_process(COMMAND ${HELP2MAN} --no-info --version-string "${version}"
    --name "check, describe and convert PLOM mesh files"
    --include "${folder}/plom-commands.h2m" --output "${OUT}" ${PLOM}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man: exit status ${rc}")
endif()
