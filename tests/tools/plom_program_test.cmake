# The plom program as a user runs it: exit statuses, one diagnostic line,
# --quiet and --no-warnings, and info --json read back by a JSON parser.
#   cmake -DEMULATOR=... -DPLOM=... -DEXAMPLES=... -P plom_program_test.cmake
# The examples are copied first: the loader's own tests open the bundled
# example for writing meanwhile, which a reader of the same file would deny.
set(work ${CMAKE_CURRENT_BINARY_DIR}/plom-program-examples)
file(REMOVE_RECURSE ${work})
file(COPY ${EXAMPLES}/ DESTINATION ${work})
set(EXAMPLES ${work})

function(expect status pattern)
  execute_process(COMMAND ${EMULATOR} ${PLOM} ${ARGN} WORKING_DIRECTORY ${EXAMPLES}
    RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" out "${out}")
  if(NOT got EQUAL status)
    message(SEND_ERROR "plom ${ARGN}: exit status ${got}, expected ${status}\n${out}${err}")
  elseif(NOT "${out}" MATCHES "${pattern}")
    message(SEND_ERROR "plom ${ARGN}: output does not match '${pattern}':\n${out}")
  endif()
endfunction()

expect(64 "^$")
expect(0 "usage: plom COMMAND.*check .*info " --help)
expect(64 "^$" check)
expect(64 "^$" check --bogus square.plom)
expect(0 "usage: plom check" check --help)
expect(0 "^square.plom: loads \\(code 0\\)\n$" check square.plom)
expect(2 "^cube-broken.plom:17:1: error: File format error \\(code 21\\): a real number for coordinate x of vertex 7 of 8, found \"1.1.1\"\ncube-broken.plom: does not load \\(code 21\\)\n$"
  check cube-broken.plom)
expect(2 "^cube-broken.plom: does not load \\(code 21\\)\n$" check --quiet cube-broken.plom)
expect(1 "cube-warnings.plom:19:1: warning: the line \"\\[normals\\]\".*\ncube-warnings.plom: loads \\(code 0\\) with 2 warnings\n$"
  check cube-warnings.plom)
expect(0 "^cube-warnings.plom: loads \\(code 0\\)\n$" check --no-warnings cube-warnings.plom)
# The worst file decides.
expect(1 "square.plom: loads.*cube-warnings.plom: loads" check --quiet square.plom cube-warnings.plom)
expect(2 "no-such-file.plom: does not load \\(code 21\\)" check --quiet square.plom no-such-file.plom cube-warnings.plom)
expect(2 "cube-broken.plom:17:1: error: " info cube-broken.plom)
expect(64 "^$" info)
expect(0 "vertices: +8\ntriangles: +12\n" info cube-warnings.plom)

# plom.exe expands wildcards itself, as cmd.exe passes them on unexpanded
# (execute_process runs no shell either).
if(EMULATOR)
  expect(2 "cube-broken.plom: does not load \\(code 21\\)\n.*square.plom: loads \\(code 0\\)\n"
    check --quiet "*.plom")
  expect(0 "name: +\"square\"" info "sq*.plom")
endif()

# info --json, parsed back.
execute_process(COMMAND ${EMULATOR} ${PLOM} info --json square.plom WORKING_DIRECTORY ${EXAMPLES}
  RESULT_VARIABLE got OUTPUT_VARIABLE json)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/plom-info.json "${json}")
execute_process(COMMAND python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
want = {'file': 'square.plom', 'result': 0, 'loads': True, 'format': 'plom', 'name': 'square',
        'description': 'two triangles and two strips', 'vertices': 4, 'triangles': 2, 'strips': 2,
        'normals': True, 'box': {'min': [0, 0, 0], 'max': [1, 1, 0]}, 'centre': [0.5, 0.5, 0],
        'strip_lengths': {'min': 3, 'median': 3.5, 'max': 4}, 'colours': {'given': 1, 'drawn': 1},
        'index_base': 0, 'model_bytes': 482}
bad = {k: (d.get(k), v) for k, v in want.items() if d.get(k) != v}
sys.exit('unexpected: %r' % bad if bad or set(d) != set(want) else 0)
" ${CMAKE_CURRENT_BINARY_DIR}/plom-info.json RESULT_VARIABLE parsed ERROR_VARIABLE why)
if(NOT got EQUAL 0 OR NOT parsed EQUAL 0)
  message(SEND_ERROR "plom info --json: status ${got}; ${why}\n${json}")
endif()
execute_process(COMMAND ${EMULATOR} ${PLOM} info --json cube-broken.plom WORKING_DIRECTORY ${EXAMPLES}
  RESULT_VARIABLE got OUTPUT_VARIABLE json ERROR_VARIABLE err)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/plom-info-broken.json "${json}")
execute_process(COMMAND python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
sys.exit(0 if d == {'file': 'cube-broken.plom', 'result': 21, 'loads': False, 'message': 'File format error'} else repr(d))
" ${CMAKE_CURRENT_BINARY_DIR}/plom-info-broken.json RESULT_VARIABLE parsed ERROR_VARIABLE why)
if(NOT got EQUAL 2 OR NOT parsed EQUAL 0 OR NOT err MATCHES "cube-broken.plom:17:1: error: ")
  message(SEND_ERROR "plom info --json of a broken file: status ${got}; ${why}\n${json}${err}")
endif()
