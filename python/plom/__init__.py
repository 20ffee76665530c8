"""Read, write and check PLOM triangle-mesh files exactly as the module does.

    mesh = plom.read("part.plom")              # numpy arrays, the very doubles the module stores
    plom.write("out.plom", vertices, triangles)  # the bytes plom convert writes
    for d in plom.check("part.plom"):          # what plom check --json says
        print(d.line, d.column, d.message)
    plom.fix("broken.plom", "mended.plom")     # what plom fix repairs

Reading loads with the module's own loader code, writing goes through the
converter's writer (the shortest digits the module reads back as the same
bits) into a temporary file renamed over the target only once it loads, and
checking is plom check's. The GIL is released while a file is read, written
or checked. ``import plom.meshio`` registers the format with meshio.
"""

import copy
import dataclasses
import errno as _errno
import json
import os
import re

import numpy as np

from . import _native

__version__ = _native.version

__all__ = ["read", "write", "check", "fix", "Mesh", "Diagnostic", "Note", "FixIt", "Report", "FixResult", "Repair",
           "LoadError", "__version__"]

# Bytes that would end or cut a header line: the loader could not read them back.
_HEADER_BREAKS = {13: "a CR", 10: "an LF", 26: "a byte 26 (Ctrl-Z)", 0: "a NUL byte"}
_MAX_COUNT = 2**31 - 1


class LoadError(ValueError):
    """A file the module does not load (it would show a message box).

    ``code`` is the module's result code, ``line`` and ``column`` where the
    load broke (1-based, counted as the module reads lines), ``diagnostic``
    the check's error as a Diagnostic, ``path`` the file; the message is
    the check's first error.
    """

    def __init__(self, message, *, code, line, column, path, diagnostic):
        """The check's error of the file at path, with the module's code."""
        super().__init__(message)
        self.code = code
        self.line = line
        self.column = column
        self.path = path
        self.diagnostic = diagnostic


@dataclasses.dataclass(frozen=True)
class Note:
    """A note of a diagnostic: its text and where it points."""

    message: str
    line: int | None
    column: int | None
    offset: int | None


@dataclasses.dataclass(frozen=True)
class FixIt:
    """One edit of a mechanical repair: ``length`` bytes of the file as read,
    from ``offset``, become ``replacement``."""

    offset: int
    length: int
    replacement: bytes


@dataclasses.dataclass(frozen=True)
class Diagnostic:
    """One diagnostic of plom check, with the fields of ``plom check --json``.

    ``line``, ``column`` and ``offset`` are None for the file as a whole;
    ``element`` is a dict (``section``, ``number``, ``field``) or None;
    ``code``, ``module_message``, ``expected`` and ``found`` are the parts of
    a failed load's message (None for a warning); ``fix_its`` holds the edits
    of the repair ``plom fix`` makes of it (empty: none). Texts hold the
    file's bytes as ``bytes.decode("utf-8", "surrogateescape")`` gives them.
    ``as_json()`` gives the object of the report itself.
    """

    kind: str
    severity: str
    message: str
    line: int | None
    column: int | None
    offset: int | None
    element: dict | None
    notes: tuple
    fix_its: tuple
    code: int | None = None
    module_message: str | None = None
    expected: str | None = None
    found: str | None = None
    _json: dict = dataclasses.field(default=None, repr=False, compare=False)

    @classmethod
    def _from_json(cls, d):
        """The Diagnostic of one object of the report."""
        return cls(kind=d["kind"], severity=d["severity"], message=d["message"], line=d["line"], column=d["column"],
                   offset=d["offset"], element=d["element"],
                   notes=tuple(Note(n["message"], n["line"], n["column"], n["offset"]) for n in d["notes"]),
                   fix_its=tuple(FixIt(f["offset"], f["length"], f["replacement"].encode("utf-8", "surrogateescape"))
                                 for f in d.get("fix_its", [])),
                   code=d.get("code"), module_message=d.get("module_message"), expected=d.get("expected"),
                   found=d.get("found"), _json=d)

    @property
    def fix_it(self):
        """Whether a mechanical repair exists (the report's ``fix_it``)."""
        return bool(self._json["fix_it"]) if self._json else bool(self.fix_its)

    def as_json(self):
        """The diagnostic as the object ``plom check --json`` prints for it."""
        return copy.deepcopy(self._json)


