"""plom.fix is plom fix: the same repairs, the same bytes, the same refusals."""
import os
import shutil

import pytest

import plom
from conftest import SOURCE, listing, run_plom
from test_check import BROKEN

MENDABLE = ["lf-line-ends", "cr-cr-lf", "utf8-bom", "utf16", "misspelt-header", "header-group", "no-empty-line",
            "count-above-elements", "quad", "degenerate", "invalid-number", "bytes-beyond-ascii"]


@pytest.mark.parametrize("name", MENDABLE)
def test_the_same_repairs_and_bytes_as_the_command(tmp_path, name):
    path = tmp_path / f"{name}.plom"
    path.write_bytes(BROKEN[name])
    command = run_plom("fix", path, "-o", tmp_path / "by-command.plom")
    result = plom.fix(path, tmp_path / "by-package.plom")
    assert result.status == command.returncode
    lines = command.stdout.decode("utf-8", "surrogateescape").splitlines()
    assert [f"{path}:{r.line}:{r.column}: fixed: {r.what} [{r.kind}]" for r in result.fixed] == \
        [line for line in lines if ": fixed: " in line]
    assert lines[-1] == f"{path}: {result.outcome}".replace("by-package", "by-command")
    if command.returncode == 2:
        assert result.written is None
        assert sorted(os.listdir(tmp_path)) == [path.name]
        return
    assert (tmp_path / "by-package.plom").read_bytes() == (tmp_path / "by-command.plom").read_bytes()
    assert result.written == tmp_path / "by-package.plom"
    assert [d.as_json() for d in result.report] == [d.as_json() for d in plom.check(result.written)]
    assert result.report.loads


def test_dry_run_in_place_and_the_backup(tmp_path):
    path = tmp_path / "cube.plom"
    shutil.copy(SOURCE / "examples" / "cube-warnings.plom", path)
    original = path.read_bytes()
    before = listing(tmp_path)
    dry = plom.fix(path)
    assert [r.kind for r in dry.fixed] == ["misspelt-header"] and dry.written is None
    assert "dry run" in dry.outcome and listing(tmp_path) == before
    done = plom.fix(path, in_place=True)
    assert done.status == 1 and done.written == path  # the degenerate triangle is left, as a warning
    assert (tmp_path / "cube.plom.orig").read_bytes() == original
    assert [d.kind for d in done.report] == ["degenerate-triangle"]
    assert plom.fix(path, in_place=True).fixed == []


def test_renumbering_from_one(tmp_path):
    path = tmp_path / "one.plom"
    plom.write(path, [[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]], index_base=1)
    result = plom.fix(path, tmp_path / "zero.plom", index_base_from=1)
    assert result.status == 0 and plom.read(tmp_path / "zero.plom").triangles.tolist() == [[0, 1, 2]]


def test_refusals_write_nothing(tmp_path):
    path = tmp_path / "lf.plom"
    path.write_bytes(BROKEN["lf-line-ends"])
    os.symlink("elsewhere.plom", tmp_path / "link.plom")
    before = listing(tmp_path)
    with pytest.raises(OSError, match="symbolic link"):
        plom.fix(path, tmp_path / "link.plom")
    with pytest.raises(FileNotFoundError):
        plom.fix(tmp_path / "missing.plom", tmp_path / "out.plom")
    with pytest.raises(ValueError):
        plom.fix(path, tmp_path / "out.plom", in_place=True)
    assert listing(tmp_path) == before
