#!/usr/bin/env python3
"""Damages small meshes in many ways and converts every copy with plom,
then prints how each run ended: the converter must end every one with exit
0, 1 or 2, within its ceilings.

  scripts/damage-sweep.py PLOM [--count N] [--jobs N] [--keep DIR] [--bunny FILE]

The damaged files are written to a temporary folder (or DIR, kept); a few of
the runs that end otherwise (a signal, the outer time limit) or leave a file
behind are listed by name, and the exit status is 1 when there are any. Outer
limits guard the machine: 60 s and 8 GiB of address space per run.
"""
import argparse
import base64
import os
import random
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

OUTER_SECONDS = 60
OUTER_BYTES = 8 << 30


def seeds(bunny):
    cube_v = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
    cube_f = [(0, 2, 1), (0, 3, 2), (4, 5, 6), (4, 6, 7), (0, 1, 5), (0, 5, 4),
              (2, 3, 7), (2, 7, 6), (1, 2, 6), (1, 6, 5), (3, 0, 4), (3, 4, 7)]
    out = {}
    out["cube.obj"] = ("".join("v %g %g %g\n" % v for v in cube_v) +
                       "vn 0 0 1\nvt 0 0\n" +
                       "".join("f %d/1/1 %d/1/1 %d/1/1\n" % (a + 1, b + 1, c + 1) for a, b, c in cube_f)).encode()
    head = ("ply\nformat %s 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
            "element face 12\nproperty list uchar int vertex_indices\nend_header\n")
    out["cube.ply"] = ((head % "ascii") + "".join("%g %g %g\n" % v for v in cube_v) +
                       "".join("3 %d %d %d\n" % f for f in cube_f)).encode()
    body = b"".join(struct.pack("<3f", *v) for v in cube_v) + b"".join(struct.pack("<B3i", 3, *f) for f in cube_f)
    out["cube-binary.ply"] = (head % "binary_little_endian").encode() + body
    out["cube.off"] = ("OFF\n8 12 0\n" + "".join("%g %g %g\n" % v for v in cube_v) +
                       "".join("3 %d %d %d\n" % f for f in cube_f)).encode()
    stl = "solid cube\n"
    for f in cube_f:
        stl += "facet normal 0 0 0\nouter loop\n" + "".join("vertex %g %g %g\n" % cube_v[i] for i in f) + \
               "endloop\nendfacet\n"
    out["cube.stl"] = (stl + "endsolid cube\n").encode()
    positions = b"".join(struct.pack("<3f", *v) for v in cube_v)
    indices = b"".join(struct.pack("<3H", *f) for f in cube_f)
    buf = positions + indices
    gltf = ('{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],'
            '"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],'
            '"buffers":[{"byteLength":%d,"uri":"data:application/octet-stream;base64,%s"}],'
            '"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":96},'
            '{"buffer":0,"byteOffset":96,"byteLength":72}],'
            '"accessors":[{"bufferView":0,"componentType":5126,"count":8,"type":"VEC3",'
            '"min":[0,0,0],"max":[1,1,1]},{"bufferView":1,"componentType":5123,"count":36,"type":"SCALAR"}]}'
            % (len(buf), base64.b64encode(buf).decode()))
    out["cube.gltf"] = gltf.encode()
    # The same as GLB, its buffer in the binary chunk; placed by a node tree,
    # its positions normalized shorts made whole by a scale.
    json = ('{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],'
            '"nodes":[{"translation":[1,2,3],"children":[1]},{"mesh":0,"scale":[2,2,2]}],'
            '"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],'
            '"buffers":[{"byteLength":%d}],'
            '"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":64,"byteStride":8},'
            '{"buffer":0,"byteOffset":64,"byteLength":72}],'
            '"accessors":[{"bufferView":0,"componentType":5122,"normalized":true,"count":8,"type":"VEC3"},'
            '{"bufferView":1,"componentType":5123,"count":36,"type":"SCALAR"}]}' % (64 + 72)).encode()
    json += b" " * (-len(json) % 4)
    shorts = b"".join(struct.pack("<3hxx", *(32767 * c for c in v)) for v in cube_v)
    binary = shorts + indices
    binary += b"\0" * (-len(binary) % 4)
    out["cube.glb"] = (b"glTF" + struct.pack("<II", 2, 12 + 8 + len(json) + 8 + len(binary)) +
                       struct.pack("<I", len(json)) + b"JSON" + json + struct.pack("<I", len(binary)) + b"BIN\0" + binary)
    if bunny and os.path.exists(bunny):
        # The first thousand triangles of the scan and the vertices they use.
        lines = open(bunny, "rb").read().split(b"\n")
        end = lines.index(b"end_header")
        nv = 1839
        verts = lines[end + 1:end + 1 + nv]
        faces = lines[end + 1 + nv:end + 1 + nv + 1000]
        out["bunny-part.ply"] = (b"ply\nformat ascii 1.0\nelement vertex %d\nproperty float x\nproperty float y\n"
                                 b"property float z\nelement face %d\nproperty list uchar int vertex_indices\n"
                                 b"end_header\n" % (nv, len(faces))) + b"\n".join(verts + faces) + b"\n"
    return out


