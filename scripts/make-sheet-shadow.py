#!/usr/bin/env python3
"""Draws the preview sheets' drop shadow as a nine-slice image: web/render/sheet-shadow.png.

The sheet's shadow is the pair of CSS shadows "0 10px 15px -3px" and "0 4px 6px -4px", both
black at 10 %: each the sheet's rectangle grown by its spread, moved down by its offset and
blurred with a Gaussian of half its blur radius as its standard deviation. The image holds a
small sheet with 32 px of shadow around it, corners large enough to hold every part of the
shadow that is not the same all along an edge, and a one-pixel middle row and column that the
border image stretches; over the sheet itself it is transparent, as an outer shadow is.
pages.css slices it at 72 72 64 (top, sides, bottom) with a 32 px outset.

Standard library only; the output is the same bytes on every run.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

OUTSET = 32  # shadow drawn around the sheet
INSIDE_TOP = 40  # how far the shadow still changes below the sheet's top edge
INSIDE_SIDE = 40
INSIDE_BOTTOM = 32
SHADOWS = [  # (offset y, blur radius, spread, alpha)
    (10, 15, -3, 0.1),
    (4, 6, -4, 0.1),
]

WIDTH = OUTSET + INSIDE_SIDE + 1 + INSIDE_SIDE + OUTSET
HEIGHT = OUTSET + INSIDE_TOP + 1 + INSIDE_BOTTOM + OUTSET
LEFT, RIGHT, TOP, BOTTOM = OUTSET, WIDTH - OUTSET, OUTSET, HEIGHT - OUTSET  # the sheet


def coverage(position: float, near: float, far: float, sigma: float, middle: float) -> float:
    """Blurred coverage of the shadow's span along one axis, from the nearer edge only."""
    normal = lambda t: 0.5 * (1 + math.erf(t / (sigma * math.sqrt(2))))
    return normal(position - near) if position < middle else 1 - normal(position - far)


def alpha(x: int, y: int) -> int:
    if LEFT <= x < RIGHT and TOP <= y < BOTTOM:
        return 0
    clear = 1.0
    for offset, blur, spread, strength in SHADOWS:
        sigma = blur / 2
        across = coverage(x + 0.5, LEFT - spread, RIGHT + spread, sigma, WIDTH / 2)
        down = coverage(
            y + 0.5, TOP - spread + offset, BOTTOM + spread + offset, sigma, HEIGHT / 2
        )
        clear *= 1 - strength * across * down
    return round((1 - clear) * 255)


def png(width: int, height: int, rows: list[bytes]) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else (
        Path(__file__).resolve().parent.parent / "web" / "render" / "sheet-shadow.png"
    )
    rows = [bytes(v for x in range(WIDTH) for v in (0, 0, 0, alpha(x, y))) for y in range(HEIGHT)]
    out.write_bytes(png(WIDTH, HEIGHT, rows))


if __name__ == "__main__":
    main()
