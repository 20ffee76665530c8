"""Damaged files through the package: whatever the bytes, plom.read gives a
Mesh or raises LoadError (never anything else, never a crash), plom.read
and plom.check agree on the verdict, and a file that loads reads as plom
check loaded it."""
import numpy as np
import pytest

import plom
from conftest import EXAMPLES, check_json

ROUNDS = 400  # per seed; each damage is one to four edits


def damaged(rng, data):
    data = bytearray(data)
    for _ in range(int(rng.integers(1, 5))):
        at = int(rng.integers(0, len(data) + 1))
        kind = rng.integers(0, 5)
        if kind == 0 and data:
            data[min(at, len(data) - 1)] = int(rng.integers(0, 256))
        elif kind == 1:
            data[at:at] = bytes([int(rng.choice([13, 10, 26, 0, 32, 45, 46, 48, 49, 57, 101, 91, 93]))])
        elif kind == 2:
            del data[at:at + int(rng.integers(1, 9))]
        elif kind == 3:
            data = data[:at]
        else:
            data[at:at] = rng.choice([b"dim=", b"len=", b"col=", b"[strips]\r\n", b"1e999", b"-0", b"$7FFFFFFF",
                                      b"\r\n", b"[vertices]\r\n", b"99999"])
    return bytes(data)


@pytest.mark.parametrize("seed", range(3))
def test_any_bytes_read_and_check_agree(tmp_path, seed):
    rng = np.random.default_rng(seed)
    sources = [p.read_bytes() for p in EXAMPLES]
    path = tmp_path / "damaged.plom"
    for round in range(ROUNDS):
        path.write_bytes(damaged(rng, sources[round % len(sources)]))
        report = plom.check(path)
        try:
            mesh = plom.read(path)
        except plom.LoadError as e:
            assert not report.loads and e.code == report.result
            assert e.diagnostic == [d for d in report if d.severity == "error"][0]
            continue
        assert report.loads
        assert len(mesh.vertices) == mesh.vertex_count == report.counts["vertices"]
        assert len(mesh.strips) == len(mesh.strip_colours) == len(mesh.strip_colour_given)
        assert len(mesh.triangles) == report.counts["triangles"]
        assert mesh.dim in (1, 2, 3, None)
        if round % 20 == 0:
            # Against the program itself, now and then: it takes a process.
            expected = check_json(path)
            assert [d.as_json() for d in report] == expected["diagnostics"]