class Report(list):
    """The diagnostics of one file in file order (a list of Diagnostic), and
    what ``plom check --json`` says of the file beside them: ``result`` (the
    module's code), ``loads``, ``counts`` (as the header declared them),
    ``warnings`` (how many in all) and ``more`` (per kind, how many were
    counted beyond those kept)."""

    def __init__(self, diagnostics, *, result, loads, counts, warnings, more):
        """The diagnostics and the file's figures of plom check --json."""
        super().__init__(diagnostics)
        self.result = result
        self.loads = loads
        self.counts = counts
        self.warnings = warnings
        self.more = more


def _report(text):
    """A Report of the native check's object of plom check --json."""
    obj = json.loads(text)
    return Report([Diagnostic._from_json(d) for d in obj["diagnostics"]], result=obj["result"], loads=obj["loads"],
                  counts=obj["counts"], warnings=obj["warnings"], more=obj["more"])


def _path_bytes(path):
    """A path as the bytes the system takes; a file named "-" as ./-, since
    the check reads standard input for "-"."""
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError(f"path: a str, bytes or os.PathLike, not {type(path).__name__}")
    name = os.fsencode(path)
    return b"./-" if name == b"-" else name


def _raise_unopened(path, report):
    """A file the loader could not open or read: the system's own error for
    it (a folder opens on this system, and fails at its first read)."""
    if report and report[0].kind in ("cannot-open", "cannot-read"):
        with open(path, "rb"):
            pass  # raises FileNotFoundError, PermissionError, IsADirectoryError ...


def _text(field):
    """A header text's bytes as str, each byte given back on writing."""
    return None if field is None else field.decode("utf-8", "surrogateescape")


def _strip_colour_draws(count, seed=0):
    """The colours the module draws for strips without a col= line, from seed."""
    colours = np.empty((count, 3), dtype=np.float32)
    for s in range(count):
        for k in range(3):
            seed = (seed * 134775813 + 1) & 0xFFFFFFFF
            colours[s, k] = np.float32(seed / 2**32 / 3 + 0.5)
    return colours


class Mesh:
    """A triangle mesh as a PLOM file holds it.

    Attributes:
        vertices: float64 array (N, 3), the doubles the module stores
            (coordinates a smaller ``dim`` leaves out are 0).
        normals: float64 array (N, 3), or None.
        triangles: int32 array (M, 3) of vertex indices as the file counts
            them (from ``index_base``).
        strips: list of int32 arrays, each a strip's indices.
        strip_colours: float32 array (S, 3): the colour each strip is drawn in.
        strip_colour_given: bool array (S,): whether the file gave it (a
            ``col=`` line) or the module drew it.
        name, description: str or None (absent); the header's bytes decoded
            with ``"surrogateescape"``, so that writing gives them back.
        dim: the dimension the vertex section declared (1, 2 or 3; None
            for a file without one, whose vertices stay 0).
        index_base: 0 or 1, what the indices count from (read: the base the
            file appears to use, by the rule of plom check).
        vertex_count: the header's vertex count.
    """

    def __init__(self, vertices, triangles=None, *, normals=None, strips=None, strip_colours=None, name=None,
                 description=None, dim=3, index_base=0):
        """A mesh of the given arrays, indices counted from ``index_base``.

        ``strip_colours``: None (the module draws every strip's colour) or
        (S, 3) with a row of NaN where it draws one.
        """
        self.vertices = _real_rows("vertices", vertices)
        self.normals = None if normals is None else _real_rows("normals", normals, rows=len(self.vertices))
        self.triangles = _index_rows("triangles", triangles, 3, len(self.vertices), index_base).astype(np.int32)
        self.strips = [_index_rows(f"strips[{s}]", strip, None, len(self.vertices), index_base).astype(np.int32)
                       for s, strip in enumerate(strips or [])]
        self.strip_colours, self.strip_colour_given = _colours(strip_colours, len(self.strips))
        self.name = name
        self.description = description
        self.dim = dim
        self.index_base = index_base
        self.vertex_count = len(self.vertices)

    @classmethod
    def _from_native(cls, d):
        """The Mesh of the native read's dict (its arrays shown in place)."""
        mesh = cls.__new__(cls)
        mesh.vertices = d["vertices"]
        mesh.normals = d["normals"]
        mesh.triangles = d["triangles"]
        mesh.strips = d["strips"]
        mesh.strip_colours = d["strip_colours"]
        mesh.strip_colour_given = ~d["colour_drawn"]
        mesh.name = _text(d["name"])
        mesh.description = _text(d["description"])
        mesh.dim = d["dim"] or None
        mesh.index_base = d["index_base"]
        mesh.vertex_count = d["vertex_count"]
        return mesh

    def __repr__(self):
        """What the mesh holds, in one line."""
        return (f"plom.Mesh(name={self.name!r}, vertices={len(self.vertices)}, triangles={len(self.triangles)}, "
                f"strips={len(self.strips)}, normals={'yes' if self.normals is not None else 'no'}, "
                f"index_base={self.index_base})")

    def render(self, path=None, *, width=800, height=600, view="iso", index_base="auto"):
        """Draws the mesh as the host stand-in's renderer does (``vexohost
        render``): ``view`` one of "iso", "top", "front", "side";
        ``index_base`` 0, 1 or "auto". Writes a PNG file to ``path`` and
        returns None; without a path returns the PNG's bytes."""
        vertices = np.ascontiguousarray(self.vertices, dtype=np.float64)
        if vertices.ndim != 2 or vertices.shape[1] != 3:
            raise ValueError(f"vertices: shape (N, 3), not {vertices.shape}")
        normals = None if self.normals is None else np.ascontiguousarray(self.normals, dtype=np.float64)
        if normals is not None and (normals.ndim != 2 or normals.shape[1] != 3):
            raise ValueError(f"normals: shape (N, 3), not {normals.shape}")
        triangles = np.ascontiguousarray(self.triangles, dtype=np.int32).reshape(-1, 3)
        strips = [np.ascontiguousarray(s, dtype=np.int32).reshape(-1) for s in self.strips]
        colours = np.ascontiguousarray(self.strip_colours, dtype=np.float32).reshape(-1, 3)
        if len(colours) != len(strips):
            raise ValueError(f"strip_colours: {len(colours)} rows for {len(strips)} strips")
        png = _native.render(vertices, normals, triangles, strips, colours, int(self.vertex_count), int(width),
                             int(height), str(view), str(index_base))
        if path is None:
            return png
        with open(path, "wb") as f:
            f.write(png)
        return None

    def _repr_png_(self):
        """The mesh drawn at 640 x 480 from the iso view, for notebooks."""
        return self.render(width=640, height=480)


