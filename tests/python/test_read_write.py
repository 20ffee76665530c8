"""plom.read and plom.write: what the module stores, bit for bit, and the
bytes plom convert writes."""
import os
import shutil
import threading

import numpy as np
import pytest

import plom
from conftest import EXAMPLES, SOURCE, check_json, mesh_cache, run_plom

SPECIAL = np.array([0.0, -0.0, 5e-324, -5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308,
                    1.7976931348623157e308, -1.7976931348623157e308, 1.0, -1.0, 0.1, 1 / 3, 2.0**-1074 * 12345,
                    9007199254740993.0, 123456789012345678.0])


def bits(a):
    return np.ascontiguousarray(a, dtype=np.float64).view(np.uint64)


def random_doubles(rng, n):
    """Finite doubles drawn by their bit patterns: every exponent alike, so
    subnormals and the largest magnitudes come up as often as 1.0 does."""
    v = rng.integers(0, 2**64, size=n, dtype=np.uint64, endpoint=False).view(np.float64)
    return v[np.isfinite(v)]


@pytest.mark.parametrize("seed", range(4))
def test_random_doubles_round_trip_bit_for_bit(tmp_path, seed):
    rng = np.random.default_rng(seed)
    values = np.concatenate([SPECIAL, random_doubles(rng, 60000)])
    values = values[: len(values) // 6 * 6]
    vertices = values.reshape(-1, 3)
    normals = rng.permutation(values).reshape(-1, 3)
    n = len(vertices)
    triangles = rng.integers(0, n, size=(500, 3))
    strips = [rng.integers(0, n, size=k) for k in (3, 4, 17, 1, 0)]
    path = tmp_path / "r.plom"
    plom.write(path, vertices, triangles, normals=normals, strips=strips)
    mesh = plom.read(path)
    assert (bits(mesh.vertices) == bits(vertices)).all()
    assert (bits(mesh.normals) == bits(normals)).all()
    assert (mesh.triangles == triangles).all() and mesh.triangles.dtype == np.int32
    assert [s.tolist() for s in mesh.strips] == [s.tolist() for s in strips]
    assert mesh.dim == 3 and mesh.index_base in (0, 1) and mesh.vertex_count == n
    # What the module stores, once more through plom check's own load.
    assert check_json(path)["counts"] == {"vertices": n, "triangles": 500, "strips": 5}


def test_float32_written_with_float_digits_reads_back_as_the_same_floats(tmp_path):
    rng = np.random.default_rng(7)
    f = rng.integers(0, 2**32, size=30000, dtype=np.uint64).astype(np.uint32).view(np.float32)
    f = f[np.isfinite(f)]
    f = f[: len(f) // 3 * 3].reshape(-1, 3)
    exact, short = tmp_path / "exact.plom", tmp_path / "float.plom"
    plom.write(exact, f)
    plom.write(short, f, digits="float")
    assert (bits(plom.read(exact).vertices) == bits(f.astype(np.float64))).all()
    assert (plom.read(short).vertices.astype(np.float32).view(np.uint32) == f.view(np.uint32)).all()
    assert short.stat().st_size < exact.stat().st_size


def test_dtypes_taken_exactly(tmp_path):
    path = tmp_path / "d.plom"
    for vertices in (np.arange(9, dtype=np.int8).reshape(3, 3), np.arange(9, dtype=np.uint64).reshape(3, 3),
                     np.array([[2**53, -(2**53), 7]]), np.arange(9, dtype=np.float16).reshape(3, 3),
                     [[1, 2, 3], [4.5, 5, 6], [7, 8, 9]]):
        for triangles in (np.array([[0, 0, 0]], dtype=np.uint8), np.array([[0.0, 0.0, 0.0]]), [[0, 0, 0]]):
            plom.write(path, vertices, triangles)
            mesh = plom.read(path)
            assert (bits(mesh.vertices) == bits(np.asarray(vertices, dtype=np.float64))).all()
            assert mesh.triangles.tolist() == [[0, 0, 0]]


def test_texts_keep_their_bytes(tmp_path):
    path = tmp_path / "t.plom"
    name = b"caf\xe9 \xff\xfe  trailing blanks  ".decode("utf-8", "surrogateescape")
    description = "Gr\u00fc\u00dfe \u2014 \t tab"
    plom.write(path, [[0, 0, 0]], name=name, description=description)
    raw = path.read_bytes()
    assert b"name      = caf\xe9 \xff\xfe  trailing blanks  \r\n" in raw
    assert "descript  = Gr\u00fc\u00dfe \u2014 \t tab\r\n".encode() in raw
    mesh = plom.read(path)
    assert (mesh.name, mesh.description) == (name, description)
    again = tmp_path / "again.plom"
    plom.write(again, mesh)
    assert again.read_bytes() == raw
    plom.write(again, [[0, 0, 0]], name=b"bytes \x80 too")
    assert plom.read(again).name.encode("utf-8", "surrogateescape") == b"bytes \x80 too"


def test_the_examples_read_as_plom_check_loads_them(tmp_path, monkeypatch):
    square = plom.read(SOURCE / "examples" / "square.plom")
    assert square.dim == 2 and square.vertices[:, 2].tolist() == [0, 0, 0, 0]
    assert square.vertices[:, :2].tolist() == [[0, 0], [1, 0], [1, 1], [0, 1]]
    assert square.normals.tolist() == [[0, 0, 1]] * 4
    assert square.triangles.tolist() == [[0, 1, 2], [0, 2, 3]]
    assert [s.tolist() for s in square.strips] == [[1, 2, 0, 3], [0, 1, 2]]
    assert square.strip_colour_given.tolist() == [True, False]
    assert square.strip_colours[0].tolist() == [1.0, 0.5, 0.0]
    assert (square.name, square.description) == ("square", "two triangles and two strips")
    # A str, bytes or os.PathLike names the file; "-" is a file of that name.
    dash = tmp_path / "-"
    shutil.copy(SOURCE / "examples" / "square.plom", dash)
    monkeypatch.chdir(tmp_path)
    for name in (str(SOURCE / "examples" / "square.plom"), os.fsencode(SOURCE / "examples" / "square.plom"), "-"):
        assert plom.read(name).triangles.tolist() == square.triangles.tolist()
        assert plom.check(name) == []


def test_one_based_indices_stay_as_stored_and_are_written_back(tmp_path):
    one = tmp_path / "one.plom"
    plom.write(one, [[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]], strips=[[0, 1, 2]], index_base=1)
    assert b"\r\n1 2 3\r\n" in one.read_bytes()
    mesh = plom.read(one)
    assert mesh.index_base == 1 and mesh.triangles.tolist() == [[1, 2, 3]] and mesh.strips[0].tolist() == [1, 2, 3]
    again = tmp_path / "again.plom"
    plom.write(again, mesh)
    assert again.read_bytes() == one.read_bytes()


def small_ply(path, rng, n=60):
    points = rng.normal(size=(n, 3)).astype(np.float32)
    faces = [(i, (i + 1) % n, (i + 7) % n) for i in range(n)]
    lines = ["ply", "format ascii 1.0", f"element vertex {n}", "property float x", "property float y",
             "property float z", f"element face {len(faces)}", "property list uchar int vertex_indices", "end_header"]
    lines += [" ".join(repr(float(c)) for c in p) for p in points]
    lines += ["3 " + " ".join(map(str, f)) for f in faces]
    path.write_text("\n".join(lines) + "\n")


def convert_inputs(tmp_path):
    rng = np.random.default_rng(3)
    ply = tmp_path / "small.ply"
    small_ply(ply, rng)
    inputs = [ply]
    bunny = mesh_cache() / "bunny.ply"
    if bunny.is_file():
        inputs.append(bunny)
    return inputs


@pytest.mark.parametrize("options", [[], ["--strips"], ["--normals", "smooth", "--strips", "--strip-colours", "drawn"],
                                     ["--index-base", "1", "--strips"], ["--name", "n\xe4me", "--description", "d"]])
def test_convert_output_read_and_written_again_keeps_its_bytes(tmp_path, options):
    for source in convert_inputs(tmp_path):
        made = tmp_path / "made.plom"
        out = run_plom("convert", source, made, *options)
        assert out.returncode == 0, out.stderr
        again = tmp_path / "again.plom"
        plom.write(again, plom.read(made))
        assert again.read_bytes() == made.read_bytes(), source


def test_reads_on_threads_agree(tmp_path):
    path = tmp_path / "big.plom"
    rng = np.random.default_rng(5)
    vertices = rng.normal(size=(20000, 3))
    plom.write(path, vertices, rng.integers(0, 20000, size=(40000, 3)))
    results = [None] * 4

    def read(i):
        results[i] = plom.read(path)

    threads = [threading.Thread(target=read, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for mesh in results:
        assert (bits(mesh.vertices) == bits(vertices)).all()


def test_load_errors_carry_the_module_code_and_the_checks_error(tmp_path):
    broken = SOURCE / "examples" / "cube-broken.plom"
    with pytest.raises(plom.LoadError) as e:
        plom.read(broken)
    error = check_json(broken)["diagnostics"][0]
    assert isinstance(e.value, ValueError)
    assert (e.value.code, e.value.line, e.value.column) == (21, error["line"], error["column"])
    assert str(e.value) == error["message"]
    assert e.value.diagnostic.as_json() == error

    with pytest.raises(FileNotFoundError):
        plom.read(tmp_path / "missing.plom")
    with pytest.raises(IsADirectoryError):
        plom.read(tmp_path)
    locked = tmp_path / "locked.plom"
    shutil.copy(SOURCE / "examples" / "square.plom", locked)
    locked.chmod(0)
    if os.access(locked, os.R_OK):
        pytest.skip("this user reads a file of mode 0 (root)")
    with pytest.raises(PermissionError):
        plom.read(locked)


def test_ctrl_c_stays_the_interpreters(tmp_path):
    # After a write and a fix, SIGINT still raises KeyboardInterrupt in
    # Python rather than ending the process.
    import subprocess
    import sys
    script = """
import os, signal, sys, time, plom
plom.write(sys.argv[1] + "/s.plom", [[0, 0, 0]], check=True)
plom.fix(sys.argv[1] + "/s.plom", sys.argv[1] + "/t.plom")
try:
    os.kill(os.getpid(), signal.SIGINT)
    time.sleep(5)
except KeyboardInterrupt:
    print("interrupted")
"""
    out = subprocess.run([sys.executable, "-c", script, str(tmp_path)], capture_output=True, text=True, timeout=60)
    assert (out.returncode, out.stdout) == (0, "interrupted\n"), out.stderr


def test_writes_on_threads_each_give_their_file_and_leave_no_temporary(tmp_path):
    rng = np.random.default_rng(9)
    meshes = [rng.normal(size=(3000, 3)) for _ in range(6)]
    alone = tmp_path / "alone"
    alone.mkdir()
    for i, v in enumerate(meshes):
        plom.write(alone / f"{i}.plom", v, check=i % 2 == 0)
    together = tmp_path / "together"
    together.mkdir()
    errors = []

    def write(i):
        try:
            plom.write(together / f"{i}.plom", meshes[i], check=i % 2 == 0)
            plom.write(together / "same.plom", meshes[i])
        except Exception as e:  # noqa: BLE001 (told below)
            errors.append(e)

    threads = [threading.Thread(target=write, args=(i,)) for i in range(len(meshes))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert sorted(os.listdir(together)) == sorted([f"{i}.plom" for i in range(len(meshes))] + ["same.plom"])
    for i in range(len(meshes)):
        assert (together / f"{i}.plom").read_bytes() == (alone / f"{i}.plom").read_bytes()
    assert (together / "same.plom").read_bytes() in [(alone / f"{i}.plom").read_bytes() for i in range(len(meshes))]


@pytest.mark.parametrize("call", [plom.read, plom.check], ids=["read", "check"])
def test_reading_lets_other_threads_run(tmp_path, call):
    # The call waits in the system for a writer of the FIFO, which only this
    # thread opens: were the GIL held meanwhile, neither would go on.
    fifo = tmp_path / "pipe.plom"
    os.mkfifo(fifo)
    result = []
    reader = threading.Thread(target=lambda: result.append(call(fifo)), daemon=True)
    reader.start()
    with open(fifo, "wb") as f:
        f.write((SOURCE / "examples" / "square.plom").read_bytes())
    reader.join(60)
    assert not reader.is_alive() and len(result) == 1
    if call is plom.read:
        assert result[0].triangles.tolist() == [[0, 1, 2], [0, 2, 3]]
    else:
        assert result[0].loads and list(result[0]) == []
