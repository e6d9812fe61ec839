#!/usr/bin/env python3
"""Draws the HUD's, the settings' and the windows' icons (star, coin, flag, gear, sound,
vibration, the zone signs, the five upgrades, close, the hint pointer, the map's lock and pin) as anti-aliased
PNGs under assets/textures/. White where the sprite colour tints, other
colours kept. Run again after changing a shape; output is deterministic."""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def render(shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 for a point in -1..1 (y up);
    4x4 supersampling."""
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(4):
                for si in range(4):
                    x = ((i + (si + 0.5) / 4) / SIZE) * 2 - 1
                    y = 1 - ((j + (sj + 0.5) / 4) / SIZE) * 2
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            a = acc[3] / 16
            if a > 0:
                row += [round(255 * acc[0] / acc[3]), round(255 * acc[1] / acc[3]), round(255 * acc[2] / acc[3]),
                        round(255 * a)]
            else:
                row += [255, 255, 255, 0]
        rows.append(row)
    return rows


def star_sdf(x, y, outer=0.95, inner=0.42):
    # Inside test of a five-pointed star by polygon winding.
    pts = []
    for k in range(10):
        ang = math.pi / 2 + k * math.pi / 5
        rad = outer if k % 2 == 0 else inner
        pts.append((rad * math.cos(ang), rad * math.sin(ang) - 0.05))
    inside = False
    n = len(pts)
    for k in range(n):
        x1, y1 = pts[k]
        x2, y2 = pts[(k + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def star(x, y):
    if star_sdf(x, y, 0.95, 0.42):
        inner = star_sdf(x, y, 0.72, 0.32)
        return (1, 1, 1, 1) if inner else (0.86, 0.86, 0.86, 1)
    return (0, 0, 0, 0)


def coin(x, y):
    d = math.hypot(x, y)
    if d > 0.95:
        return (0, 0, 0, 0)
    if d > 0.78:
        return (0.93, 0.62, 0.08, 1)
    # A raised "$"-free face: an inner ring and a highlight.
    if 0.52 < d < 0.6:
        return (0.95, 0.68, 0.12, 1)
    if math.hypot(x + 0.28, y - 0.3) < 0.16:
        return (1.0, 0.95, 0.7, 1)
    return (1.0, 0.80, 0.18, 1)


def flag(x, y):
    # Pole.
    if -0.62 < x < -0.48 and -0.92 < y < 0.9:
        return (0.95, 0.95, 0.95, 1)
    if math.hypot(x + 0.55, y - 0.88) < 0.11:
        return (1.0, 0.82, 0.2, 1)
    # Waving cloth.
    wave = 0.08 * math.sin((x + 0.48) * 4.0)
    if -0.48 <= x < 0.85 and 0.05 + wave < y < 0.8 + wave:
        return (0.94, 0.33, 0.23, 1)
    return (0, 0, 0, 0)


def lock(x, y):
    # Body with a keyhole.
    if -0.72 < x < 0.72 and -0.92 < y < 0.12:
        corner = max(abs(x) - 0.57, 0) ** 2 + max(abs(y + 0.4) - 0.37, 0) ** 2
        if corner > 0.15 ** 2:
            return (0, 0, 0, 0)
        if math.hypot(x, y + 0.3) < 0.14 or (abs(x) < 0.06 and -0.65 < y < -0.3):
            return (0.35, 0.35, 0.35, 1)
        return (1, 1, 1, 1)
    # Shackle.
    d = math.hypot(x, y - 0.12)
    if y >= 0.12 and 0.3 < d < 0.5:
        return (0.86, 0.86, 0.86, 1)
    if y < 0.12 and 0.3 < abs(x) < 0.5 and y > 0.0:
        return (0.86, 0.86, 0.86, 1)
    return (0, 0, 0, 0)


def pin(x, y):
    # A map pin: a round head that narrows to a point, a white dot inside.
    head = math.hypot(x, y - 0.28)
    if head < 0.26:
        return (1, 1, 1, 1)
    if head < 0.62:
        return (0.94, 0.33, 0.23, 1)
    if -0.95 < y < 0.28 and abs(x) < 0.62 * (y + 0.95) / 1.23 * 0.92:
        return (0.94, 0.33, 0.23, 1)
    return (0, 0, 0, 0)


def gear(x, y):
    d = math.hypot(x, y)
    ang = math.atan2(y, x)
    tooth = 0.5 + 0.5 * math.copysign(1, math.cos(8 * ang))  # eight square teeth
    outer = 0.72 + 0.2 * tooth
    if d < 0.3 or d > outer:
        return (0, 0, 0, 0)
    return (1, 1, 1, 1)


def speaker_body(x, y):
    # A box and the cone opening to the right.
    if -0.85 < x < -0.45 and -0.28 < y < 0.28:
        return True
    if -0.45 <= x < 0.05 and abs(y) < 0.28 + (x + 0.45) * 1.1:
        return True
    return False


def sound_on(x, y):
    if speaker_body(x, y):
        return (1, 1, 1, 1)
    d = math.hypot(x - 0.05, y)
    ang = abs(math.atan2(y, x - 0.05))
    for r in (0.42, 0.68):
        if x > 0.05 and ang < 0.8 and abs(d - r) < 0.07:
            return (1, 1, 1, 1)
    return (0, 0, 0, 0)


def sound_off(x, y):
    if speaker_body(x, y):
        return (1, 1, 1, 1)
    cx = x - 0.55
    if abs(cx) < 0.32 and abs(y) < 0.32 and (abs(cx - y) < 0.1 or abs(cx + y) < 0.1):
        return (1, 1, 1, 1)
    return (0, 0, 0, 0)


def vibration(x, y):
    # A phone with a screen, and shakes either side.
    if -0.32 < x < 0.32 and -0.72 < y < 0.72:
        if -0.22 < x < 0.22 and -0.5 < y < 0.58:
            return (0, 0, 0, 0)
        return (1, 1, 1, 1)
    for side in (-1, 1):
        u = side * x
        if 0.45 < u < 0.9:
            zig = 0.5 + 0.22 * math.sin(y * 9)
            if abs(u - zig) < 0.07 and abs(y) < 0.55:
                return (1, 1, 1, 1)
    return (0, 0, 0, 0)


def upgrade(x, y):
    # A thick arrow pointing up.
    if abs(x) < 0.26 and -0.85 < y < 0.1:
        return (1, 1, 1, 1)
    if -0.05 < y < 0.9 and abs(x) < 0.72 * (0.9 - y):
        return (1, 1, 1, 1)
    return (0, 0, 0, 0)


def polygon(x, y, pts):
    # Inside test by winding parity.
    inside = False
    n = len(pts)
    for k in range(n):
        x1, y1 = pts[k]
        x2, y2 = pts[(k + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def capsule(x, y, ax, ay, bx, by, r):
    # Distance to a segment below r.
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) < r


WHITE = (1, 1, 1, 1)
SHADE = (0.82, 0.82, 0.82, 1)
NONE = (0, 0, 0, 0)


def arrow_up(x, y):
    # A fat arrow pointing up, a lighter face inside a shaded rim.
    outer = [(0, 0.95), (0.85, 0.05), (0.38, 0.05), (0.38, -0.9), (-0.38, -0.9), (-0.38, 0.05), (-0.85, 0.05)]
    inner = [(0, 0.72), (0.58, 0.15), (0.24, 0.15), (0.24, -0.76), (-0.24, -0.76), (-0.24, 0.15), (-0.58, 0.15)]
    if polygon(x, y, inner):
        return WHITE
    return SHADE if polygon(x, y, outer) else NONE


def pointer(x, y):
    # The hint's pointer: the arrow turned down, white on an orange rim.
    outer = [(0, -0.95), (0.85, -0.05), (0.38, -0.05), (0.38, 0.9), (-0.38, 0.9), (-0.38, -0.05), (-0.85, -0.05)]
    inner = [(0, -0.72), (0.58, -0.15), (0.24, -0.15), (0.24, 0.76), (-0.24, 0.76), (-0.24, -0.15), (-0.58, -0.15)]
    if polygon(x, y, inner):
        return WHITE
    return (0.94, 0.54, 0.23, 1) if polygon(x, y, outer) else NONE


def speed(x, y):
    # A lightning bolt.
    bolt = [(0.25, 0.95), (-0.55, -0.08), (-0.05, -0.08), (-0.3, -0.95), (0.6, 0.15), (0.08, 0.15), (0.42, 0.95)]
    return WHITE if polygon(x, y, bolt) else NONE


def stack(x, y):
    # Three rolls stacked two and one, each with its spiral end.
    for cx, cy in ((-0.44, -0.4), (0.44, -0.4), (0, 0.38)):
        d = math.hypot(x - cx, y - cy)
        if d < 0.43:
            if 0.2 < d < 0.28 or d < 0.08:
                return SHADE
            return WHITE
    return NONE


def size(x, y):
    # A wide roller with an arrow out of each end.
    if -0.45 < x < 0.45 and -0.32 < y < 0.32:
        return SHADE if abs(x) < 0.04 or abs(x - 0.22) < 0.03 or abs(x + 0.22) < 0.03 else WHITE
    for s in (1, -1):
        head = [(s * 0.97, 0), (s * 0.62, 0.36), (s * 0.62, -0.36)]
        if polygon(x, y, head) or (s * x > 0.45 and s * x < 0.66 and abs(y) < 0.1):
            return WHITE
    return NONE


def power(x, y):
    # A flame: a round foot, a tip bent to one side and a side tongue, with a shaded core.
    def flame(x, y, k):
        yy = (y + 0.3) / k
        xx = x / k
        if yy < -0.62:
            return False
        if yy <= 0:
            return math.hypot(xx, yy) < 0.62
        if yy > 1.15:
            return False
        bend = 0.35 * (yy / 1.15) ** 2
        w = 0.62 * (1 - yy / 1.15) ** 1.3
        if abs(xx + bend) < w:
            return True
        # The tongue rising on the right.
        return 0 < yy < 0.75 and abs(xx - 0.42 - 0.12 * yy) < 0.2 * (1 - yy / 0.75)
    if flame(x, y + 0.12, 0.5):
        return SHADE
    return WHITE if flame(x, y, 1.0) else NONE


def factory(x, y):
    # A saw-tooth roofed hall with a chimney and a door.
    if -0.2 < x < 0.2 and -0.85 < y < -0.35:
        return NONE
    if -0.9 < x < 0.9 and -0.85 < y < -0.05:
        return WHITE
    for k in range(3):
        x0 = -0.9 + k * 0.6
        if polygon(x, y, [(x0, -0.05), (x0, 0.45), (x0 + 0.6, -0.05)]):
            return WHITE
    if 0.55 < x < 0.82 and -0.05 < y < 0.9:
        return SHADE
    return NONE


def close(x, y):
    # A bold cross.
    if capsule(x, y, -0.6, -0.6, 0.6, 0.6, 0.17) or capsule(x, y, -0.6, 0.6, 0.6, -0.6, 0.17):
        return WHITE
    return NONE


def map_icon(x, y):
    # A folded map of three panels with a pin on it.
    if math.hypot(x - 0.12, y - 0.32) < 0.2:
        return (0.94, 0.33, 0.23, 1)
    if polygon(x, y, [(0.12, -0.15), (0.28, 0.2), (-0.04, 0.2)]):
        return (0.94, 0.33, 0.23, 1)
    for k, shade in ((0, WHITE), (1, SHADE), (2, WHITE)):
        x0 = -0.85 + k * 0.567
        x1 = x0 + 0.567
        lift = 0.12 if k % 2 == 0 else -0.12
        top0, top1 = (0.7 + lift, 0.7 - lift)
        bot0, bot1 = (-0.7 + lift, -0.7 - lift)
        if polygon(x, y, [(x0, bot0), (x1, bot1), (x1, top1), (x0, top0)]):
            return shade
    return NONE


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures"
    out.mkdir(parents=True, exist_ok=True)
    icons = (("star", star), ("coin", coin), ("flag", flag), ("lock", lock), ("pin", pin), ("gear", gear),
             ("sound-on", sound_on), ("sound-off", sound_off), ("vibration", vibration), ("upgrade", upgrade),
             ("arrow-up", arrow_up), ("pointer", pointer),
             ("upgrade-speed", speed), ("upgrade-stack", stack), ("upgrade-size", size), ("upgrade-power", power),
             ("upgrade-factory", factory), ("close", close), ("map", map_icon))
    for name, shade in icons:
        png(out / f"{name}.png", render(shade))


if __name__ == "__main__":
    main()
