"""The JSON documents of plom check, info and convert hold to their schemas in
docs/, on the examples and on a table of broken files, and the format page
names the schemas and their version.

    python3 json_schema_test.py PLOM SOURCE_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

plom, source = sys.argv[1], sys.argv[2]
docs = os.path.join(source, "docs")
schemas = {name: json.load(open(os.path.join(docs, name))) for name in ("plom-check.schema.json", "plom-info.schema.json",
                                                                          "plom-convert.schema.json")}
resolver_store = {name: schema for name, schema in schemas.items()}

INFO = b"[info]\r\nformat    = plom\r\n"
# Files of every kind of verdict: clean, warned, broken at a place, broken as
# a whole, with fix-its, and not PLOM at all.
BROKEN = {
    "lf.plom": b"[info]\nformat    = plom\nvertices  = 1\n\n",
    "count-short.plom": INFO + b"vertices  = 3\r\n\r\n[vertices]\r\ndim=1\r\n0\r\n1\r\n[triangles]\r\n",
    "quad.plom": INFO + b"vertices  = 4\r\ntriangles = 1\r\n\r\n[vertices]\r\ndim=1\r\n0\r\n1\r\n2\r\n3\r\n\r\n"
                 b"[triangles]\r\n0 1 2 3\r\n",
    "misspelt.plom": INFO + b"vertices  = 1\r\n\r\n[vertex]\r\ndim=1\r\n0\r\n",
    "bom.plom": b"\xef\xbb\xbf" + INFO + b"vertices  = 1\r\n\r\n",
    "no-vertices.plom": INFO + b"vertices  = 3\r\n\r\n",
    "name-\xc3\xa9-\xff.plom": INFO + b"vertices  = 1\r\n\r\n[vertices]\r\ndim=1\r\n0\r\n",
    "semicolons.plom": INFO + b"vertices  = 1\r\n\r\n[vertices]\r\ndim=3\r\n0;0;0\r\n",
    "obj.plom": b"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
    "degenerate.plom": INFO + b"vertices  = 3\r\ntriangles = 5\r\n\r\n[vertices]\r\ndim=1\r\n0\r\n1\r\n2\r\n\r\n"
                       b"[triangles]\r\n" + b"0 0 1\r\n" * 5,
}

failures = []


def validate(document, schema_name, what):
    schema = schemas[schema_name]
    resolver = jsonschema.RefResolver(base_uri=schema_name, referrer=schema, store=resolver_store)
    validator = jsonschema.Draft202012Validator(schema, resolver=resolver)
    for error in validator.iter_errors(document):
        failures.append("%s: %s at %s" % (what, error.message, "/".join(map(str, error.absolute_path))))


def run(*args, cwd):
    done = subprocess.run([plom, *args], cwd=cwd, capture_output=True)
    return done.returncode, done.stdout


with tempfile.TemporaryDirectory() as folder:
    for name, data in BROKEN.items():
        with open(os.path.join(folder.encode(), name.encode("utf-8", "surrogateescape") if isinstance(name, str) else name), "wb") as f:
            f.write(data)
    for example in sorted(os.listdir(os.path.join(source, "examples"))):
        with open(os.path.join(source, "examples", example), "rb") as src, open(os.path.join(folder, example), "wb") as dst:
            dst.write(src.read())
    names = sorted(os.listdir(folder)) + ["missing.plom"]

    status, out = run("check", "--json", *names, cwd=folder)
    document = json.loads(out.decode("utf-8", "surrogateescape"))
    validate(document, "plom-check.schema.json", "check --json")
    if status != 2:
        failures.append("check --json: status %d" % status)
    by_name = {f["file"]: f for f in document["files"]}
    missing = by_name["missing.plom"]["diagnostics"][0]
    if (missing["line"], missing["column"], missing["offset"]) != (None, None, None):
        failures.append("a file that cannot be opened has a place: %r" % missing)
    lf = by_name["lf.plom"]["diagnostics"][0]
    if not lf["fix_it"] or not lf["fix_its"] or lf["code"] != 22 or lf["expected"] is None:
        failures.append("the LF file's error lacks its parts or its repair: %r" % lf)
    # The edits of a fix-it are byte ranges of the file as read.
    size = len(BROKEN["lf.plom"])
    if any(e["offset"] + e["length"] > size for e in lf["fix_its"]):
        failures.append("a fix-it outside the file: %r" % lf["fix_its"])

    # The first three of a kind are listed and the rest counted; --all lists all.
    for flags, listed, more in (((), 3, {"degenerate-triangle": 2}), (("--all",), 5, {})):
        status, out = run("check", "--json", *flags, "degenerate.plom", cwd=folder)
        document = json.loads(out)
        validate(document, "plom-check.schema.json", "check --json %s" % " ".join(flags))
        got = document["files"][0]
        if (len(got["diagnostics"]), got["more"], got["warnings"]) != (listed, more, 5):
            failures.append("check --json %s lists %d, more %r" % (flags, len(got["diagnostics"]), got["more"]))

    # convert: a pair written, one refused by its check, one not loading.
    status, out = run("convert", "--json", "square.plom", "cube-warnings.plom", "cube-broken.plom", "--to", "obj",
                      "-o", "out", cwd=folder)
    document = json.loads(out.decode("utf-8", "surrogateescape"))
    validate(document, "plom-convert.schema.json", "convert --json")
    if [f["written"] for f in document["files"]] != [True, False, False]:
        failures.append("convert --json: written %r" % [f["written"] for f in document["files"]])

    status, out = run("info", "--json", *names, cwd=folder)
    document = json.loads(out.decode("utf-8", "surrogateescape"))
    validate(document, "plom-info.schema.json", "info --json")
    info_by_name = {f["file"]: f for f in document["files"]}
    if info_by_name["no-vertices.plom"]["box"] is not None:
        failures.append("info gives a box without a vertex section")
    if [f["file"] for f in document["files"]] != names:
        failures.append("info --json lists %r for %r" % ([f["file"] for f in document["files"]], names))

format_page = open(os.path.join(docs, "plom-format.md"), encoding="utf-8").read()
for schema_name, schema in schemas.items():
    if schema_name not in format_page:
        failures.append("docs/plom-format.md does not name %s" % schema_name)
    if '"version": %d' % schema["properties"]["version"]["const"] not in format_page:
        failures.append("docs/plom-format.md does not give the version of %s" % schema_name)

for failure in failures:
    print("FAIL:", failure)
print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