def read(path):
    """Loads a PLOM file with the module's loader and returns a Mesh.

    ``path``: a str, bytes or os.PathLike. The arrays hold exactly what the
    module stores. A file that does not load raises LoadError (a ValueError)
    with the module's result code; one that cannot be opened the system's
    error (FileNotFoundError, PermissionError, ...).
    """
    d = _native.read(_path_bytes(path))
    if d["result"] != 0:
        report = _report(d["report"])
        _raise_unopened(path, report)
        error = report[0]
        raise LoadError(error.message, code=d["result"], line=error.line, column=error.column,
                        path=os.fspath(path), diagnostic=error)
    return Mesh._from_native(d)


def check(path):
    """Checks a PLOM file as ``plom check`` does and returns a Report: a
    list of Diagnostic in file order (the error of a file that does not
    load, with its notes; the warnings of one that loads), the same as
    ``plom check --json`` says of the file. A file that cannot be opened
    raises the system's error."""
    report = _report(_native.check(_path_bytes(path)))
    _raise_unopened(path, report)
    return report


def _first_bad(mask):
    """The index of the first True of mask, as a tuple of ints."""
    return tuple(int(i) for i in np.argwhere(mask)[0])


def _where(name, at):
    """name[i, j] for the messages."""
    return f"{name}[{', '.join(str(i) for i in at)}]"


def _array(name, value):
    """value as an array of real or integer numbers, or TypeError naming it."""
    try:
        a = np.asarray(value)
    except (ValueError, TypeError) as e:
        raise TypeError(f"{name}: not an array of numbers ({e})") from None
    if a.dtype.kind not in "fiu":
        raise TypeError(f"{name}: an array of real or integer numbers, not of dtype {a.dtype}")
    return a


