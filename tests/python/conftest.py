"""What the package's tests share: the plom program beside the package, the
checkout's examples, and running plom check --json."""
import json
import os
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(os.environ["PLOM_SOURCE_DIR"])
PROGRAM = os.environ["PLOM_PROGRAM"]
EXAMPLES = sorted((SOURCE / "examples").glob("*.plom"))


def run_plom(*args, cwd=None):
    return subprocess.run([PROGRAM, *map(str, args)], cwd=cwd, capture_output=True)


def check_json(path):
    """plom check --json's object for the one file."""
    out = run_plom("check", "--json", path)
    assert out.returncode in (0, 1, 2), out.stderr
    return json.loads(out.stdout)["files"][0]


def mesh_cache():
    return Path(os.environ.get("PLOM_MESH_CACHE") or
                Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "plom-meshes")


@pytest.fixture
def folder(tmp_path):
    """A folder whose whole content a test can compare before and after."""
    return tmp_path


def listing(folder):
    """Every name in the folder with its bytes (links as their targets)."""
    out = {}
    for p in sorted(Path(folder).iterdir()):
        if p.is_symlink():
            out[p.name] = ("link", os.readlink(p))
        elif p.is_file():
            out[p.name] = p.read_bytes()
        else:
            out[p.name] = "other"
    return out
