#!/usr/bin/env python3
"""Draws the bug alert's beetle and writes it as an 84 x 80 bitmap in 256
colours (beetle.bmp, next to this script; ui/res/bug.rc puts it in the
resources). A cartoon seen from above and a little turned: blue head, body,
legs and antennae, red wing cases with a large black spot each, a small
yellow eye, on a light grey (191, 191, 191) background that the form draws
transparent. Run it again after changing the drawing and commit both."""
import math
import os
import struct

W, H = 84, 80
BACKGROUND, OUTLINE, BLUE, LIGHT_BLUE, RED, DARK_RED, BLACK, YELLOW, WHITE = range(9)
PALETTE = [
    (191, 191, 191),  # background, drawn transparent
    (0, 0, 48),       # outline
    (32, 64, 200),    # body, legs, antennae
    (96, 140, 255),   # shine on the body
    (220, 24, 24),    # wing cases
    (150, 0, 0),      # seam between the wing cases
    (0, 0, 0),        # spots
    (255, 230, 0),    # eye
    (255, 255, 255),  # glint
]
TURN = math.radians(-18)  # the beetle is turned a little to the right
CX, CY = 42, 42           # centre of the drawing


def to_beetle(x, y):
    """Screen pixel -> beetle coordinates (x across, y from head to tail)."""
    dx, dy = x + 0.5 - CX, y + 0.5 - CY
    c, s = math.cos(TURN), math.sin(TURN)
    return dx * c + dy * s, -dx * s + dy * c


def in_ellipse(u, v, cu, cv, ru, rv):
    return ((u - cu) / ru) ** 2 + ((v - cv) / rv) ** 2 <= 1.0


def near_segment(u, v, a, b, width):
    (au, av), (bu, bv) = a, b
    du, dv = bu - au, bv - av
    t = max(0.0, min(1.0, ((u - au) * du + (v - av) * dv) / (du * du + dv * dv)))
    return math.hypot(u - (au + t * du), v - (av + t * dv)) <= width


# Legs and antennae as polylines in beetle coordinates (left side; mirrored).
LEGS = [
    [(-10, -6), (-20, -12), (-25, -22)],
    [(-12, 2), (-24, 2), (-31, -4)],
    [(-11, 10), (-22, 18), (-26, 29)],
]
ANTENNA = [(-3, -24), (-8, -31), (-15, -34)]


def on_polyline(u, v, points, width):
    return any(near_segment(u, v, points[i], points[i + 1], width) for i in range(len(points) - 1))


def region(x, y):
    """The colour of one pixel before outlining."""
    u, v = to_beetle(x, y)
    mu = abs(u)  # the beetle is symmetric across its length
    # Eye on the right side of the head, which faces us a little.
    if in_ellipse(u, v, 4.5, -21, 1.6, 1.6):
        return WHITE
    if in_ellipse(u, v, 4.0, -20.5, 3.2, 2.8):
        return YELLOW
    # Wing cases over the hind body, parted by a seam.
    if in_ellipse(u, v, 0, 9, 15, 19) and v > -8:
        if mu < 0.8:
            return DARK_RED
        if in_ellipse(mu, v, 7.5, 9, 5.2, 6.5):
            return BLACK
        return RED
    # Thorax and head.
    if in_ellipse(u, v, 0, -10, 10, 6):
        return LIGHT_BLUE if in_ellipse(u, v, -4, -12, 3, 1.5) else BLUE
    if in_ellipse(u, v, 0, -20, 7, 5.5):
        return BLUE
    # Legs, antennae and their knobs.
    for leg in LEGS:
        if on_polyline(mu, v, [(-p[0], p[1]) for p in leg], 1.3):
            return BLUE
    if on_polyline(mu, v, [(-p[0], p[1]) for p in ANTENNA], 1.0):
        return BLUE
    if in_ellipse(mu, v, 15, -34, 2.2, 2.2):
        return BLUE
    return BACKGROUND


def draw():
    pixels = [[region(x, y) for x in range(W)] for y in range(H)]
    out = [row[:] for row in pixels]
    # A cartoon outline: every beetle pixel next to the background, and the
    # line between blue and red parts.
    for y in range(H):
        for x in range(W):
            p = pixels[y][x]
            if p == BACKGROUND:
                continue
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                q = pixels[ny][nx] if 0 <= nx < W and 0 <= ny < H else BACKGROUND
                if q == BACKGROUND or (p in (RED, DARK_RED, BLACK) and q in (BLUE, LIGHT_BLUE)):
                    out[y][x] = OUTLINE
                    break
    assert out[H - 1][0] == BACKGROUND, "the bottom left pixel gives the transparent colour"
    return out


def write_bmp(path, pixels):
    palette = PALETTE + [(0, 0, 0)] * (256 - len(PALETTE))
    row_size = (W + 3) // 4 * 4
    data = b"".join(bytes(pixels[y]) + b"\0" * (row_size - W) for y in reversed(range(H)))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + data)


if __name__ == "__main__":
    write_bmp(os.path.join(os.path.dirname(os.path.abspath(__file__)), "beetle.bmp"), draw())
