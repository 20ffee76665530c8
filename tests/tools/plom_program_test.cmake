# The plom program as a user runs it: exit statuses, one diagnostic line,
# --quiet and --no-warnings, one-line usage errors, standard input, and
# info --json and check --json read back by a JSON parser.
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

# A usage error: status 64 and one line on stderr that points to --help.
function(expect_usage_error pattern)
  execute_process(COMMAND ${EMULATOR} ${PLOM} ${ARGN} WORKING_DIRECTORY ${EXAMPLES}
    RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" err "${err}")
  if(NOT got EQUAL 64 OR NOT "${out}" STREQUAL "" OR NOT "${err}" MATCHES "^${pattern} \\(see 'plom [a-z ]*--help'\\)\n$")
    message(SEND_ERROR "plom ${ARGN}: status ${got}, expected 64 and one line '${pattern}':\n${out}${err}")
  endif()
endfunction()

expect(0 "^plom [0-9]+\\.[0-9]+\\.[0-9]+ " --version)
expect(0 "^plom [0-9]+\\.[0-9]+\\.[0-9]+ " -V)
expect_usage_error("plom: no COMMAND given")
# A slip of the keyboard gets the nearest word; a word far from every one, none.
expect_usage_error("plom: unknown command 'chek'; did you mean 'check'\\?" chek square.plom)
expect_usage_error("plom: unknown command 'ifno'; did you mean 'info'\\?" ifno square.plom)
expect_usage_error("plom: unknown command 'render'" render square.plom)
expect_usage_error("plom check: unknown option '--bogus'" check --bogus square.plom)
expect_usage_error("plom check: unknown option '--jsno'; did you mean '--json'\\?" check --jsno square.plom)
expect_usage_error("plom check: unknown option '--no-warning'; did you mean '--no-warnings'\\?" check --no-warning square.plom)
expect_usage_error("plom check: --block-size takes a whole number of bytes from 1, not '0'" check --block-size 0 square.plom)
expect_usage_error("plom check: --block-size takes a whole number of bytes from 1, not '12abc'" check --block-size=12abc square.plom)
expect(0 "^file: +square.plom\n.*\n\nfile: +cube-warnings.plom\n" info square.plom cube-warnings.plom)
expect_usage_error("plom check: --quiet takes no value" check --quiet=1 square.plom)
configure_file(${EXAMPLES}/square.plom ${EXAMPLES}/-square.plom COPYONLY)
expect(0 "^square.plom: loads \\(code 0\\)\n-square.plom: loads" check --block-size 7 -- square.plom -square.plom)
expect(0 "misspelt-header +warning +a passed-over line" check --list)
# Standard input, named <stdin>.
execute_process(COMMAND ${EMULATOR} ${PLOM} check - INPUT_FILE ${EXAMPLES}/cube-broken.plom WORKING_DIRECTORY ${EXAMPLES}
  RESULT_VARIABLE got OUTPUT_VARIABLE out)
if(NOT got EQUAL 2 OR NOT out MATCHES "^<stdin>:17:1: error: ")
  message(SEND_ERROR "plom check -: status ${got}\n${out}")
endif()

expect(64 "^$")
expect(0 "usage: plom COMMAND.*check .*info " --help)
expect(64 "^$" check)
expect(0 "usage: plom check" check --help)
expect(0 "^square.plom: loads \\(code 0\\)\n$" check square.plom)
expect(1 "^cube-warnings.plom: loads \\(code 0\\) with 2 warnings\n$" check -q cube-warnings.plom)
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

# fix: the misspelt header repaired into a new file that loads, the
# degenerate triangle (no mechanical repair) left and said; --in-place keeps
# the original beside it.
file(REMOVE ${EXAMPLES}/cube-fixed.plom)
expect(1 "^cube-warnings.plom:19:1: fixed: \"\\[normals\\]\" made \"\\[vertices' normals\\]\" on line 19 \\[misspelt-header\\]\ncube-fixed.plom:34:1: warning: triangle 5 is degenerate.*\ncube-warnings.plom: 1 fix, written to cube-fixed.plom; loads \\(code 0\\) with 1 warning\n$"
  fix cube-warnings.plom -o cube-fixed.plom)
expect(1 "^cube-fixed.plom: loads \\(code 0\\) with 1 warning\n$" check --quiet cube-fixed.plom)
expect(2 "cube-broken.plom: not fixed: it does not load \\(code 21\\)" fix cube-broken.plom --dry-run)
# Lines ending in LF alone, as a script on Linux writes them: CR LF after.
file(WRITE ${EXAMPLES}/lf/lf.plom "[info]\nformat    = plom\nvertices  = 1\n\n[vertices]\ndim=1\n0.1\n")
expect(0 "^lf/lf.plom:1:1: fixed: a CR put before 7 LFs: the lines end in CR LF \\[bad-info-line\\]\nlf/lf.plom: 1 fix, written to lf/lf-fixed.plom; loads \\(code 0\\)\n$"
  fix lf/lf.plom -o lf/lf-fixed.plom)
file(READ ${EXAMPLES}/lf/lf-fixed.plom fixed HEX)
if(NOT fixed STREQUAL "5b696e666f5d0d0a666f726d6174202020203d20706c6f6d0d0a766572746963657320203d20310d0a0d0a5b76657274696365735d0d0a64696d3d310d0a302e310d0a")
  message(SEND_ERROR "plom fix of LF line ends wrote ${fixed}")
endif()
execute_process(COMMAND ${EMULATOR} ${PLOM} fix - --dry-run INPUT_FILE ${EXAMPLES}/lf/lf.plom
  WORKING_DIRECTORY ${EXAMPLES} RESULT_VARIABLE got OUTPUT_VARIABLE out)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT got EQUAL 0 OR NOT out MATCHES "^<stdin>:1:1: fixed: a CR put before 7 LFs.*\n<stdin>: 1 fix \\(dry run")
  message(SEND_ERROR "plom fix -: status ${got}\n${out}")