def _real_rows(name, value, rows=None):
    """(N, 3) float64 holding exactly the finite values given, or the error
    naming the array, the row and the value."""
    a = _array(name, value)
    if a.ndim != 2 or a.shape[1] != 3:
        raise ValueError(f"{name}: an array of shape (N, 3), not {a.shape}")
    if rows is not None and a.shape[0] != rows:
        raise ValueError(f"{name}: {a.shape[0]} rows for {rows} vertices")
    if a.dtype.kind == "f":
        finite = np.isfinite(a)
        if not finite.all():
            at = _first_bad(~finite)
            raise ValueError(f"{_where(name, at)} is {a[at]}: PLOM has no text for NaN or infinity")
    b = a.astype(np.float64, copy=False)
    if a.dtype != np.float64:
        with np.errstate(all="ignore"):
            back = b.astype(a.dtype)
        exact = back == a
        if not exact.all():
            at = _first_bad(~exact)
            raise ValueError(f"{_where(name, at)} is {a[at]}, which no float64 holds exactly")
        if a.dtype.kind == "f" and not np.isfinite(b).all():
            at = _first_bad(~np.isfinite(b))
            raise ValueError(f"{_where(name, at)} is {a[at]}, beyond the range of float64")
    return np.ascontiguousarray(b)


def _index_rows(name, value, columns, vertices, base):
    """Indices counted from base, checked against the vertices, in the dtype
    given (floats as int64)."""
    empty = np.zeros((0, columns) if columns else (0,), dtype=np.int64)
    if value is None:
        return empty
    a = _array(name, value)
    if a.size == 0:
        return empty
    shape = "(M, 3)" if columns else "(L,)"
    if (columns and (a.ndim != 2 or a.shape[1] != columns)) or (not columns and a.ndim != 1):
        raise ValueError(f"{name}: an array of shape {shape}, not {a.shape}")
    if a.dtype.kind == "f":
        whole = np.isfinite(a) & (np.floor(a) == a)
        if not whole.all():
            at = _first_bad(~whole)
            raise ValueError(f"{_where(name, at)} is {a[at]}, which is no whole number")
    low, high = base, vertices - 1 + base
    # The bounds alone first: two passes and no temporary array.
    if a.min() < low or a.max() > high:
        at = _first_bad((a < low) | (a > high))
        raise ValueError(f"{_where(name, at)} is {a[at]}: outside the {vertices} vertices, counted from {base} "
                         f"({low}..{high})")
    return a.astype(np.int64) if a.dtype.kind == "f" else a


def _from_zero(a, base):
    """Checked indices counted from base as uint32 counted from 0, without a
    copy where the dtype allows."""
    if base:
        a = a - base
    a = np.ascontiguousarray(a)
    if a.dtype == np.int32:
        return a.view(np.uint32)  # none is negative
    return a.astype(np.uint32, copy=False)


def _colours(value, strips):
    """(colours, given) from None or (S, 3) with NaN rows for drawn ones."""
    draws = _strip_colour_draws(strips)
    if value is None:
        return draws, np.zeros(strips, dtype=bool)
    a = _array("strip_colours", value)
    if a.shape != (strips, 3):
        raise ValueError(f"strip_colours: an array of shape ({strips}, 3), one row per strip, not {a.shape}")
    c = a.astype(np.float32)
    if a.dtype.kind == "f":
        drawn = np.isnan(a).all(axis=1)
        c[drawn] = draws[drawn]
        bad = ~np.isfinite(a) & ~drawn[:, None]
        if bad.any():
            at = _first_bad(bad)
            raise ValueError(f"{_where('strip_colours', at)} is {a[at]}: a colour is three finite numbers, "
                             f"or a row of NaN for one the module draws")
    else:
        drawn = np.zeros(strips, dtype=bool)
    with np.errstate(all="ignore"):
        exact = (c.astype(a.dtype) == a) | drawn[:, None]
    if not exact.all():
        at = _first_bad(~exact)
        raise ValueError(f"{_where('strip_colours', at)} is {a[at]}, which no float32 holds exactly (the module "
                         f"stores colours as float32)")
    return c, ~drawn


def _header_text(name, value):
    """The bytes of a header text, refused where a byte would end or cut its line."""
    if value is None:
        return b""
    if isinstance(value, str):
        data = value.encode("utf-8", "surrogateescape")
    elif isinstance(value, bytes):
        data = value
    else:
        raise TypeError(f"{name}: a str or bytes, not {type(value).__name__}")
    for i, b in enumerate(data):
        if b in _HEADER_BREAKS:
            raise ValueError(f"{name}: {_HEADER_BREAKS[b]} at byte {i}: the header line would end or be cut there")
    return data


