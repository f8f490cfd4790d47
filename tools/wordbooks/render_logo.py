#!/usr/bin/env python3
"""Render the app's logo: a white open book on an indigo-to-violet square.

    python3 tools/wordbooks/render_logo.py --out assets/images

Writes logo_dark.png directly (standard library only) and logo.jpg through
ImageMagick's `convert` (from a PNG rendered the same way). The drawing is
plain geometry, so the output is the same on every run.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZE = 512
SAMPLES = 3  # supersampling per axis

INDIGO = (0x63, 0x66, 0xF1)
VIOLET = (0x8B, 0x5C, 0xF6)
DARK_FROM = (0x1E, 0x1B, 0x4B)
DARK_TO = (0x2E, 0x10, 0x65)
WHITE = (0xFF, 0xFF, 0xFF)
PAPER_DARK = (0xF5, 0xF3, 0xFF)

CENTER = SIZE / 2
GAP = 7            # half the width of the spine gap
PAGE_W = 150       # width of one page
PAGE_H = 190       # height of a page
TOP_SPINE = 178    # top edge at the spine
LIFT = 30          # how much the outer corners rise
COVER_GAP = 12     # space between pages and cover
COVER_H = 12       # thickness of the cover band
COVER_OVER = 10    # how far the cover reaches past the pages


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def page_top(u):
    """Top edge of a page; u is 0 at the spine and 1 at the outer edge."""
    return TOP_SPINE - LIFT * math.sin(u * math.pi / 2)


def classify(x, y):
    """0 background, 1 page, 2 writing line on a page, 3 cover."""
    dx = abs(x - CENTER)
    if dx <= GAP + PAGE_W + COVER_OVER:
        # The cover follows the pages' bottom curve, a little below it.
        u = min(max(dx - GAP, 0.0) / PAGE_W, 1.0)
        top = page_top(u) + PAGE_H + COVER_GAP
        if top <= y <= top + COVER_H:
            return 3
    if dx < GAP:
        return 0
    u = (dx - GAP) / PAGE_W
    if u > 1.0:
        return 0
    top = page_top(u)
    if not top <= y <= top + PAGE_H:
        return 0
    # Four writing lines on each page, inset from its edges; the last one
    # is shorter, ending early on the reading side.
    if 0.14 <= u <= 0.86:
        rel = (y - top) / PAGE_H
        for k in range(4):
            c = 0.24 + k * 0.17
            short = u < 0.4 if x < CENTER else u > 0.6
            if abs(rel - c) < 0.022 and not (k == 3 and short):
                return 2
    return 1


def render(background, page, line):
    """Rows of RGB bytes. background(x, y) gives the ground colour,
    line(x, y, ground) the colour of the writing lines."""
    rows = []
    step = 1.0 / SAMPLES
    offsets = [(i + 0.5) * step for i in range(SAMPLES)]
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            bg = background(px + 0.5, py + 0.5)
            acc = [0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    kind = classify(px + ox, py + oy)
                    if kind == 1 or kind == 3:
                        c = page
                    elif kind == 2:
                        c = line(px + ox, py + oy, bg)
                    else:
                        c = bg
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            row.extend(int(round(v / n)) for v in acc)
        rows.append(bytes(row))
    return rows


def gradient(start, end):
    def bg(x, y):
        # Diagonal, top-left to bottom-right.
        t = (x + y) / (2.0 * SIZE)
        return lerp(start, end, t)
    return bg


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True, help="folder for logo.jpg and logo_dark.png")
    ap.add_argument("--convert", default="convert", help="ImageMagick convert command")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)

    brand = gradient(INDIGO, VIOLET)
    dark = render(gradient(DARK_FROM, DARK_TO), PAPER_DARK,
                  lambda x, y, bg: lerp(PAPER_DARK, brand(x, y), 0.8))
    write_png(os.path.join(args.out, "logo_dark.png"), dark)

    light = render(brand, WHITE, lambda x, y, bg: lerp(WHITE, bg, 0.35))
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "logo.png")
        write_png(png, light)
        subprocess.run([args.convert, png, "-strip", "-sampling-factor", "4:4:4",
                        "-quality", "92", os.path.join(args.out, "logo.jpg")], check=True)
    print("wrote logo.jpg and logo_dark.png to %s" % args.out, file=sys.stderr)


if __name__ == "__main__":
    main()