endif()
file(COPY ${EXAMPLES}/cube-warnings.plom DESTINATION ${EXAMPLES}/in-place)
expect(1 "written to in-place/cube-warnings.plom \\(the original kept as in-place/cube-warnings.plom.orig\\)"
  fix --in-place in-place/cube-warnings.plom)
if(NOT EXISTS ${EXAMPLES}/in-place/cube-warnings.plom.orig)
  message(SEND_ERROR "plom fix --in-place: no backup")
endif()

# Files with no command, as when dropped on plom.exe: a model becomes its
# PLOM beside it, which is then not replaced without --force; a PLOM file
# is checked.
file(WRITE ${EXAMPLES}/dropped.ply "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")
expect(0 "^dropped.plom: 3 vertices, 1 triangle," dropped.ply)
execute_process(COMMAND ${EMULATOR} ${PLOM} dropped.ply WORKING_DIRECTORY ${EXAMPLES}
  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT got EQUAL 2 OR NOT err MATCHES "^dropped.ply: error: dropped.plom exists and is not replaced \\(--force replaces it\\)\r?\n$")
  message(SEND_ERROR "plom dropped.ply over an existing dropped.plom: status ${got}\n${out}${err}")
endif()
expect(0 "^dropped.plom: 3 vertices" dropped.ply --force)
expect(0 "^square.plom: loads \\(code 0\\)" square.plom)
file(REMOVE ${EXAMPLES}/dropped.ply ${EXAMPLES}/dropped.plom)

# plom.exe expands wildcards itself, as cmd.exe passes them on unexpanded
# (execute_process runs no shell either); "--" keeps the example "-square.plom"
# an operand.
if(EMULATOR)
  # Windows' habits: /? is --help; a wildcard that matches nothing says so.
  expect(0 "^usage: plom COMMAND" /?)
  expect(0 "^usage: plom check" check /?)
  expect_usage_error("plom check: no file matches nothing\\*.plom" check "nothing*.plom")
  expect(2 "cube-broken.plom: does not load \\(code 21\\)\n.*square.plom: loads \\(code 0\\)\n"
    check --quiet -- "*.plom")
  expect(0 "name: +\"square\"" info "sq*.plom")
  # Windows folder names: the temporary file goes beside the output.
  expect(0 "written to lf.\\lf-back.plom; loads \\(code 0\\)" fix "lf\\lf.plom" -o "lf\\lf-back.plom")
  # What fix may not replace: a folder, and a read-only file unless forced
  # (it stays read-only); no temporary file is left beside them.
  expect(2 "lf.plom: not written: lf: not replaced: it is a folder, not a regular file\n$" fix "lf\\lf.plom" -o lf)
  file(WRITE ${EXAMPLES}/lf/read-only.plom "old")
  file(CHMOD ${EXAMPLES}/lf/read-only.plom PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  expect(2 "lf.plom: not written: lf.\\read-only.plom: not replaced: it is read-only \\(--force replaces it\\)\n$"
    fix "lf\\lf.plom" -o "lf\\read-only.plom")
  file(READ ${EXAMPLES}/lf/read-only.plom kept)
  expect(0 "written to lf.\\read-only.plom; loads" fix "lf\\lf.plom" -o "lf\\read-only.plom" --force)
  file(READ ${EXAMPLES}/lf/read-only.plom forced)
  expect(2 "not replaced: it is read-only" fix "lf\\lf.plom" -o "lf\\read-only.plom")
  file(GLOB left ${EXAMPLES}/.plom-* ${EXAMPLES}/lf/.plom-*)
  if(NOT kept STREQUAL "old" OR NOT forced MATCHES "^\\[info\\]" OR left)
    message(SEND_ERROR "plom fix onto a read-only file: before '${kept}', forced '${forced}', left: ${left}")
  endif()
  expect(2 "cube-broken.plom: not fixed.*cube-fixed.plom: nothing to fix.*square.plom: nothing to fix"
    fix --dry-run -- "*.plom")
endif()

# info --json, parsed back.
execute_process(COMMAND ${EMULATOR} ${PLOM} info --json square.plom WORKING_DIRECTORY ${EXAMPLES}
  RESULT_VARIABLE got OUTPUT_VARIABLE json)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/plom-info.json "${json}")
