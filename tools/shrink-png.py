#!/usr/bin/env python3
"""Makes a screenshot PNG smaller for the docs: drops an opaque alpha
channel, keeps BITS bits of each colour channel (default 6: no visible
banding on the game's soft colours), and writes it again with a filter
chosen per row and the strongest zlib level. Standard library only.

usage: tools/shrink-png.py IN.png [OUT.png] [--bits N]
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
    if header is None:
        sys.exit(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        sys.exit(f"{path}: only 8-bit RGB or RGBA without interlacing is read (depth {depth}, colour type {colour})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, previous, channels)
        rows.append(line)
        previous = line
    return width, height, channels, rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(kind, line, previous, bpp):
    if kind == 0:
        return
    for i in range(len(line)):
        a = line[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + a) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + b) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
        elif kind == 4:
            line[i] = (line[i] + paeth(a, b, c)) & 0xFF
        else:
            sys.exit(f"unknown PNG row filter {kind}")


def filtered(kind, line, previous, bpp):
    out = bytearray(len(line))
    for i in range(len(line)):
        a = line[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        predictor = (0, a, b, (a + b) >> 1, paeth(a, b, c))[kind]
        out[i] = (line[i] - predictor) & 0xFF
    return out


def write_png(path, width, height, rows):
    bpp = 3
    previous, body = bytearray(width * bpp), bytearray()
    for line in rows:
        candidates = [filtered(k, line, previous, bpp) for k in range(5)]
        kind = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in candidates[k]))
        best = candidates[kind]
        body.append(kind)
        body += best
        previous = line

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(body), 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    bits, paths = 6, []
    i = 0
    while i < len(argv):
        if argv[i] == "--bits":
            if i + 1 >= len(argv) or not argv[i + 1].isdigit() or not 1 <= int(argv[i + 1]) <= 8:
                sys.exit("--bits needs a whole number from 1 to 8")
            bits = int(argv[i + 1])
            i += 2
            continue
        paths.append(argv[i])
        i += 1
    if len(paths) not in (1, 2):
        sys.exit(__doc__.strip())
    width, height, channels, rows = read_png(paths[0])
    drop = 8 - bits
    keep = (0xFF >> drop) << drop
    rgb_rows = []
    for line in rows:
        rgb = bytearray(width * 3)
        for x in range(width):
            for c in range(3):
                v = line[x * channels + c] & keep
                # The middle of the kept step, so a dropped bit rounds, not floors.
                rgb[x * 3 + c] = min(255, v + ((1 << drop) >> 1)) if drop else v
        rgb_rows.append(rgb)
    write_png(paths[-1], width, height, rgb_rows)


if __name__ == "__main__":
    main(sys.argv[1:])
