#!/usr/bin/env python3
"""Turns a mask (a text file or an image) into a level template.

Every marked cell of the mask becomes one grass point; cells are one unit
apart, the mask's top row is the far side of the level (+z) and its left
column is -x. The points are centred on the level's origin and ordered row by
row from the near side, left to right, so the point index (and with it the
saved progress and the hard-point split of the level list) follows the order
a player meets them.

Text masks: '#', 'X', 'x', 'o', 'O', '@' or '*' mark a point; '.', ' ', '-'
and '_' are empty. Lines starting with ';' are comments, except the header
lines ";key: value" which set the options below (the command line wins):

    ; index: 0          the level's index in assets/config/levels.json
    ; id: level01       the template id the level list names
    ; name: Heart       the level object's name

Images: PNG (8-bit or less, any colour type, not interlaced), or PGM / PBM
(P1, P2, P4, P5). A pixel is a point when it is darker than half grey and
not transparent.

Usage:
    tools/make-level.py MASK [MASK...] [--out-dir DIR] [--index N] [--id ID]
                        [--name NAME] [--point-template ID] [--check]

Writes assets/templates/levels/<id>.json next to the masks' asset folder
(or into --out-dir). With --check nothing is written; the exit code is 1
when a written template differs from what its mask gives.
"""

import argparse
import json
import os
import struct
import sys
import zlib

POINT_CHARS = set("#XxoO@*")
EMPTY_CHARS = set(". -_")
DEFAULT_POINT_TEMPLATE = "grassPoint"


class MaskError(Exception):
    pass


# ---- reading masks ----------------------------------------------------------

