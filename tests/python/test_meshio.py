"""import plom.meshio: meshio reads and writes .plom files through plom."""
import meshio
import numpy as np
import pytest

import plom
import plom.meshio
from conftest import SOURCE


def test_reads_triangles_and_strips_as_two_blocks_with_one_winding():
    mesh = meshio.read(SOURCE / "examples" / "square.plom")
    assert mesh.points.tolist() == [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]]
    assert [b.type for b in mesh.cells] == ["triangle", "triangle"]
    assert mesh.cells[0].data.tolist() == [[0, 1, 2], [0, 2, 3]]
    # Strip 1 2 0 3, then 0 1 2: the second triangle of a strip turned round.
    assert mesh.cells[1].data.tolist() == [[1, 2, 0], [0, 2, 3], [0, 1, 2]]
    assert mesh.point_data["normals"].tolist() == [[0, 0, 1]] * 4


def test_strip_triangles_wind_alike():
    t = plom.meshio.strip_triangles([0, 1, 2, 3, 4, 5])
    assert t.tolist() == [[0, 1, 2], [2, 1, 3], [2, 3, 4], [4, 3, 5]]
    assert plom.meshio.strip_triangles([4, 5]).shape == (0, 3)


def test_one_based_files_come_counted_from_zero(tmp_path):
    path = tmp_path / "one.plom"
    plom.write(path, [[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]], index_base=1)
    assert meshio.read(path).cells[0].data.tolist() == [[0, 1, 2]]


def test_writes_triangle_cells_and_normals_bit_for_bit(tmp_path):
    rng = np.random.default_rng(11)
    points = rng.normal(size=(50, 3))
    normals = rng.normal(size=(50, 3))
    cells = [("triangle", rng.integers(0, 50, size=(30, 3))), ("triangle", rng.integers(0, 50, size=(5, 3)))]
    path = tmp_path / "m.plom"
    meshio.write(path, meshio.Mesh(points, cells, point_data={"normals": normals}))
    back = plom.read(path)
    assert (back.vertices.view(np.uint64) == points.view(np.uint64)).all()
    assert (back.normals.view(np.uint64) == normals.view(np.uint64)).all()
    assert back.triangles.tolist() == np.concatenate([c[1] for c in cells]).tolist()
    again = meshio.read(path)
    assert (again.points.view(np.uint64) == points.view(np.uint64)).all()


def test_two_dimensional_points_get_zero_z(tmp_path):
    path = tmp_path / "flat.plom"
    meshio.write(path, meshio.Mesh([[0.0, 0], [1, 0], [0, 1]], [("triangle", [[0, 1, 2]])]))
    assert plom.read(path).vertices.tolist() == [[0, 0, 0], [1, 0, 0], [0, 1, 0]]


def test_other_cell_types_are_refused_and_nothing_written(tmp_path):
    mesh = meshio.Mesh([[0.0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], [("triangle", [[0, 1, 2]]), ("quad", [[0, 1, 2, 3]])])
    with pytest.raises(ValueError, match="'quad'"):
        meshio.write(tmp_path / "q.plom", mesh)
    assert list(tmp_path.iterdir()) == []
