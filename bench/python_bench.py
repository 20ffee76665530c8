"""The Python package's benchmark on the Stanford dragon: plom.read against
meshio.read of the same mesh as OBJ and against the module's own load of the
same PLOM (in a program of its own, timed in process), two reads on two
threads against one, and plom.write against the pure-Python writer of
docs/plom-format.md. Rounds take turns; the best of each is printed.

    scripts/fetch-meshes.sh dragon
    PYTHONPATH=build/native/python /usr/bin/python3 bench/python_bench.py [--rounds N] [BUILD_DIR]

The meshes are made into a folder beside the mesh cache, out of the tree.
"""
import argparse
import os
import re
import subprocess
import sys
import threading
import time
from pathlib import Path

import numpy as np

import meshio
import plom
import plom.meshio  # noqa: F401  (nothing of it is timed)

ROOT = Path(__file__).resolve().parent.parent


def cache():
    return Path(os.environ.get("PLOM_MESH_CACHE") or
                Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "plom-meshes")


def documented_writer():
    """write_plom of the format page, as the page shows it."""
    page = (ROOT / "docs" / "plom-format.md").read_text()
    code = re.search(r"```python\n(.*?)```", page, re.S).group(1)
    code = code[: code.index("write_plom(\"tetrahedron.plom\"")]
    space = {}
    exec(code, space)
    return space["write_plom"]


def timed(f):
    start = time.perf_counter()
    f()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "native"))
    args = parser.parse_args()
    build = Path(args.build)
    ply = cache() / "dragon.ply"
    if not ply.is_file():
        sys.exit(f"no {ply}: scripts/fetch-meshes.sh dragon fetches it")
    work = cache() / "python-bench"
    work.mkdir(exist_ok=True)
    plom_program = build / "tools" / "plom" / "plom"
    dragon, obj = work / "dragon.plom", work / "dragon.obj"
    for made, source in ((dragon, ply), (obj, dragon)):
        if not made.is_file() or made.stat().st_mtime < source.stat().st_mtime:
            subprocess.run([plom_program, "convert", source, made], check=True, capture_output=True)
    timer = build / "bench" / "load_timer"

    mesh = plom.read(dragon)
    vertices, triangles = mesh.vertices.copy(), mesh.triangles.copy()
    print(f"the dragon: {len(vertices):,} vertices, {len(triangles):,} triangles; "
          f"{dragon.stat().st_size / 1e6:.1f} MB as PLOM, {obj.stat().st_size / 1e6:.1f} MB as OBJ")
    print(f"python {sys.version.split()[0]} ({sys.executable}), numpy {np.__version__}, meshio {meshio.__version__}; "
          f"best of {args.rounds} rounds, in turn")

    def two_reads():
        threads = [threading.Thread(target=plom.read, args=(dragon,)) for _ in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    best = {}

    def note(name, seconds):
        best[name] = min(best.get(name, float("inf")), seconds)

    for _ in range(args.rounds):
        note("plom.read", timed(lambda: plom.read(dragon)))
        out = subprocess.run([timer, dragon, "1"], check=True, capture_output=True, text=True).stdout
        note("native load", float(out.split()[0]))
        note("meshio.read (OBJ)", timed(lambda: meshio.read(obj)))
        note("plom.read x2, two threads", timed(two_reads))
        note("plom.write", timed(lambda: plom.write(work / "written.plom", vertices, triangles)))
    # The pure-Python writer given the same arrays, and given lists of
    # tuples as the page's example passes them (making them is not timed).
    # It is slow: fewer rounds.
    write_plom = documented_writer()
    vertex_list = [tuple(v) for v in vertices.tolist()]
    triangle_list = [tuple(t) for t in triangles.tolist()]
    for _ in range(max(1, args.rounds // 2)):
        note("pure-Python writer", timed(lambda: write_plom(work / "python.plom", "dragon", vertices, triangles)))
        note("pure-Python writer, lists", timed(lambda: write_plom(work / "python.plom", "dragon", vertex_list,
                                                                   triangle_list)))
        note("plom.write", timed(lambda: plom.write(work / "written.plom", vertices, triangles)))

    rows = [("plom.read", "plom.read", None), ("native load", "the module's load of the same PLOM", None),
            ("meshio.read (OBJ)", "meshio.read of the same mesh as OBJ", None),
            ("plom.read x2, two threads", "two plom.read on two threads", None),
            ("plom.write", "plom.write (vertices and triangles)", None),
            ("pure-Python writer", "the format page's writer, given the arrays", None),
            ("pure-Python writer, lists", "the same, given lists of tuples", None)]
    for key, text, _ in rows:
        print(f"  {text:<44} {best[key]:8.3f} s")
    print(f"  plom.read / meshio.read          {best['plom.read'] / best['meshio.read (OBJ)']:.3f}  (goal at most 0.1)")
    print(f"  plom.read / native load          {best['plom.read'] / best['native load']:.3f}  (goal at most 1.3)")
    print(f"  two reads on two threads / one   {best['plom.read x2, two threads'] / best['plom.read']:.3f}"
          "  (goal about 1.5 at most)")
    print(f"  plom.write / pure-Python writer  {best['plom.write'] / best['pure-Python writer']:.3f}"
          f" given the arrays, {best['plom.write'] / best['pure-Python writer, lists']:.3f} given lists"
          "  (goal at most 0.05)")


if __name__ == "__main__":
    main()