def read_text_mask(path):
    header = {}
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if line.startswith(";"):
                body = line[1:].strip()
                if ":" in body:
                    key, value = body.split(":", 1)
                    header[key.strip().lower()] = value.strip()
                continue
            row = []
            for column, ch in enumerate(line, 1):
                if ch in POINT_CHARS:
                    row.append(True)
                elif ch in EMPTY_CHARS:
                    row.append(False)
                else:
                    raise MaskError(f"{path}: line {number}, column {column}: "
                                    f"unexpected character {ch!r} (a point is '#', empty is '.')")
            rows.append(row)
    while rows and not any(rows[-1]):
        rows.pop()
    while rows and not any(rows[0]):
        rows.pop(0)
    return rows, header


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise MaskError(f"{path}: not a PNG file")
    pos = 8
    idat = b""
    palette = None
    transparency = None
    width = height = depth = ctype = None
    while pos < len(data):
        if pos + 8 > len(data):
            raise MaskError(f"{path}: truncated chunk at byte {pos}")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _comp, _filt, interlace = struct.unpack(">IIBBBBB", chunk)
            if interlace:
                raise MaskError(f"{path}: interlaced PNGs are not read; save it without interlacing")
            if depth > 8:
                raise MaskError(f"{path}: {depth}-bit PNGs are not read; save it with 8 bits per channel")
        elif kind == b"PLTE":
            palette = [tuple(chunk[i:i + 3]) for i in range(0, len(chunk), 3)]
        elif kind == b"tRNS":
            transparency = chunk
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"IEND":
            break
    if width is None:
        raise MaskError(f"{path}: no IHDR chunk")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(ctype)
    if channels is None:
        raise MaskError(f"{path}: unknown PNG colour type {ctype}")
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        raise MaskError(f"{path}: broken image data ({e})")
    bits_per_pixel = channels * depth
    stride = (width * bits_per_pixel + 7) // 8
    bpp = max(1, bits_per_pixel // 8)
    if len(raw) < height * (stride + 1):
        raise MaskError(f"{path}: image data ends early")
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        start = y * (stride + 1)
        filter_type = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if filter_type == 1:
                line[i] = (line[i] + a) & 0xFF
            elif filter_type == 2:
                line[i] = (line[i] + b) & 0xFF
            elif filter_type == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif filter_type == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
            elif filter_type != 0:
                raise MaskError(f"{path}: row {y}: unknown filter {filter_type}")
        previous = line
        row = []
        for x in range(width):
            if depth == 8:
                px = line[x * channels:(x + 1) * channels]
            else:
                bit = x * depth
                value = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                px = [value if ctype == 3 else value * 255 // ((1 << depth) - 1)]
            if ctype == 3:
                index = px[0]
                if palette is None or index >= len(palette):
                    raise MaskError(f"{path}: pixel ({x}, {y}) names a missing palette entry")
                alpha = transparency[index] if transparency and index < len(transparency) else 255
                r, g, b_ = palette[index]
            elif ctype == 0:
                r = g = b_ = px[0]
                alpha = 255
            elif ctype == 4:
                r = g = b_ = px[0]
                alpha = px[1]
            elif ctype == 2:
                r, g, b_ = px[0], px[1], px[2]
                alpha = 255
            else:
                r, g, b_, alpha = px
            row.append((r, g, b_, alpha))
        pixels.append(row)
    return pixels


def read_netpbm(path):
    with open(path, "rb") as f:
        data = f.read()
    tokens = []
    pos = 0

    def next_token():
        nonlocal pos
        while pos < len(data):
            ch = data[pos:pos + 1]
            if ch == b"#":
                while pos < len(data) and data[pos:pos + 1] not in (b"\n", b"\r"):
                    pos += 1
            elif ch.isspace():
                pos += 1
            else:
                break
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        if start == pos:
            raise MaskError(f"{path}: header ends early")
        return data[start:pos]

    magic = next_token()
    if magic not in (b"P1", b"P2", b"P4", b"P5"):
        raise MaskError(f"{path}: only P1, P2, P4 and P5 images are read")
    width, height = int(next_token()), int(next_token())
    maxval = 1 if magic in (b"P1", b"P4") else int(next_token())
    if magic in (b"P4", b"P5"):
        pos += 1
    pixels = []
    if magic == b"P1":
        values = [1 if ch == ord("1") else 0 for ch in data[pos:] if ch in b"01"]
        for y in range(height):
            pixels.append([(0 if values[y * width + x] else 255,) * 3 + (255,) for x in range(width)])
    elif magic == b"P2":
        values = [int(v) for v in data[pos:].split()]
        for y in range(height):
            pixels.append([(values[y * width + x] * 255 // maxval,) * 3 + (255,) for x in range(width)])
    elif magic == b"P4":
        stride = (width + 7) // 8
        for y in range(height):
            line = data[pos + y * stride:pos + (y + 1) * stride]
            pixels.append([(0 if (line[x // 8] >> (7 - x % 8)) & 1 else 255,) * 3 + (255,) for x in range(width)])
    else:
        for y in range(height):
            line = data[pos + y * width:pos + (y + 1) * width]
            pixels.append([(v * 255 // maxval,) * 3 + (255,) for v in line])
    if len(pixels) != height or any(len(r) != width for r in pixels):
        raise MaskError(f"{path}: image data ends early")
    return pixels


def read_image_mask(path):
    lower = path.lower()
    pixels = read_png(path) if lower.endswith(".png") else read_netpbm(path)
    rows = []
    for row in pixels:
        rows.append([a >= 128 and (r * 299 + g * 587 + b * 114) / 1000 < 128 for r, g, b, a in row])
    return rows, {}


def read_mask(path):
    if path.lower().endswith((".png", ".pgm", ".pbm")):
        return read_image_mask(path)
    return read_text_mask(path)


# ---- building the template -------------------------------------------------

def mask_points(rows):
    """Grid cells (column, row-from-bottom) of the mask, near row first."""
    height = len(rows)
    width = max((len(r) for r in rows), default=0)
    cells = []
    for r in range(height - 1, -1, -1):
        for c, marked in enumerate(rows[r]):
            if marked:
                cells.append((c, height - 1 - r))
    return cells, width, height


def connected(cells):
    if not cells:
        return True
    remaining = set(cells)
    stack = [cells[0]]
    remaining.discard(cells[0])
    while stack:
        x, z = stack.pop()
        for n in ((x + 1, z), (x - 1, z), (x, z + 1), (x, z - 1)):
            if n in remaining:
                remaining.discard(n)
                stack.append(n)
    return not remaining


def build_template(cells, width, height, level_id, index, name, point_template):
    # Integer centre, so every point keeps whole coordinates.
    cx = (width - 1) // 2
    cz = (height - 1) // 2
    points = []
    for n, (c, z) in enumerate(cells):
        points.append({"template": point_template, "name": f"Point {n}", "position": [c - cx, 0, z - cz]})
    return {"templates": [{
        "id": level_id,
        "name": name,
        "components": [{
            "class": "LevelComponent",
            "index": index,
            "pointTemplate": point_template,
            "width": width,
            "height": height,
            "parentPoints": "points",
        }],
        "children": [{"id": "points", "name": "Points", "children": points}],
    }]}


def render_json(template):
    """One point per line keeps the files small and their diffs readable."""
    root = template["templates"][0]
    points = root["children"][0]["children"]
    head = dict(root)
    head.pop("children")
    lines = ['{"templates": [{']
    for key, value in head.items():
        lines.append(f"  {json.dumps(key)}: {json.dumps(value)},")
    lines.append('  "children": [{"id": "points", "name": "Points", "children": [')
    for n, p in enumerate(points):
        comma = "," if n + 1 < len(points) else ""
        lines.append("    " + json.dumps(p) + comma)
    lines.append("  ]}]")
    lines.append("}]}")
    return "\n".join(lines) + "\n"


def default_out_dir(mask_path):
    # assets/levels/heart.txt -> assets/templates/levels/
    folder = os.path.dirname(os.path.abspath(mask_path))
    return os.path.join(os.path.dirname(folder), "templates", "levels")


def main(argv):
    parser = argparse.ArgumentParser(description="Turns a text or image mask into a level template.")
    parser.add_argument("masks", nargs="+", metavar="MASK")
    parser.add_argument("--out-dir", help="folder of the written templates (default: assets/templates/levels)")
    parser.add_argument("--index", type=int, help="level index (one mask only; else the mask's header)")
    parser.add_argument("--id", dest="level_id", help="template id (one mask only; default: the file name)")
    parser.add_argument("--name", help="the level object's name")
    parser.add_argument("--point-template", default=None,
                        help=f"template of one grass point (default {DEFAULT_POINT_TEMPLATE})")
    parser.add_argument("--check", action="store_true", help="write nothing; fail when a template is stale")
    args = parser.parse_args(argv)
    if len(args.masks) > 1 and (args.index is not None or args.level_id or args.name):
        parser.error("--index, --id and --name go with one mask only")

    stale = 0
    for path in args.masks:
        try:
            rows, header = read_mask(path)
        except (OSError, MaskError) as e:
            print(f"make-level: {e}", file=sys.stderr)
            return 2
        base = os.path.splitext(os.path.basename(path))[0]
        level_id = args.level_id or header.get("id") or base
        name = args.name or header.get("name") or level_id
        point_template = args.point_template or header.get("point-template") or DEFAULT_POINT_TEMPLATE
        index_text = args.index if args.index is not None else header.get("index")
        if index_text is None:
            print(f"make-level: {path}: no level index (give --index N or a '; index: N' line)", file=sys.stderr)
            return 2
        try:
            index = int(index_text)
        except ValueError:
            print(f"make-level: {path}: the index {index_text!r} is not a whole number", file=sys.stderr)
            return 2
        cells, width, height = mask_points(rows)
        if not cells:
            print(f"make-level: {path}: the mask marks no point", file=sys.stderr)
            return 2
        if not connected(cells):
            print(f"make-level: {path}: the points fall apart into separate pieces; "
                  "join them so the vehicle can lay them in one sweep", file=sys.stderr)
            return 2
        text = render_json(build_template(cells, width, height, level_id, index, name, point_template))
        out_dir = args.out_dir or default_out_dir(path)
        out = os.path.join(out_dir, f"{level_id}.json")
        if args.check:
            try:
                with open(out, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                print(f"make-level: {out} does not match {path}; run tools/make-level.py {path}", file=sys.stderr)
                stale += 1
            continue
        os.makedirs(out_dir, exist_ok=True)
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"{out}: level {index}, {len(cells)} points, {width} x {height}")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
