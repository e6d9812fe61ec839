#!/usr/bin/env python3
"""Draws a level shape as a text mask for tools/make-level.py.

    tools/level-shapes.py SHAPE SIZE [--index N] [--id ID] [--name NAME] > assets/levels/ID.txt

SHAPE is one of: heart, ring, star, path (a lane snaking back and forth),
letter, spiral, clover, field, diamond. SIZE is the shape's width in grass points (one unit each); `letter`
takes the letter as --letter (default V), `field` takes --depth (rows).
The mask is a starting point: edit it by hand afterwards as you like.
"""

import argparse
import math
import sys


def heart(x, y):
    # The classic implicit heart, y up.
    a = x * x + y * y - 1.0
    return a * a * a - x * x * y * y * y <= 0.0


def shape_cells(shape, size, args):
    cells = set()
    half = size / 2.0
    if shape == "heart":
        depth = args.depth or size
        for r in range(depth):
            for c in range(size):
                x = (c + 0.5 - half) / half * 1.2
                y = (r + 0.5) / depth * 2.5 - 1.15
                if heart(x, y):
                    cells.add((c, r))
    elif shape == "ring":
        outer, inner = half, half * 0.55
        for r in range(size):
            for c in range(size):
                d = math.hypot(c + 0.5 - half, r + 0.5 - half)
                if inner <= d <= outer:
                    cells.add((c, r))
    elif shape == "diamond":
        for r in range(size):
            for c in range(size):
                if abs(c + 0.5 - half) + abs(r + 0.5 - half) <= half:
                    cells.add((c, r))
    elif shape == "star":
        spikes, outer, inner = 5, half, half * 0.45
        for r in range(size):
            for c in range(size):
                x, y = c + 0.5 - half, r + 0.5 - half
                d = math.hypot(x, y)
                angle = math.atan2(y, x) - math.pi / 2
                sector = (angle % (2 * math.pi / spikes)) / (2 * math.pi / spikes)
                limit = inner + (outer - inner) * abs(1.0 - 2.0 * sector)
                if d <= limit:
                    cells.add((c, r))
    elif shape == "path":
        # A lane two points wide snaking back and forth up the level, with
        # two bare rows between its runs.
        depth = args.depth or size
        width, gap = 2, 2
        run = 0
        r = 0
        while r + width <= depth:
            for w in range(width):
                for c in range(size):
                    cells.add((c, r + w))
            top = r + width + gap
            if top + width <= depth:
                side = range(size - width, size) if run % 2 == 0 else range(0, width)
                for rr in range(r + width, top):
                    for c in side:
                        cells.add((c, rr))
            r = top
            run += 1
    elif shape == "spiral":
        # A square spiral road two points wide, one bare row between its
        # turns, coiling in from the outer edge to the centre.
        width, gap = 2, 1
        lo, hi = 0, size - 1
        x, y = lo, lo
        direction = 0  # right, up, left, down
        left, bottom, right, top = lo, lo, hi, hi
        while left + width - 1 <= right and bottom + width - 1 <= top:
            if direction == 0:
                for c in range(left - width - gap if left > lo else left, right + 1):
                    for w in range(width):
                        cells.add((c, bottom + w))
                bottom += width + gap
            elif direction == 1:
                for r in range(bottom - width - gap, top + 1):
                    for w in range(width):
                        cells.add((right - w, r))
                right -= width + gap
            elif direction == 2:
                for c in range(left, right + width + gap + 1):
                    for w in range(width):
                        cells.add((c, top - w))
                top -= width + gap
            else:
                for r in range(bottom, top + width + gap + 1):
                    for w in range(width):
                        cells.add((left + w, r))
                left += width + gap
            direction = (direction + 1) % 4
        cells = {(c, r) for c, r in cells if 0 <= c < size and 0 <= r < size}
    elif shape == "clover":
        lobe = half * 0.5
        centres = [(half, half + lobe), (half, half - lobe), (half + lobe, half), (half - lobe, half)]
        for r in range(size):
            for c in range(size):
                p = (c + 0.5, r + 0.5)
                if any(math.hypot(p[0] - x, p[1] - y) <= lobe * 1.05 for x, y in centres):
                    cells.add((c, r))
    elif shape == "field":
        depth = args.depth or size
        for r in range(depth):
            for c in range(size):
                cells.add((c, r))
    elif shape == "letter":
        letter = (args.letter or "V").upper()
        stroke = args.stroke or max(3, size // 6)
        height = args.depth or int(size * 1.2)
        for r in range(height):
            for c in range(size):
                x, y = c + 0.5, r + 0.5
                t = y / height  # 0 at the bottom
                if letter == "V":
                    left = half * (1.0 - t)
                    right = size - half * (1.0 - t)
                    if abs(x - left) <= stroke / 2 or abs(x - right) <= stroke / 2:
                        cells.add((c, r))
                elif letter == "L":
                    if x <= stroke or y <= stroke:
                        cells.add((c, r))
                elif letter == "S":
                    band = height / 5.0
                    level = int(y // band)
                    if level in (0, 2, 4) or (level == 1 and x >= size - stroke) or (level == 3 and x <= stroke):
                        cells.add((c, r))
                else:
                    raise SystemExit(f"level-shapes: no drawing for the letter {letter!r} (V, L or S)")
    else:
        raise SystemExit(f"level-shapes: unknown shape {shape!r}")
    return cells


def main(argv):
    parser = argparse.ArgumentParser(description="Draws a level shape as a text mask.")
    parser.add_argument("shape")
    parser.add_argument("size", type=int)
    parser.add_argument("--index", type=int)
    parser.add_argument("--id")
    parser.add_argument("--name")
    parser.add_argument("--letter")
    parser.add_argument("--depth", type=int)
    parser.add_argument("--turns", type=float)
    parser.add_argument("--stroke", type=int, help="letter: stroke width in points")
    args = parser.parse_args(argv)
    if args.size < 3 or args.size > 200:
        parser.error("SIZE runs from 3 to 200")
    cells = shape_cells(args.shape, args.size, args)
    height = max(r for _, r in cells) + 1
    width = max(c for c, _ in cells) + 1
    out = []
    if args.index is not None:
        out.append(f"; index: {args.index}")
    if args.id:
        out.append(f"; id: {args.id}")
    if args.name:
        out.append(f"; name: {args.name}")
    out.append(f"; {args.shape}, {len(cells)} points")
    for r in range(height - 1, -1, -1):
        out.append("".join("#" if (c, r) in cells else "." for c in range(width)).rstrip("."))
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