NUMBERS = [b"0", b"-1", b"4", b"99999", b"2147483647", b"-2147483648", b"4294967295", b"1e39", b"nan", b"inf",
           b"-inf", b"1000000000", b"65535", b"3.5", b"", b"18446744073709551615"]


def damage(data, rng):
    how = rng.randrange(7)
    n = len(data)
    if how == 0 and n > 1:  # cut short
        return data[:rng.randrange(1, n)], "cut"
    if how == 1:  # bytes flipped
        b = bytearray(data)
        for _ in range(rng.randint(1, 8)):
            b[rng.randrange(n)] = rng.randrange(256)
        return bytes(b), "flip"
    if how == 2:  # a number replaced
        starts = [i for i in range(n) if data[i:i + 1].isdigit() and (i == 0 or not data[i - 1:i].isdigit())]
        if starts:
            i = rng.choice(starts)
            j = i
            while j < n and data[j:j + 1].isdigit():
                j += 1
            return data[:i] + rng.choice(NUMBERS) + data[j:], "number"
    if how == 3:  # a range repeated
        i = rng.randrange(n)
        j = min(n, i + rng.randint(1, 200))
        return data[:j] + data[i:j] * rng.randint(1, 50) + data[j:], "repeat"
    if how == 4:  # a range removed
        i = rng.randrange(n)
        return data[:i] + data[min(n, i + rng.randint(1, 200)):], "remove"
    if how == 5:  # random bytes put in
        i = rng.randrange(n + 1)
        return data[:i] + bytes(rng.randrange(256) for _ in range(rng.randint(1, 32))) + data[i:], "insert"
    # binary words set to extremes
    b = bytearray(data)
    if n >= 4:
        i = rng.randrange(n - 3)
        b[i:i + 4] = rng.choice([b"\xff\xff\xff\xff", b"\x00\x00\x00\x80", b"\xff\xff\xff\x7f", b"\x00\x00\xc0\x7f"])
    return bytes(b), "word"


def limit():
    resource.setrlimit(resource.RLIMIT_AS, (OUTER_BYTES, OUTER_BYTES))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run(plom, path, extra):
    out = path + ".out.plom"
    start = time.monotonic()
    try:
        p = subprocess.run([plom, "convert", path, out] + extra, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=OUTER_SECONDS, preexec_fn=limit)
        code = p.returncode
        err = p.stderr
    except subprocess.TimeoutExpired:
        code, err = "hang", b""
    seconds = time.monotonic() - start
    if os.path.exists(out):
        os.remove(out)
    if code in (0, 1, 2):
        kind = "exit %d" % code
        for what in (b"the importer crashed (signal 11)", b"the importer crashed (signal 6)",
                     b"the importer crashed", b"the importer did not finish", b"the importer needed more than"):
            if code == 2 and what in err:
                kind = "exit 2, " + what.decode()[4:]
                break
    elif code == "hang":
        kind = "hang (%d s)" % OUTER_SECONDS
    elif code < 0:
        kind = "signal %d" % -code
    else:
        kind = "exit %d" % code
    leftovers = [f for f in os.listdir(os.path.dirname(path)) if f.startswith(".")]
    return path, kind, seconds, leftovers


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("plom")
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep")
    ap.add_argument("--bunny", default=os.path.expanduser("~/.cache/plom-meshes/bunny.ply"))
    ap.add_argument("extra", nargs="*", help="options for plom convert (after --)")
    a = ap.parse_args()
    folder = a.keep or tempfile.mkdtemp(prefix="plom-sweep-")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(19)
    base = seeds(a.bunny)
    names = sorted(base)
    files = []
    for k in range(a.count):
        name = names[k % len(names)]
        data, how = damage(base[name], rng)
        if rng.random() < 0.3:
            data, how2 = damage(data, rng)
            how += "+" + how2
        stem, ext = os.path.splitext(name)
        sub = os.path.join(folder, "%05d" % k)
        os.makedirs(sub, exist_ok=True)
        path = os.path.join(sub, "%s-%s%s" % (stem, how, ext))
        with open(path, "wb") as f:
            f.write(data)
        files.append(path)
    table = {}
    slowest = 0.0
    odd = []
    with ThreadPoolExecutor(a.jobs) as pool:
        for path, kind, seconds, leftovers in pool.map(lambda p: run(a.plom, p, a.extra), files):
            table[kind] = table.get(kind, 0) + 1
            slowest = max(slowest, seconds)
            if not kind.startswith("exit 0") and not kind.startswith("exit 1") and not kind.startswith("exit 2"):
                odd.append((kind, path))
            if leftovers:
                odd.append(("left behind " + " ".join(leftovers), path))
    print("%d damaged files from %d seeds (%s)" % (len(files), len(names), ", ".join(names)))
    print("%-40s %6s" % ("ending", "files"))
    for kind in sorted(table):
        print("%-40s %6d" % (kind, table[kind]))
    print("slowest run: %.1f s" % slowest)
    shown = {}
    for kind, path in odd:  # a few of each kind
        shown[kind] = shown.get(kind, 0) + 1
        if shown[kind] <= 5:
            print("%s: %s" % (kind, path))
    if not a.keep:
        shutil.rmtree(folder)
    return 0 if not odd else 1


if __name__ == "__main__":
    sys.exit(main())
