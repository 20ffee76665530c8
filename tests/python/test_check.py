"""plom.check says what plom check --json says, diagnostic for diagnostic."""
import pytest

import plom
from conftest import EXAMPLES, check_json, run_plom

HEADER = b"[info]\r\nformat    = plom\r\nname      = t\r\nvertices  = 3\r\ntriangles = 1\r\n\r\n"
VERTICES = b"[vertices]\r\ndim=3\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n"
GOOD = HEADER + VERTICES + b"\r\n[triangles]\r\n0 1 2\r\n"

# Broken files: one of each failure and of most warnings, a few with several.
BROKEN = {
    "lf-line-ends": GOOD.replace(b"\r\n", b"\n"),
    "cr-cr-lf": GOOD.replace(b"1 0 0\r\n", b"1 0 0\r\r\n"),
    "mixed-line-ends": GOOD.replace(b"0 0 0\r\n", b"0 0 0\r"),
    "lone-lf": GOOD.replace(b"0 1 2\r\n", b"0 1 2\n"),
    "utf8-bom": b"\xef\xbb\xbf" + GOOD,
    "utf16": b"\xff\xfe" + GOOD.decode().encode("utf-16-le"),
    "bad-info": b"[inf]\r\n" + GOOD[8:],
    "bad-format-key": GOOD.replace(b"format    ", b"format\t"),
    "bad-format-word": GOOD.replace(b"= plom", b"= plon"),
    "no-vertex-count": GOOD.replace(b"vertices  = 3", b"vertices  = 0"),
    "bad-dim-tag": GOOD.replace(b"dim=3", b"dim 3"),
    "bad-dimension": GOOD.replace(b"dim=3", b"dim=4"),
    "invalid-number": GOOD.replace(b"1 0 0", b"1.0.0 0 0"),
    "negative-count": GOOD.replace(b"triangles = 1", b"triangles = -1"),
    "count-too-large": GOOD.replace(b"triangles = 1", b"triangles = 2000000000"),
    "bad-len-tag": HEADER.replace(b"\r\n\r\n", b"\r\nstrips    = 1\r\n\r\n") + VERTICES
    + b"\r\n[triangles]\r\n0 1 2\r\n\r\n[strips]\r\nlength=3\r\n0\r\n1\r\n2\r\n",
    "misspelt-header": GOOD.replace(b"[triangles]", b"[triangle]"),
    "header-group": GOOD.replace(b"name      = t\r\n", b"nmae      = t\r\n"),
    "no-empty-line": GOOD.replace(b"triangles = 1\r\n\r\n", b"triangles = 1\r\n"),
    "section-twice": GOOD + b"\r\n[triangles]\r\n0 2 1\r\n",
    "section-missing": HEADER + VERTICES,
    "count-above-elements": GOOD.replace(b"vertices  = 3", b"vertices  = 5"),
    "file-ends-inside": GOOD[:-5],
    "index-outside": GOOD.replace(b"0 1 2", b"0 1 7"),
    "indices-from-1": GOOD.replace(b"0 1 2", b"1 2 3"),
    "degenerate": GOOD.replace(b"0 1 2", b"0 1 1"),
    "non-finite": GOOD.replace(b"1 0 0", b"1e999 0 0"),
    "non-finite-normal": GOOD + b"\r\n[vertices' normals]\r\n0 0 1\r\n0 -1e400 1\r\n0 0 1\r\n",
    "short-strip": HEADER.replace(b"\r\n\r\n", b"\r\nstrips    = 1\r\n\r\n") + VERTICES
    + b"\r\n[triangles]\r\n0 1 2\r\n\r\n[strips]\r\nlen=2\r\n0\r\n1\r\n",
    "lines-after": GOOD + b"3 4 5\r\n6 7 8\r\n",
    "padding-after": GOOD + b"-1 -1 -1\r\n",
    "quad": GOOD.replace(b"0 1 2", b"0 1 2 0"),
    "fewer-numbers": GOOD.replace(b"1 0 0\r\n0 1 0", b"1 0\r\n0 0 1 0"),
    "many-of-a-kind": GOOD.replace(b"triangles = 1", b"triangles = 6")
    + b"0 0 1\r\n1 1 2\r\n2 2 0\r\n0 1 1\r\n2 2 2\r\n",
    "bytes-beyond-ascii": GOOD.replace(b"[triangle", b"[tr\xe9angle").replace(b"name      = t", b"name      = \xff"),
    "empty": b"",
}


def assert_same(report, expected):
    assert [d.as_json() for d in report] == expected["diagnostics"]
    assert (report.result, report.loads, report.counts, report.warnings, report.more) == (
        expected["result"], expected["loads"], expected["counts"], expected["warnings"], expected["more"])


@pytest.mark.parametrize("example", EXAMPLES, ids=lambda p: p.name)
def test_examples_as_check_json(example):
    assert_same(plom.check(example), check_json(example))


@pytest.mark.parametrize("name", BROKEN)
def test_broken_files_as_check_json(tmp_path, name):
    path = tmp_path / f"{name}.plom"
    path.write_bytes(BROKEN[name])
    expected = check_json(path)
    report = plom.check(path)
    assert_same(report, expected)
    # The fix-its are the ones plom fix applies: a diagnostic flagged in the
    # report has them, and each stays inside the file.
    for d in report:
        assert d.fix_it == bool(d.fix_its)
        assert all(0 <= f.offset <= f.offset + f.length <= len(BROKEN[name]) for f in d.fix_its)


def test_the_table_meets_every_kind_a_file_can_give(tmp_path):
    listed = {line.split()[0] for line in run_plom("check", "--list").stdout.decode().splitlines() if line.strip()}
    # What no bytes of a readable file bring about.
    listed -= {"out-of-memory", "cannot-open", "cannot-read", "cannot-close", "not-open", "load-failure"}
    # plom convert's own, of what it converts.
    listed -= {"importer-message", "empty-mesh", "points-lines-left-out", "repeated-triangle", "unreferenced-vertices",
               "normals-dropped", "degenerate-left-out", "coordinates-change", "index-base-guessed"}
    seen = set()
    for name, data in BROKEN.items():
        path = tmp_path / f"{name}.plom"
        path.write_bytes(data)
        seen |= {d.kind for d in plom.check(path)}
    assert listed - seen == set()


def test_a_missing_file_raises_the_systems_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        plom.check(tmp_path / "missing.plom")
