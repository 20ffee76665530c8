"""Mesh.render and Mesh._repr_png_: the host stand-in's renderer, natively."""
import struct
import zlib

import numpy as np
import pytest

import plom
from conftest import SOURCE


def pixels(png):
    """The RGB pixels of an 8-bit RGB PNG as an array (H, W, 3)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data = 8, b""
    while at < len(png):
        (n,), kind = struct.unpack(">I", png[at:at + 4]), png[at + 4:at + 8]
        body = png[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2)
        elif kind == b"IDAT":
            data += body
        at += 12 + n
    raw = np.frombuffer(zlib.decompress(data), dtype=np.uint8).reshape(height, width * 3 + 1)
    out = np.zeros((height, width * 3), dtype=np.int64)
    prior = np.zeros(width * 3, dtype=np.int64)
    for y in range(height):
        kind, line = raw[y, 0], raw[y, 1:].astype(np.int64)
        row = np.zeros(width * 3, dtype=np.int64)
        for x in range(width * 3):
            a = row[x - 3] if x >= 3 else 0
            b, c = prior[x], prior[x - 3] if x >= 3 else 0
            p = [0, a, b, (a + b) // 2, None][kind]
            if kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                p = a if pa <= pb and pa <= pc else b if pb <= pc else c
            row[x] = (line[x] + p) & 255
        out[y], prior = row, row
    return out.reshape(height, width, 3)


def test_the_square_as_the_host_stand_in_draws_it():
    # docs/square-render.png is vexohost render's picture of the square (the
    # test command draws it again under Wine on every run). The Windows build
    # computes in the x87's extended precision, so a pixel on an edge may
    # fall the other way; anything more is a different drawing.
    mine = pixels(plom.read(SOURCE / "examples" / "square.plom").render(width=640, height=480, view="top"))
    theirs = pixels((SOURCE / "docs" / "square-render.png").read_bytes())
    assert mine.shape == theirs.shape
    differ = (mine != theirs).any(axis=2)
    assert differ.sum() <= 0.001 * differ.size
    # The colours are the strips' own: strip 0's orange where it lies alone.
    assert mine[100, 150].tolist() == theirs[100, 150].tolist()


def test_render_writes_a_png_and_notebooks_get_one(tmp_path):
    mesh = plom.Mesh([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], [[0, 1, 2], [0, 1, 3], [0, 2, 3], [1, 2, 3]])
    out = tmp_path / "t.png"
    assert mesh.render(out, width=120, height=90, view="front") is None
    picture = pixels(out.read_bytes())
    assert picture.shape == (90, 120, 3)
    assert len(np.unique(picture.reshape(-1, 3), axis=0)) > 3  # background, outline and shaded faces
    assert pixels(mesh._repr_png_()).shape == (480, 640, 3)


@pytest.mark.parametrize("options, words", [(dict(width=0), "image size"), (dict(width=20000), "image size"),
                                            (dict(view="back"), "view"), (dict(index_base=2), "index_base")])
def test_bad_picture_options(options, words):
    with pytest.raises(ValueError, match=words):
        plom.Mesh([[0, 0, 0]]).render(**options)


def test_a_mesh_changed_after_reading_draws_what_it_holds_now():
    mesh = plom.read(SOURCE / "examples" / "square.plom")
    before = pixels(mesh.render(width=64, height=48, view="top"))
    mesh.strips = []
    mesh.strip_colours = mesh.strip_colours[:0]
    after = pixels(mesh.render(width=64, height=48, view="top"))
    assert not (before == after).all()  # the orange strip is gone: the grey triangles show
    mesh.normals = np.zeros((4, 2))
    with pytest.raises(ValueError, match="normals"):
        mesh.render()
    mesh.normals = None
    mesh.triangles = np.array([[0, 1, 99]])  # an index outside the vertices is passed over, as vexohost does
    assert pixels(mesh.render(width=64, height=48)).shape == (48, 64, 3)
