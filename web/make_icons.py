#!/usr/bin/python3
"""Draws the game's app icon (a latte cup with a heart of foam on a café-brown tile) at the
sizes the web app manifest lists, as PNG files. Plain Python: shapes tested per pixel, four
samples a pixel for smooth edges."""
import math
import pathlib
import struct
import sys
import zlib

BACKGROUND = (59, 36, 24)
CUP = (246, 238, 228)
COFFEE = (150, 96, 58)
FOAM = (250, 243, 232)
SAUCER = (222, 208, 192)


def inside_heart(x, y, cx, cy, size):
    # The classic implicit heart, (x²+y²-1)³ - x²y³ <= 0, scaled and flipped to screen y.
    u = (x - cx) / size
    v = -(y - cy) / size + 0.25
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def colour_at(x, y):
    """The icon's colour at (x, y) in a 1x1 square, y down."""
    # Saucer: a flat ellipse under the cup.
    if ((x - 0.5) / 0.36) ** 2 + ((y - 0.74) / 0.07) ** 2 <= 1:
        return SAUCER
    # Handle: a ring on the right of the cup.
    ring = math.hypot(x - 0.74, y - 0.52)
    if 0.06 <= ring <= 0.10 and x > 0.72:
        return CUP
    # Cup body: a bowl, the lower half of an ellipse, with a rim at y = 0.40.
    if y >= 0.40 and ((x - 0.5) / 0.25) ** 2 + ((y - 0.40) / 0.32) ** 2 <= 1:
        return CUP
    # The coffee's surface seen from above the rim, with the foam heart on it.
    if ((x - 0.5) / 0.25) ** 2 + ((y - 0.40) / 0.07) ** 2 <= 1:
        if ((x - 0.5) / 0.22) ** 2 + ((y - 0.40) / 0.055) ** 2 <= 1:
            return FOAM if inside_heart(x, (y - 0.40) * 3.2 + 0.40, 0.5, 0.40, 0.09) else COFFEE
        return CUP
    return None


def draw(size):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                x = (px + sx) / size
                y = (py + sy) / size
                colour = colour_at(x, y) or BACKGROUND
                for i in range(3):
                    total[i] += colour[i] / 4
            row += bytes(int(round(c)) for c in total)
            # A full tile: a launcher's mask rounds the corners (the manifest says maskable).
            row += b"\xff"
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(draw(size))


if __name__ == "__main__":
    main()