_CLI_HINT = re.compile(r" \((--[a-z-]+ [^)]*|[^)]*--[a-z-]+)\)")


def write(path, vertices, triangles=None, *, normals=None, strips=None, strip_colours=None, name=None,
          description=None, digits="exact", index_base=0, check=False):
    """Writes a PLOM file as ``plom convert`` writes one.

        write(path, vertices, triangles=None, *, normals=None, strips=None,
              strip_colours=None, name=None, description=None,
              digits="exact", index_base=0, check=False)
        write(path, mesh, *, digits="exact", check=False)

    ``vertices`` (N, 3) and ``normals`` (N, 3): any real or integer dtype
    whose values float64 holds exactly (float32 is widened exactly); no NaN
    or infinity. ``triangles`` (M, 3) and each of ``strips`` (a list of 1-D
    arrays): indices counted from 0, inside the vertices. ``strip_colours``:
    (S, 3), a row of NaN where the module is to draw the colour (no
    ``col=`` line); None: it draws all. ``name``, ``description``: str
    (encoded with ``"surrogateescape"``) or bytes, without CR, LF, byte 26
    or NUL. ``digits``: "exact" (the text the module reads back as the very
    double) or "float" (the fewest digits that read back as a double rounding
    to the same float32). ``index_base``: 0 or 1, what the file's indices
    count from.

    ``write(path, mesh)`` writes a Mesh as it stands: its indices count from
    its ``index_base``, which the file keeps; a mesh that plom convert wrote,
    read and written again, gives the same bytes.

    The file is written under a temporary name in the target's folder and
    renamed over ``path`` at the end. With ``check=True`` it is also checked
    as plom check checks it while it is written (as plom convert does),
    renamed only when it loads, and its Report (the warnings of the file
    written: degenerate triangles, short strips) is returned; else None is
    returned. A bad argument raises ValueError or TypeError naming the array, the row and
    the value; a target that may not be replaced (a link, a folder, a FIFO, a
    read-only file) or cannot be written raises OSError. Either way nothing
    is written.
    """
    if isinstance(vertices, Mesh):
        if triangles is not None or any(v is not None for v in (normals, strips, strip_colours, name, description)):
            raise TypeError("write(path, mesh) takes no other arrays or texts: set them on the mesh")
        mesh = vertices
        base = mesh.index_base
        colours = np.asarray(mesh.strip_colours, dtype=np.float32).reshape(-1, 3).astype(np.float64)
        colours[~np.asarray(mesh.strip_colour_given, dtype=bool)] = np.nan
        return _write(path, mesh.vertices, mesh.triangles, mesh.normals, mesh.strips, colours, mesh.name,
                      mesh.description, digits, base, base, check)
    return _write(path, vertices, triangles, normals, strips, strip_colours, name, description, digits, 0,
                  index_base, check)


def _write(path, vertices, triangles, normals, strips, strip_colours, name, description, digits, given_base,
           index_base, check):
    """write's work: the arguments validated (indices counted from
    given_base), then the native writer."""
    target = _path_bytes(path)
    if digits not in ("exact", "float"):
        raise ValueError(f"digits: \"exact\" or \"float\", not {digits!r}")
    if index_base not in (0, 1) or isinstance(index_base, bool):
        raise ValueError(f"index_base: 0 or 1, not {index_base!r}")
    v = _real_rows("vertices", vertices)
    if len(v) == 0:
        raise ValueError("vertices: none given; the module loads no file without vertices")
    if len(v) > _MAX_COUNT:
        raise ValueError(f"vertices: {len(v)} rows; a PLOM count holds at most {_MAX_COUNT}")
    n = None if normals is None else _real_rows("normals", normals, rows=len(v))
    t = _from_zero(_index_rows("triangles", triangles, 3, len(v), given_base), given_base)
    if strips is not None and not isinstance(strips, (list, tuple)):
        raise TypeError(f"strips: a list of index arrays, not {type(strips).__name__}")
    s = [_from_zero(_index_rows(f"strips[{i}]", strip, None, len(v), given_base), given_base)
         for i, strip in enumerate(strips or [])]
    colours, given = _colours(strip_colours, len(s))
    lengths = np.array([len(x) for x in s], dtype=np.uint32)
    flat = np.concatenate(s) if s else np.zeros(0, dtype=np.uint32)
    written, err, reason, report = _native.write(
        target, v, t, n, flat, lengths, colours, given,
        _header_text("name", name), _header_text("description", description), digits == "float", index_base,
        bool(check))
    if not written:
        reason = _CLI_HINT.sub("", reason)
        if err:
            raise OSError(err, reason, os.fspath(path))
        if "read-only" in reason:
            raise PermissionError(_errno.EACCES, reason, os.fspath(path))
        raise OSError(f"{os.fsdecode(path)}: {reason}")
    return None if report is None else _report(report)


