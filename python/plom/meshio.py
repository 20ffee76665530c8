"""The PLOM format for meshio: ``import plom.meshio`` registers it.

    import meshio
    import plom.meshio
    mesh = meshio.read("part.plom")
    meshio.write("copy.plom", mesh)

Reading gives the file's vertices as points, its triangles as a
``triangle`` cell block, and, when it has strips, their triangles as a second
``triangle`` block: a strip of indices i0 i1 i2 i3 ... draws (i0, i1, i2),
(i2, i1, i3), (i2, i3, i4), ...: every second triangle turned round, so that
all wind as the first, as the host stand-in's renderer draws them. Indices
are counted from 0 whatever the file counts from. Normals come as
``point_data["normals"]``. Writing takes every ``triangle`` block (other cell
types are refused) and ``point_data["normals"]`` when present, through
plom.write.
"""

import meshio as _meshio
import numpy as np

import plom as _plom

__all__ = ["read", "write", "strip_triangles"]


def strip_triangles(strip):
    """The triangles (K, 3) a strip draws, every second one turned round."""
    s = np.asarray(strip, dtype=np.int64)
    if len(s) < 3:
        return np.zeros((0, 3), dtype=np.int64)
    t = np.stack([s[:-2], s[1:-1], s[2:]], axis=1)
    t[1::2, [0, 1]] = t[1::2, [1, 0]]
    return t


def read(filename):
    """Reads a PLOM file into a meshio.Mesh (see the module's text)."""
    mesh = _plom.read(filename)
    base = mesh.index_base
    cells = [("triangle", mesh.triangles.astype(np.int64) - base)]
    drawn = [strip_triangles(s) for s in mesh.strips]
    if drawn:
        cells.append(("triangle", np.concatenate(drawn) - base))
    point_data = {} if mesh.normals is None else {"normals": np.array(mesh.normals)}
    return _meshio.Mesh(np.array(mesh.vertices), cells, point_data=point_data)


def write(filename, mesh, digits="exact"):
    """Writes a meshio.Mesh's triangle cells (and point normals) as PLOM."""
    blocks = []
    for block in mesh.cells:
        if block.type != "triangle":
            raise ValueError(f"PLOM holds triangles only: cell block of type {block.type!r} ({len(block.data)} "
                             f"cells) cannot be written; triangulate it first")
        blocks.append(np.asarray(block.data).reshape(-1, 3))
    triangles = np.concatenate(blocks) if blocks else None
    points = np.asarray(mesh.points)
    if points.ndim == 2 and points.shape[1] in (1, 2):
        # The coordinates a smaller dimension leaves out are 0, as in the file.
        points = np.hstack([points, np.zeros((len(points), 3 - points.shape[1]), dtype=points.dtype)])
    normals = mesh.point_data.get("normals")
    _plom.write(filename, points, triangles, normals=normals, digits=digits)


_meshio.register_format("plom", [".plom"], read, {"plom": write})