execute_process(COMMAND python3 -c "
import json, sys
doc = json.load(open(sys.argv[1]))
assert set(doc) == {'version', 'files'} and doc['version'] == 1 and len(doc['files']) == 1, doc
d = doc['files'][0]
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
d = json.load(open(sys.argv[1]))['files'][0]
e = d.pop('diagnostics')[0]
assert (e['kind'], e['code'], e['line'], e['column']) == ('invalid-number', 21, 17, 1), e
sys.exit(0 if d == {'file': 'cube-broken.plom', 'result': 21, 'loads': False, 'message': 'File format error'} else repr(d))
" ${CMAKE_CURRENT_BINARY_DIR}/plom-info-broken.json RESULT_VARIABLE parsed ERROR_VARIABLE why)
if(NOT got EQUAL 2 OR NOT parsed EQUAL 0 OR NOT err MATCHES "cube-broken.plom:17:1: error: ")
  message(SEND_ERROR "plom info --json of a broken file: status ${got}; ${why}\n${json}${err}")
endif()

# check --json of several files, parsed back; every key the documentation names.
execute_process(COMMAND ${EMULATOR} ${PLOM} check --json square.plom cube-warnings.plom cube-broken.plom
  WORKING_DIRECTORY ${EXAMPLES} RESULT_VARIABLE got OUTPUT_VARIABLE json)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/plom-check.json "${json}")
execute_process(COMMAND python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
assert set(d) == {'version', 'files', 'summary'} and d['version'] == 1, d.keys()
assert d['summary'] == {'files': 3, 'clean': 1, 'with_warnings': 1, 'not_loading': 1}, d['summary']
square, warned, broken = d['files']
keys = {'file', 'result', 'loads', 'counts', 'warnings', 'diagnostics', 'more'}
assert all(set(f) == keys for f in d['files'])
assert (square['result'], square['loads'], square['diagnostics']) == (0, True, [])
assert square['counts'] == {'vertices': 4, 'triangles': 2, 'strips': 2}
assert warned['warnings'] == 2 and broken['result'] == 21 and not broken['loads']
e = broken['diagnostics'][0]
assert set(e) == {'kind', 'severity', 'message', 'code', 'module_message', 'expected', 'found', 'line', 'column',
                  'offset', 'element', 'fix_it', 'fix_its', 'notes'}, e
assert (e['code'], e['module_message'], e['found']) == (21, 'File format error', '\"1.1.1\"'), e
assert (e['kind'], e['severity'], e['line'], e['column']) == ('invalid-number', 'error', 17, 1), e
assert e['message'].startswith('File format error (code 21): a real number for coordinate x of vertex 7 of 8'), e
assert e['element'] == {'section': '[vertices]', 'number': 7, 'field': 'x'}, e
assert warned['diagnostics'][1]['element'] == {'section': '[triangles]', 'number': 5, 'field': None}, warned
w = warned['diagnostics'][0]
assert (w['kind'], w['severity'], w['line']) == ('misspelt-header', 'warning', 19), w
" ${CMAKE_CURRENT_BINARY_DIR}/plom-check.json RESULT_VARIABLE parsed ERROR_VARIABLE why)
if(NOT got EQUAL 2 OR NOT parsed EQUAL 0)
  message(SEND_ERROR "plom check --json: status ${got}; ${why}\n${json}")
endif()

# A file's name is the same text in every report: UTF-8 kept, and a byte that
# is no UTF-8 given back by surrogateescape. (Names of any bytes are POSIX's.)
if(NOT EMULATOR)
  execute_process(COMMAND python3 -c "
import json, os, shutil, subprocess, sys
plom, folder = sys.argv[1], sys.argv[2].encode()
for name in (b'sq-\\xc3\\xa9.plom', b'sq-\\xff.plom'):
    path = os.path.join(folder, name)
    shutil.copyfile(os.path.join(folder, b'square.plom'), path)
    try:
        info = json.loads(subprocess.run([plom, 'info', '--json', name], cwd=folder, capture_output=True).stdout)
        check = json.loads(subprocess.run([plom, 'check', '--json', name], cwd=folder, capture_output=True).stdout)
    finally:
        os.remove(path)
    for got in (info['files'][0]['file'], check['files'][0]['file']):
        if got.encode('utf-8', 'surrogateescape') != name:
            sys.exit('%r named %r' % (name, got))
" ${PLOM} ${EXAMPLES} RESULT_VARIABLE parsed ERROR_VARIABLE why)
  if(NOT parsed EQUAL 0)
    message(SEND_ERROR "a file's name in info --json and check --json: ${why}")
  endif()
endif()