@dataclasses.dataclass(frozen=True)
class Repair:
    """One line of plom fix's report: ``verdict`` "fixed" or "not fixed",
    ``what`` its words, ``kind`` the diagnostic's kind (None for the
    renumbering), ``line`` and ``column`` where it stands (None: the file)."""

    verdict: str
    what: str
    kind: str | None
    line: int | None
    column: int | None


@dataclasses.dataclass(frozen=True)
class FixResult:
    """What plom.fix did, as plom fix reports it.

    ``status``: plom fix's exit status (0 repaired or clean, without
    warnings; 1 written with warnings left; 2 not repaired or not written);
    ``fixed``: the repairs made, ``not_fixed``: those refused (each a
    Repair); ``outcome``: the report's last line (without the file's name);
    ``written``: the file written, or None; ``report``: the Report of plom
    check on the result (the file written, else the file as it is)."""

    status: int
    fixed: list
    not_fixed: list
    outcome: str
    written: object
    report: Report


_REPAIR = re.compile(r"(?::(\d+):(\d+))?: (fixed|not fixed): (.*?)(?: \[([a-z0-9-]+)\])?")


def fix(path, out=None, *, in_place=False, backup=True, force=False, index_base_from=None):
    """Repairs what plom check finds and can mend mechanically, as
    ``plom fix`` does (the same command runs), without changing the text of
    any number.

    ``out``: where the repaired file goes; ``in_place=True``: it replaces
    ``path``, the original kept as ``path + ".orig"`` unless
    ``backup=False``; neither: a dry run that writes nothing. ``force`` also
    replaces a read-only file; ``index_base_from=1`` also renumbers indices
    counted from 1 to count from 0. Nothing is renamed into place that the
    module's loader has not loaded. Returns a FixResult. A file that cannot
    be opened raises the system's error; a target that may not be replaced
    or cannot be written, OSError; nothing is written then.
    """
    if out is not None and in_place:
        raise ValueError("fix: out and in_place=True exclude each other")
    if index_base_from not in (None, 1):
        raise ValueError(f"index_base_from: 1 or None, not {index_base_from!r}")
    if not backup and not in_place:
        raise ValueError("fix: backup=False goes with in_place=True")
    source = _path_bytes(path)
    if source.startswith(b"-"):
        source = b"./" + source
    if not os.path.lexists(source) or os.path.isdir(source):
        open(source, "rb").close()  # the system's error for what is no file to repair
    args = [source]
    target = None
    if out is not None:
        target = _path_bytes(out)
        if target.startswith(b"-"):
            target = b"./" + target
        args += [b"-o", target]
    elif in_place:
        target = source
        args += [b"--in-place"] + ([] if backup else [b"--no-backup"])
    else:
        args += [b"--dry-run"]
    if force:
        args.append(b"--force")
    if index_base_from is not None:
        args += [b"--index-base-from", b"1"]
    status, printed = _native.fix(args)
    fixed, refused, outcome = [], [], ""
    shown = source.decode("utf-8", "surrogateescape")
    lines = [line[len(shown):] for line in printed.decode("utf-8", "surrogateescape").splitlines()
             if line.startswith(shown)]
    # The last line of the file's report is its outcome.
    if lines and lines[-1].startswith(": "):
        outcome = lines.pop()[2:]
    for line in lines:
        m = _REPAIR.fullmatch(line)
        if m:
            repair = Repair(m[3], m[4], m[5], int(m[1]) if m[1] else None, int(m[2]) if m[2] else None)
            (fixed if m[3] == "fixed" else refused).append(repair)
    if outcome.startswith("not written: ") and "does not load" not in outcome:
        raise OSError(_CLI_HINT.sub("", outcome))
    written = None
    if status != 2 and target is not None and ("written to" in outcome or "copied to" in outcome):
        written = out if out is not None else path
    return FixResult(status=status, fixed=fixed, not_fixed=refused, outcome=outcome, written=written,
                     report=check(target if written is not None else source))
