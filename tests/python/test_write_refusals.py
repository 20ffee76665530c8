"""Every refusal of plom.write names what it refuses and leaves the folder as
it was: no target, no temporary file, an existing target untouched."""
import os

import numpy as np
import pytest

import plom
from conftest import listing

V = [[0.0, 0, 0], [1, 0, 0], [0, 1, 0]]
T = [[0, 1, 2]]

# (what, arguments beside the path, the exception, words its message holds)
REFUSED = [
    ("NaN coordinate", dict(vertices=[[0, 0, 0], [1, np.nan, 0]]), ValueError, ["vertices[1, 1]", "nan"]),
    ("infinite coordinate", dict(vertices=[[0, 0, -np.inf]]), ValueError, ["vertices[0, 2]", "inf"]),
    ("float128 beyond float64", dict(vertices=np.array([[1e400, 0, 0]], dtype=np.longdouble)), ValueError,
     ["vertices[0, 0]"]),
    ("float128 between doubles", dict(vertices=np.array([[1, 0, 0]], dtype=np.longdouble) + np.longdouble(2) ** -60),
     ValueError, ["vertices[0, 0]", "float64"]),
    ("int64 no double holds", dict(vertices=[[2**53 + 1, 0, 0]]), ValueError, ["vertices[0, 0]", "9007199254740993"]),
    ("two columns", dict(vertices=[[0, 0], [1, 1]]), ValueError, ["vertices", "(2, 2)"]),
    ("one dimension", dict(vertices=[0, 0, 0]), ValueError, ["vertices", "(3,)"]),
    ("no vertices", dict(vertices=np.zeros((0, 3))), ValueError, ["vertices", "none"]),
    ("complex", dict(vertices=np.zeros((1, 3), dtype=complex)), TypeError, ["vertices", "complex"]),
    ("booleans", dict(vertices=np.zeros((1, 3), dtype=bool)), TypeError, ["vertices", "bool"]),
    ("text", dict(vertices=[["a", "b", "c"]]), TypeError, ["vertices"]),
    ("ragged", dict(vertices=[[0, 0, 0], [1, 0]]), TypeError, ["vertices"]),
    ("NaN normal", dict(normals=[[0, 0, 1], [0, 0, 1], [np.nan, 0, 1]]), ValueError, ["normals[2, 0]", "nan"]),
    ("normals for other vertices", dict(normals=[[0, 0, 1]]), ValueError, ["normals", "1 rows for 3 vertices"]),
    ("index past the vertices", dict(triangles=[[0, 1, 2], [0, 3, 1]]), ValueError, ["triangles[1, 1]", "3", "0..2"]),
    ("negative index", dict(triangles=[[0, -1, 2]]), ValueError, ["triangles[0, 1]", "-1"]),
    ("int64 beyond int32", dict(triangles=np.array([[0, 1, 2**40]])), ValueError, ["triangles[0, 2]", str(2**40)]),
    ("fractional index", dict(triangles=[[0, 1.5, 2]]), ValueError, ["triangles[0, 1]", "1.5"]),
    ("NaN index", dict(triangles=[[0, np.nan, 2]]), ValueError, ["triangles[0, 1]", "nan"]),
    ("four corners", dict(triangles=[[0, 1, 2, 0]]), ValueError, ["triangles", "(1, 4)"]),
    ("strip index", dict(strips=[[0, 1, 2], [2, 1, 9]]), ValueError, ["strips[1][2]", "9"]),
    ("strip of rows", dict(strips=[[[0, 1, 2]]]), ValueError, ["strips[0]", "(1, 3)"]),
    ("strips not a list", dict(strips=np.array([0, 1, 2])), TypeError, ["strips"]),
    ("colours for other strips", dict(strips=[[0, 1, 2]], strip_colours=[[1, 0, 0], [0, 1, 0]]), ValueError,
     ["strip_colours", "(1, 3)"]),
    ("infinite colour", dict(strips=[[0, 1, 2]], strip_colours=[[1, np.inf, 0]]), ValueError,
     ["strip_colours[0, 1]", "inf"]),
    ("colour no float32 holds", dict(strips=[[0, 1, 2]], strip_colours=[[0.1, 0, 0]]), ValueError,
     ["strip_colours[0, 0]", "float32"]),
    ("CR in the name", dict(name="a\rb"), ValueError, ["name", "CR", "byte 1"]),
    ("LF in the description", dict(description="two\nlines"), ValueError, ["description", "LF", "byte 3"]),
    ("Ctrl-Z in the name", dict(name=b"a\x1a"), ValueError, ["name", "26"]),
    ("NUL in the name", dict(name="a\0"), ValueError, ["name", "NUL"]),
    ("name of numbers", dict(name=5), TypeError, ["name"]),
    ("digits", dict(digits="shortest"), ValueError, ["digits", "shortest"]),
    ("index base", dict(index_base=2), ValueError, ["index_base", "2"]),
]


@pytest.mark.parametrize("what, args, error, words", REFUSED, ids=[r[0] for r in REFUSED])
@pytest.mark.parametrize("existing", [False, True], ids=["new", "over an existing file"])
def test_refused_arguments_write_nothing(folder, what, args, error, words, existing):
    target = folder / "out.plom"
    if existing:
        target.write_bytes(b"kept")
    before = listing(folder)
    call = dict(vertices=V, triangles=T) | args
    with pytest.raises(error) as e:
        plom.write(target, call.pop("vertices"), call.pop("triangles"), **call)
    for word in words:
        assert word in str(e.value), (word, str(e.value))
    assert listing(folder) == before


def test_mesh_form_refuses_extra_arrays(folder):
    mesh = plom.Mesh(V, T)
    with pytest.raises(TypeError, match="write\\(path, mesh\\)"):
        plom.write(folder / "out.plom", mesh, T)
    assert listing(folder) == {}


def targets(folder):
    """Names that may not be replaced, each with the error it gives."""
    (folder / "real.plom").write_bytes(b"real")
    os.symlink("real.plom", folder / "link.plom")
    os.symlink("nowhere.plom", folder / "dangling.plom")
    os.mkdir(folder / "folder.plom")
    os.mkfifo(folder / "fifo.plom")
    ro = folder / "read-only.plom"
    ro.write_bytes(b"ro")
    ro.chmod(0o444)
    return [("link", folder / "link.plom", "symbolic link"), ("dangling link", folder / "dangling.plom", "symbolic link"),
            ("folder", folder / "folder.plom", "folder"), ("FIFO", folder / "fifo.plom", "FIFO"),
            ("read-only", ro, "read-only"), ("missing folder", folder / "no" / "out.plom", "")]


def test_targets_that_may_not_be_replaced_are_left_alone(folder):
    for what, target, words in targets(folder):
        before = listing(folder)
        with pytest.raises(OSError) as e:
            plom.write(target, V, T)
        assert words in str(e.value), (what, str(e.value))
        assert "--" not in str(e.value), "a command-line option in a library's error"
        assert listing(folder) == before, what
    with pytest.raises(PermissionError):
        plom.write(folder / "read-only.plom", V, T)
    with pytest.raises(FileNotFoundError):
        plom.write(folder / "no" / "out.plom", V, T)


def test_an_existing_file_is_replaced_with_its_permissions(folder):
    target = folder / "out.plom"
    target.write_bytes(b"old")
    target.chmod(0o640)
    plom.write(target, V, T)
    assert plom.read(target).triangles.tolist() == T
    assert target.stat().st_mode & 0o777 == 0o640
    assert sorted(listing(folder)) == ["out.plom"]
