#!/usr/bin/env python3
"""Plays Verdant by hand, the way a newcomer does, from a fresh data folder.

    tools/play-by-hand.py [--binary build/verdant] [--sizes 540x960,1080x2340,1280x720]
                          [--until-level 2] [--out DIR] [--minutes 30] [--display :N]

For each window size: starts the game in a real X window (SDL's x11 driver;
its own Xvfb unless --display or DISPLAY names one), then plays only through
real X input sent with xdotool: a mouse drag on the touch joystick to steer
and clicks on the windows' buttons. It decides from what the window shows,
as a player does from the screen (a screenshot with ImageMagick's import, read
by colour): the pale seed marks are the points to lay, the yellow pad is the
factory's, the capacity bar says whether rolls are carried, the badge's flag
lights with the second star; the orange pad opens the upgrades window
(every orange price button on every tab is bought), the blue pad the map
(the newest open level is chosen). It stops once the player record's level
index reaches --until-level, quits the game as a player does (SIGTERM, the
same quit save as closing the window), and checks the saved record.

Screenshots of each step are kept in OUT/SIZE/ (default: a folder it names).
Exit code 0 when every size reached the level, 1 otherwise: what it could
not do is printed (that is a fault for the game, or for this script).
Needs xdotool, ImageMagick (import, convert) and Xvfb.
"""

import argparse
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Colours as the game draws them, with a tolerance per channel.
SEED = ((0xEB, 0xE3, 0xC6), 20)
FACTORY_PAD = ((0xEC, 0xC0, 0x4B), 12)
UPGRADE_PAD = ((0xE4, 0xB2, 0x7E), 12)
MAP_PAD = ((0x39, 0x8F, 0xE4), 22)
CAPACITY_FILL = ((0xFF, 0xCB, 0x2E), 22)
CLOSE_RED = ((0xD0, 0x47, 0x3A), 22)
ORANGE_BUTTON = ((0xF0, 0x8A, 0x3A), 18)
LOCKED_GREY = ((0x7E, 0x8C, 0x82), 10)
TRACTOR = ((0xEE, 0xB6, 0x33), 24)
ROOF = ((0xDD, 0x4C, 0x3F), 20)
RAIL = ((0xC4, 0xB6, 0x96), 22)
FENCE = 20.5
RAIL_PARALLAX = 0.8

# Where things are in the yard (world x, z), as a player learns it in the
# first minute: the start, the factory's pad on the left, the two zones at
# the near corners, the level in the middle.
START = (0.0, -12.0)
FACTORY = (-12.0, -5.0)
UPGRADE_ZONE = (-12.0, -13.0)
MAP_ZONE = (12.0, -13.0)
LEVEL_MIDDLE = (0.0, 5.0)
YARD = 19.0
SPEED = 5.5  # units a second at full stick, before upgrades
CAMERA_PITCH, CAMERA_DISTANCE, CAMERA_AHEAD = 50.0, 21.0, 3.5
LANDSCAPE_FOV = 70.0

SHORTER_REFERENCE = 1080.0


def log(*args):
    print(time.strftime("%H:%M:%S"), *args, flush=True)


def run(*cmd, check=True):
    return subprocess.run(cmd, check=check, capture_output=True)


class Frame:
    """One capture of the window, scaled down so its shorter side is ~270 px."""

    def __init__(self, wid, width, height):
        for attempt in range(5):
            try:
                self.grab(wid, width, height)
                return
            except RuntimeError:
                if attempt == 4:
                    raise
                time.sleep(0.2)

    def grab(self, wid, width, height):
        self.factor = 270.0 / min(width, height)
        percent = "%.3f%%" % (self.factor * 100.0)
        grab = subprocess.run(["import", "-window", str(wid), "-depth", "8", "ppm:-"], capture_output=True)
        data = subprocess.run(["convert", "ppm:-", "-sample", percent, "-depth", "8", "ppm:-"], input=grab.stdout,
                              capture_output=True).stdout
        if not data.startswith(b"P6"):
            raise RuntimeError("no capture of the window: " + grab.stderr.decode(errors="replace").strip())
        fields, i = [], 0
        while len(fields) < 4:
            while data[i:i + 1].isspace():
                i += 1
            j = i
            while not data[j:j + 1].isspace():
                j += 1
            fields.append(data[i:j])
            i = j
        self.w, self.h = int(fields[1]), int(fields[2])
        self.px = data[i + 1:]
        if len(self.px) < self.w * self.h * 3:
            raise RuntimeError("short capture")

    def rgb(self, x, y):
        o = (y * self.w + x) * 3
        return self.px[o], self.px[o + 1], self.px[o + 2]

    def to_window(self, x, y):
        return x / self.factor, y / self.factor

    def pixels(self, colour, rect, skip=None):
        """Pixels of one colour inside rect (window coordinates)."""
        (cr, cg, cb), tol = colour
        f = self.factor
        x0, y0 = max(0, int(rect[0] * f)), max(0, int(rect[1] * f))
        x1, y1 = min(self.w, int(rect[2] * f)), min(self.h, int(rect[3] * f))
        out = []
        px, w = self.px, self.w
        for y in range(y0, y1):
            o = (y * w + x0) * 3
            for x in range(x0, x1):
                r, g, b = px[o], px[o + 1], px[o + 2]
                o += 3
                if abs(r - cr) <= tol and abs(g - cg) <= tol and abs(b - cb) <= tol:
                    if skip and skip(x / f, y / f):
                        continue
                    out.append((x, y))
        return out

    def blobs(self, colour, rect, min_pixels=1, skip=None):
        """Connected pieces of one colour: (x, y, pixels, (x0, y0, x1, y1)) in window coordinates."""
        left = set(self.pixels(colour, rect, skip))
        found = []
        while left:
            seed = left.pop()
            todo, piece = [seed], [seed]
            while todo:
                x, y = todo.pop()
                for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if n in left:
                        left.remove(n)
                        todo.append(n)
                        piece.append(n)
            if len(piece) < min_pixels:
                continue
            cx = sum(p[0] for p in piece) / len(piece)
            cy = sum(p[1] for p in piece) / len(piece)
            xs, ys = [p[0] for p in piece], [p[1] for p in piece]
            f = self.factor
            found.append((cx / f, cy / f, len(piece),
                          (min(xs) / f, min(ys) / f, (max(xs) + 1) / f, (max(ys) + 1) / f)))
        return found


class Layout:
    """Where the HUD puts things in a window of this size (it keeps its size to the shorter side)."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        s = self.s = min(width, height) / SHORTER_REFERENCE
        left, right = 0.03 * width, 0.97 * width
        top, bottom = 0.045 * height, 0.97 * height
        landscape = width > height
        panel_top = top + (0 if landscape else 176 * s)
        self.badge = (right - 250 * s, top, right, top + 150 * s)
        self.money = (left, top, left + 440 * s, top + 150 * s)
        self.panel = (width / 2 - 350 * s, panel_top, width / 2 + 350 * s, panel_top + 196 * s)
        gear_bottom = top + 302 * s
        bar_bottom = bottom - 24 * s
        self.bar = (width / 2 - 370 * s, bar_bottom - 84 * s, width / 2 + 370 * s, bar_bottom)
        mid = width / 2 + 108 * s
        self.fill = (mid - 248 * s, bar_bottom - 60 * s, mid + 248 * s, bar_bottom - 24 * s)
        hud_bottom = max(self.panel[3], gear_bottom, self.badge[3]) + 10 * s
        self.field = (0, hud_bottom, width, self.bar[1] - 10 * s)
        # The follow camera: pitched down CAMERA_PITCH, CAMERA_DISTANCE back from
        # a point CAMERA_AHEAD in front of the vehicle; its vertical angle is 60
        # degrees on the reference portrait and grows on narrower screens so
        # the horizontal angle is kept; a landscape window has LANDSCAPE_FOV.
        aspect = width / height
        ref_half_h = math.atan(math.tan(math.radians(30)) * 1080 / 1920)
        self.tan_v = max(math.tan(math.radians(30)), math.tan(ref_half_h) / aspect)
        if width > height:
            # Landscape looks further (the HUD's top row lies over the far end): 70 degrees at least.
            self.tan_v = max(self.tan_v, math.tan(math.radians(LANDSCAPE_FOV / 2)))
        self.aspect = aspect
        pitch = math.radians(CAMERA_PITCH)
        self.forward = (0.0, -math.sin(pitch), math.cos(pitch))
        self.up = (0.0, math.cos(pitch), math.sin(pitch))
        self.eye = (0.0, CAMERA_DISTANCE * math.sin(pitch), CAMERA_AHEAD - CAMERA_DISTANCE * math.cos(pitch))
        self.vehicle = self.screen_of(0.0, 0.4, 0.0)
        # The thumb's place: below the tractor, above the capacity bar; in
        # landscape there is no room between them, so lower right, clear of
        # the windows (they open on the left).
        if landscape:
            self.stick = (0.8 * width, self.bar[1] - 200 * s)
        else:
            self.stick = (width / 2, max(self.bar[1] - 190 * s, (self.vehicle[1] + self.bar[1]) / 2 + 30 * s))
        self.stick_reach = 150 * s


    def screen_of(self, x, y, z):
        """Window position of a point given relative to the vehicle."""
        rel = (x - self.eye[0], y - self.eye[1], z - self.eye[2])
        depth = sum(a * b for a, b in zip(rel, self.forward))
        up = sum(a * b for a, b in zip(rel, self.up))
        nx = rel[0] / depth / (self.tan_v * self.aspect)
        ny = up / depth / self.tan_v
        return ((nx + 1) / 2 * self.w, (1 - ny) / 2 * self.h)

    def ground_of(self, px, py):
        """Where on the ground (x, z from the vehicle) a window position looks."""
        nx, ny = 2 * px / self.w - 1, 1 - 2 * py / self.h
        ray = [f + self.up[i] * ny * self.tan_v + (nx * self.tan_v * self.aspect if i == 0 else 0.0)
               for i, f in enumerate(self.forward)]
        if ray[1] >= -1e-6:
            return None
        t = -self.eye[1] / ray[1]
        return (self.eye[0] + t * ray[0], self.eye[2] + t * ray[2])


class Player:
    def __init__(self, args, size, out):
        self.args = args
        self.size = size
        self.out = out
        self.width, self.height = (int(v) for v in size.split("x"))
        self.lay = Layout(self.width, self.height)
        self.data = tempfile.mkdtemp(prefix="verdant-by-hand-")
        self.pos = list(START)
        self.stick_down = False
        self.stick_dir = (0.0, 0.0)
        self.last_move = time.monotonic()
        self.level = 0
        self.shots = []
        self.problems = []
        self.seen = set()
        self.last_sample = None
        self.still_since = None

    # -- the game ---------------------------------------------------------
    def start(self):
        env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        self.logfile = open(os.path.join(self.out, "game.log"), "w")
        self.proc = subprocess.Popen(
            [self.args.binary, "--data-dir", self.data, "--size", self.size],
            stdout=self.logfile, stderr=subprocess.STDOUT, env=env)
        deadline = time.monotonic() + 60
        self.wid = None
        while time.monotonic() < deadline and self.proc.poll() is None:
            found = run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), check=False)
            ids = found.stdout.split()
            if ids:
                self.wid = ids[0].decode()
                break
            time.sleep(0.2)
        if not self.wid:
            raise RuntimeError("the game window did not show (see %s/game.log)" % self.out)
        run("xdotool", "windowmove", self.wid, "0", "0", check=False)
        # A button left held on this display (a run stopped mid-drag) would swallow the first press.
        run("xdotool", "mouseup", "1", check=False)
        log(self.size, "window", self.wid, "pid", self.proc.pid, "data", self.data)

    def quit(self):
        self.release()
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.problems.append("the game did not quit within 30 s of SIGTERM")
                self.proc.kill()
                self.proc.wait()
        self.logfile.close()
        return self.proc.returncode

    def record(self):
        dump = run(self.args.binary, "--dump-save", "--data-dir", self.data, check=False)
        if dump.returncode != 0:
            self.problems.append("--dump-save failed: " + dump.stdout.decode() + dump.stderr.decode())
            return None
        return json.loads(dump.stdout)

    # -- seeing -----------------------------------------------------------
    def frame(self):
        return Frame(self.wid, self.width, self.height)

    def shot(self, name, once=True):
        if once and name in self.seen:
            return
        self.seen.add(name)
        path = os.path.join(self.out, "%02d-%s.png" % (len(self.shots), name))
        run("import", "-window", self.wid, path, check=False)
        self.shots.append(path)
        log(self.size, "screenshot", path)

    def carried(self, frame):
        """Share of the capacity bar filled (0 empty, 1 full)."""
        f = self.lay.fill
        y = (f[1] + f[3]) / 2
        row = frame.pixels(CAPACITY_FILL, (f[0], y - 1.5 / frame.factor, f[2], y + 1.5 / frame.factor))
        xs = {p[0] for p in row}
        return len(xs) / max(1.0, (f[2] - f[0]) * frame.factor)

    def flag_lit(self, frame):
        """The badge's flag is red once the level holds its second star."""
        b = self.lay.badge
        red = frame.pixels(((0xE0, 0x40, 0x40), 45), b)
        area = (b[2] - b[0]) * (b[3] - b[1]) * frame.factor ** 2
        return len(red) > 0.02 * area

    def off_hud(self, x, y):
        sx, sy = self.lay.stick
        if self.stick_down and math.hypot(x - sx, y - sy) < 170 * self.lay.s:
            return True
        vx, vy = self.lay.vehicle
        return abs(x - vx) < 0.09 * min(self.width, self.height) and abs(y - vy) < 0.07 * self.height

    def fence_fix(self, frame):
        """Knows a coordinate of the vehicle from a fence in view: its rails stand on the yard's edge."""
        rails = frame.pixels(RAIL, self.lay.field, skip=self.near_vehicle)

        def by_the_meadow(x, y):
            # The fence stands between the soil and the meadow; a seed mark's rim lies on soil.
            for dx, dy in ((0, -3), (0, 3), (-3, 0), (3, 0), (0, -5), (0, 5), (-5, 0), (5, 0)):
                if 0 <= x + dx < frame.w and 0 <= y + dy < frame.h:
                    r, g, b = frame.rgb(x + dx, y + dy)
                    if g > r + 25 and g > b + 40:
                        return True
            return False

        rails = [p for p in rails if by_the_meadow(*p)]
        if len(rails) < 40:
            return
        points = [self.lay.ground_of(x / frame.factor, y / frame.factor) for x, y in rails]
        points = [p for p in points if p]
        for axis, across, edge in ((1, 0, 1), (0, 1, -1), (0, 1, 1)):
            # axis 1: the far fence (north), seen as a line across the screen;
            # axis 0: the side fences (west, east).
            side = [p for p in points if (p[axis] > 2 if edge > 0 else p[axis] < -2)]
            if len(side) < 30:
                continue
            bins = {}
            for p in side:
                bins.setdefault(int(math.floor(p[axis])), []).append(p)
            best = max(bins.values(), key=len)
            peak = best + bins.get(int(math.floor(best[0][axis])) + 1, []) + bins.get(int(math.floor(best[0][axis])) - 1, [])
            spread = max(p[across] for p in peak) - min(p[across] for p in peak)
            # A fence that passes the vehicle's own column (or row) is one line, not two sides seen at once.
            beside = sum(1 for p in peak if abs(p[across]) < 4)
            if len(peak) < 0.35 * len(side) or spread < 5 or beside < 5:
                continue
            offset = sorted(p[axis] for p in peak)[len(peak) // 2]
            # The rails stand a unit high: their ground point lies beyond them.
            offset -= RAIL_PARALLAX if axis == 1 else math.copysign(0.3, offset)
            self.pos[axis] = edge * FENCE - offset if axis == 0 else FENCE - offset

    def factory_roof(self, frame):
        """The factory's red roof, the largest red piece away from the tractor's roller."""
        area = (self.lay.field[3] - self.lay.field[1]) * self.width * frame.factor ** 2
        pieces = frame.blobs(ROOF, self.lay.field, min_pixels=max(8, int(0.004 * area)), skip=self.near_vehicle)
        return max(pieces, key=lambda p: p[2]) if pieces else None

    def near_vehicle(self, x, y):
        vx, vy = self.lay.vehicle
        r = 0.1 * min(self.width, self.height)
        return abs(x - vx) < r and abs(y - vy) < r

    def stuck(self, frame):
        """The picture has hardly changed for a second and a half while the stick is pushed."""
        f = self.lay.field
        sample = []
        for i in range(300):
            x = int((f[0] + (f[2] - f[0]) * ((i * 37) % 100) / 100.0) * frame.factor)
            y = int((f[1] + (f[3] - f[1]) * ((i * 53) % 97) / 97.0) * frame.factor)
            sample.append(sum(frame.rgb(min(x, frame.w - 1), min(y, frame.h - 1))))
        now = time.monotonic()
        if not self.stick_down or not self.last_sample:
            self.last_sample, self.still_since = (sample, now), None
            return False
        diff = sum(abs(a - b) for a, b in zip(sample, self.last_sample[0])) / len(sample)
        self.last_sample = (sample, now)
        if diff > 6:
            self.still_since = None
            return False
        self.still_since = self.still_since or now
        return now - self.still_since > 1.5

    @staticmethod
    def on_soil(frame, piece):
        """A seed mark lies on bare soil; a fence post or a white wall does not."""
        x0, y0, x1, y1 = (v * frame.factor for v in piece[3])
        cx, cy = int((x0 + x1) / 2), int((y0 + y1) / 2)
        reach = int(max(x1 - x0, y1 - y0) / 2) + 2
        brown = 0
        for x, y in ((cx - reach, cy), (cx + reach, cy), (cx, cy - reach), (cx, cy + reach)):
            if 0 <= x < frame.w and 0 <= y < frame.h:
                r, g, b = frame.rgb(x, y)
                brown += 100 <= r <= 185 and 70 <= g <= 145 and 40 <= b <= 110 and r - b > 30
        return brown >= 2

    def close_button(self, frame):
        """The red cross of the upgrades window."""
        s = self.lay.s
        pieces = frame.blobs(CLOSE_RED, (0, 0, self.width, self.height), min_pixels=max(4, int((30 * s * frame.factor) ** 2)))
        def round_with_white_middle(p):
            x0, y0, x1, y1 = p[3]
            if not 0.75 < (x1 - x0) / max(1e-3, y1 - y0) < 1.33:
                return False
            r, g, b = frame.rgb(int(p[0] * frame.factor), int(p[1] * frame.factor))
            return min(r, g, b) > 200

        pieces = [p for p in pieces if round_with_white_middle(p)]
        return max(pieces, key=lambda p: p[2]) if pieces else None

    def orange_buttons(self, frame, rect, min_side):
        pieces = frame.blobs(ORANGE_BUTTON, rect, min_pixels=max(4, int((min_side * frame.factor) ** 2 * 0.5)))
        return [p for p in pieces if p[3][2] - p[3][0] >= min_side and p[3][3] - p[3][1] >= min_side * 0.5]

    # -- hands ------------------------------------------------------------
    def steer(self, dx, dy):
        """Pushes the joystick toward a screen direction (x right, y down)."""
        n = math.hypot(dx, dy)
        if n < 1e-6:
            self.release()
            return
        ux, uy = dx / n, dy / n
        now = time.monotonic()
        if self.stick_down:
            dt = min(now - self.last_move, 1.0)
            self.pos[0] += self.stick_dir[0] * SPEED * dt
            self.pos[1] -= self.stick_dir[1] * SPEED * dt
            self.pos = [max(-YARD, min(YARD, v)) for v in self.pos]
        self.last_move = now
        sx, sy = self.lay.stick
        reach = self.lay.stick_reach
        if not self.stick_down:
            # A few frames between the press and the drag: the joystick comes
            # up where the press is seen.
            run("xdotool", "mousemove", "--window", self.wid, str(int(sx)), str(int(sy)), "mousedown", "1")
            time.sleep(0.12)
            run("xdotool", "mousemove", "--window", self.wid, str(int(sx + ux * reach * 0.3)),
                str(int(sy + uy * reach * 0.3)))
            time.sleep(0.05)
            self.stick_down = True
        run("xdotool", "mousemove", "--window", self.wid, str(int(sx + ux * reach)), str(int(sy + uy * reach)))
        self.stick_dir = (ux, uy)

    def wait_settled(self, seconds=40):
        """Waits while the camera shows the arriving level, until the tractor is back where the camera keeps it."""
        end = time.monotonic() + seconds
        vx, vy = self.lay.vehicle
        r = 0.08 * min(self.width, self.height)
        while time.monotonic() < end:
            frame = self.frame()
            body = frame.pixels(TRACTOR, (vx - r, vy - r, vx + r, vy + r))
            if len(body) > 0.04 * (2 * r * frame.factor) ** 2:
                return True
            time.sleep(0.3)
        self.problems.append("the camera did not come back to the tractor within %d s" % seconds)
        return False

    def steer_to(self, px, py):
        """Toward what the player sees at a window position."""
        at = self.lay.ground_of(px, py)
        if at is None:
            self.steer(px - self.lay.vehicle[0], py - self.lay.vehicle[1])
        else:
            self.steer(at[0], -at[1])

    def locate(self, pad, world):
        """Knows where the vehicle is from a pad seen on the screen."""
        at = self.lay.ground_of(pad[0], pad[1])
        if at is not None:
            self.pos = [world[0] - at[0], world[1] - at[1]]

    def steer_world(self, target):
        """Toward a place of the yard, from where the player thinks the vehicle is."""
        dx, dz = target[0] - self.pos[0], target[1] - self.pos[1]
        self.steer(dx, -dz)
        return math.hypot(dx, dz)

    def release(self):
        if self.stick_down:
            now = time.monotonic()
            dt = min(now - self.last_move, 1.0)
            self.pos[0] += self.stick_dir[0] * SPEED * dt
            self.pos[1] -= self.stick_dir[1] * SPEED * dt
            run("xdotool", "mouseup", "1", check=False)
            self.stick_down = False

    def click(self, x, y):
        self.release()
        run("xdotool", "mousemove", "--window", self.wid, str(int(x)), str(int(y)))
        time.sleep(0.08)
        run("xdotool", "click", "1")

    def drive(self, dx, dy, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.steer(dx, dy)
            time.sleep(0.1)
        self.release()

    # -- playing ----------------------------------------------------------
    def play(self):
        self.start()
        time.sleep(1.0)
        self.shot("arrival-level-shown")
        self.wait_settled()
        self.shot("start-settled")
        deadline = time.monotonic() + self.args.minutes * 60
        phase = "fetch"
        chase_since, chase_fill = time.monotonic(), None
        last_periodic = time.monotonic()
        loaded_at = None
        last_fill = None
        shopped_on = -1
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                self.problems.append("the game ended by itself (exit %s)" % self.proc.returncode)
                return False
            frame = self.frame()
            fill = self.carried(frame)
            lit = self.flag_lit(frame)
            if time.monotonic() - last_periodic > 60:
                last_periodic = time.monotonic()
                self.shot("level%d-%s-%ds" % (self.level, phase, int(deadline - time.monotonic())), once=False)

            for colour, world in ((FACTORY_PAD, FACTORY), (UPGRADE_PAD, UPGRADE_ZONE), (MAP_PAD, MAP_ZONE)):
                seen = frame.blobs(colour, self.lay.field, min_pixels=30)
                if seen:
                    self.locate(max(seen, key=lambda p: p[2]), world)
                    break
            else:
                self.fence_fix(frame)

            cross = self.close_button(frame)
            if cross and phase != "shop":
                # Drove onto the orange pad on the way: buy what the coins reach, as a player would, and go on.
                log(self.size, "the upgrades window came up in phase", phase)
                self.shop(frame, cross, planned=False)
                self.pos = list(UPGRADE_ZONE)
                self.drive(1, -1, 1.0)
                continue
            if phase != "map" and self.map_open(frame):
                log(self.size, "the map window in phase", phase, "- driving off")
                self.shot("unasked-map-window", once=False)
                self.pos = list(MAP_ZONE)
                self.close_map(frame)
                continue

            if phase == "fetch":
                if fill > 0.88 or (loaded_at and time.monotonic() - loaded_at > 4 and fill > 0.15):
                    self.shot("loaded-at-factory")
                    phase, loaded_at, last_fill = "lay", None, None
                    chase_since, chase_fill = time.monotonic(), fill
                    continue
                pads = frame.blobs(FACTORY_PAD, self.lay.field, min_pixels=12)
                pad = max(pads, key=lambda p: p[2]) if pads else None
                at = self.lay.ground_of(pad[0], pad[1]) if pad else None
                loading = last_fill is not None and fill > last_fill + 0.01
                last_fill = fill
                if (at and math.hypot(*at) < 1.8) or loading:
                    # On the pad (or the rolls are coming): stand still while they load.
                    self.release()
                    self.pos = list(FACTORY)
                    loaded_at = loaded_at or time.monotonic()
                    time.sleep(0.3)
                    continue
                if fill > 0.15 and loaded_at is None and pad is None:
                    loaded_at = time.monotonic()
                roof = None if pad else self.factory_roof(frame)
                if pad and self.stuck(frame):
                    # The pad in view but the building (or a fence) in the way:
                    # back off east, the field's side, and come at it again.
                    log(self.size, "stuck short of the factory's pad; going round")
                    self.drive(1.0, 0.0, 1.2)
                    self.drive(0.0, 1.0 if self.pos[1] > FACTORY[1] else -1.0, 0.8)
                elif pad:
                    self.locate(pad, FACTORY)
                    self.steer_to(pad[0], pad[1])
                elif roof and self.stuck(frame):
                    # Against the building: round it on the field's side.
                    self.drive(1.0, -0.2 if self.pos[1] > FACTORY[1] else 0.2, 1.2)
                elif roof:
                    # The pad lies in front of the factory's door, to the right
                    # of the roof as the camera sees it; the roof stands high, so
                    # its ground point lies beyond the building.
                    at = self.lay.ground_of(roof[0], roof[1])
                    if at:
                        self.steer(at[0] + 3.5, -(at[1] - 3.0))
                    else:
                        self.steer_to(roof[0], roof[1])
                elif self.stuck(frame):
                    # Against a fence: along it, toward the factory's row.
                    self.drive(0, 1 if self.pos[1] > FACTORY[1] else -1, 1.2)
                else:
                    # West, where the factory is, a little south of the level.
                    self.steer(-1.0, 0.35 if self.pos[1] > FACTORY[1] else -0.35)
            elif phase == "lay":
                if fill < 0.02:
                    self.shot("stack-laid-empty")
                    if lit and shopped_on < self.level:
                        phase = "shop"
                    elif lit:
                        phase = "map"
                    else:
                        phase = "fetch"
                    log(self.size, "level", self.level, "stack empty; next:", phase)
                    continue
                if chase_fill is not None and abs(fill - chase_fill) > 0.01:
                    chase_since, chase_fill = time.monotonic(), fill
                    self.shot("first-point-laid")
                seeds = [p for p in frame.blobs(SEED, self.lay.field, min_pixels=2, skip=self.off_hud)
                         if self.on_soil(frame, p)]
                vx, vy = self.lay.vehicle
                if time.monotonic() - chase_since > 12:
                    log(self.size, "no point laid for 12 s; driving about")
                    self.drive(-self.stick_dir[1] or 1, self.stick_dir[0], 1.2)
                    chase_since = time.monotonic()
                    continue
                if seeds:
                    # The roller is ahead of the body: aim it, nearest first.
                    rx, ry = vx + self.stick_dir[0] * 0.05 * self.height, vy + self.stick_dir[1] * 0.05 * self.height
                    best = min(seeds, key=lambda p: math.hypot(p[0] - rx, (p[1] - ry) * 1.4))
                    self.steer_to(best[0], best[1])
                elif self.stuck(frame):
                    self.drive(1 if self.pos[0] < 0 else -1, -1, 1.2)
                else:
                    self.steer_world(LEVEL_MIDDLE)
            elif phase == "shop":
                if cross:
                    self.shop(frame, cross)
                    shopped_on = self.level
                    self.drive(1, -1, 1.2)
                    phase = "map"
                    continue
                pads = frame.blobs(UPGRADE_PAD, self.lay.field, min_pixels=12)
                pad = max(pads, key=lambda p: p[2]) if pads else None
                if pad:
                    self.locate(pad, UPGRADE_ZONE)
                    self.steer_to(pad[0], pad[1])
                elif self.stuck(frame):
                    self.drive(-1 if self.pos[0] > UPGRADE_ZONE[0] else 1, 0.2, 1.2)
                else:
                    # The orange pad is in the near left corner.
                    self.steer(-1.0, 1.0 if self.pos[1] > -9 else 0.1)
            elif phase == "map":
                if self.map_choice(frame) and self.choose_level():
                    if self.level >= self.args.until_level:
                        return True
                    phase = "fetch"
                    continue
                pads = frame.blobs(MAP_PAD, self.lay.field, min_pixels=12)
                pad = max(pads, key=lambda p: p[2]) if pads else None
                if pad:
                    self.locate(pad, MAP_ZONE)
                    at = self.lay.ground_of(pad[0], pad[1])
                    if at and math.hypot(*at) < 1.2:
                        # On the pad: stop there and let the map come up.
                        self.release()
                        time.sleep(0.8)
                        if not self.map_choice(self.frame()):
                            self.drive(at[0], -at[1], 0.3)
                        continue
                    self.steer_to(pad[0], pad[1])
                elif self.stuck(frame):
                    self.drive(1 if self.pos[0] < MAP_ZONE[0] else -1, 0.2, 1.2)
                else:
                    # The blue pad is in the near right corner.
                    self.steer(1.0, 1.0 if self.pos[1] > -9 else 0.1)
            time.sleep(0.05)
        self.problems.append("out of time in phase %s on level %d" % (phase, self.level))
        return False

    def shop(self, frame, cross, planned=True):
        """Buys every upgrade the money reaches: first on the page the window opened on (where the
        tutorial's hint points, topmost), then tab by tab; then closes the window unless it closed itself."""
        self.release()
        time.sleep(0.6)
        self.shot("upgrades-window" if planned else "upgrades-window-on-the-way")
        k = (cross[3][2] - cross[3][0]) / 112.0
        tabs_y = cross[1] + 130 * k
        bought = 0
        for dx in (None, -580, -324, -68):
            if not self.close_button(self.frame()):
                log(self.size, "the upgrades window closed itself (the tutorial's purchase is done)")
                break
            if dx is not None:
                self.click(cross[0] + dx * k, tabs_y)
                time.sleep(0.7)
            for _ in range(8):
                now = self.frame()
                if not self.close_button(now):
                    break
                buttons = self.orange_buttons(now, (0, tabs_y + 60 * k, self.width, self.height), 120 * k)
                if not buttons:
                    break
                b = min(buttons, key=lambda p: p[1])
                self.click(b[0], b[1])
                bought += 1
                time.sleep(0.8)
                self.shot("upgrade-bought")
        log(self.size, "bought", bought, "upgrade levels")
        if bought == 0 and planned:
            log(self.size, "level %d: nothing the coins reach in the upgrades window" % self.level)
        now = self.frame()
        if not self.close_button(now):
            return
        self.click(*self.close_button(now)[:2])
        time.sleep(1.0)
        if self.close_button(self.frame()):
            self.problems.append("the upgrades window's cross did not close it")
            self.shot("upgrades-window-still-open")

    def map_buttons(self, frame):
        k = min(self.width, self.height) / SHORTER_REFERENCE
        buttons = self.orange_buttons(frame, (0, 0, self.width, self.height), 100 * k)
        return [b for b in buttons if 0.7 < (b[3][3] - b[3][1]) / max(1e-3, b[3][2] - b[3][0]) < 1.4]

    def map_open(self, frame):
        """Open level buttons (orange) and locked ones (grey) of one size."""
        buttons = self.map_buttons(frame)
        if not buttons:
            return False
        side = buttons[0][3][2] - buttons[0][3][0]
        locked = frame.blobs(LOCKED_GREY, (0, 0, self.width, self.height),
                             min_pixels=max(4, int((side * 0.6 * frame.factor) ** 2)))
        return len(locked) >= 2

    def close_map(self, frame):
        """Taps the map's cross (the small orange button); drives off the pad when there is none."""
        buttons = self.map_buttons(frame)
        side = max((b[3][2] - b[3][0] for b in buttons), default=0)
        crosses = [b for b in buttons if b[3][2] - b[3][0] < 0.7 * side]
        if crosses:
            cross = min(crosses, key=lambda b: b[1])
            self.click(cross[0], cross[1])
            time.sleep(0.8)
        else:
            self.drive(-1, -1, 1.2)

    def map_choice(self, frame):
        """The newest open level's button, once the map window is up (the level buttons, not the cross)."""
        buttons = self.map_buttons(frame)
        if len(buttons) < 2 or not self.map_open(frame):
            return None
        side = max(b[3][2] - b[3][0] for b in buttons)
        levels = [b for b in buttons if b[3][2] - b[3][0] > 0.7 * side]
        if len(levels) < 2:
            return None
        return max(levels, key=lambda b: (round(b[1] / side), b[0]))

    def choose_level(self):
        """Taps the newest open level on the map, if the map is still up once the tractor stands."""
        self.release()
        time.sleep(0.5)
        button = self.map_choice(self.frame())
        if not button:
            return False
        self.shot("map-window-level%d" % self.level)
        for attempt in range(3):
            self.click(button[0], button[1])
            time.sleep(2.0)
            now = self.frame()
            if not self.map_open(now):
                self.problems.append("level %d: the map closed on a tap on a level's button" % self.level)
                return False
            # The pin moves onto the level in play.
            red = now.pixels(((0xE8, 0x45, 0x3C), 40), button[3])
            if len(red) > 6:
                break
            log(self.size, "the tap on the map's level button did not choose it; tapping again")
            self.shot("map-tap-not-taken", once=False)
        else:
            self.problems.append("level %d: three taps on the next level's button did not choose it" % self.level)
            return False
        time.sleep(1.5)
        self.level += 1
        self.shot("level%d-chosen" % self.level)
        self.close_map(self.frame())
        self.drive(0, -1, 1.0)
        self.wait_settled()
        self.shot("level%d-start" % self.level)
        log(self.size, "chose level", self.level)
        return True


def start_display():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x2400x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "verdant"))
    parser.add_argument("--sizes", default="540x960,1080x2340,1280x720")
    parser.add_argument("--until-level", type=int, default=2)
    parser.add_argument("--minutes", type=float, default=30, help="time allowed per size")
    parser.add_argument("--out", default=None)
    parser.add_argument("--display", default=None)
    parser.add_argument("--keep-data", action="store_true", help="keep each size's data folder")
    args = parser.parse_args()
    for tool in ("xdotool", "import", "convert"):
        if not shutil.which(tool):
            sys.exit("play-by-hand: needs %s" % tool)
    out = args.out or tempfile.mkdtemp(prefix="verdant-by-hand-shots-")
    xvfb = None
    if args.display:
        os.environ["DISPLAY"] = args.display
    elif not os.environ.get("DISPLAY"):
        xvfb, os.environ["DISPLAY"] = start_display()
    ok = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("play-by-hand: stopped"))
    try:
        for size in args.sizes.split(","):
            folder = os.path.join(out, size)
            os.makedirs(folder, exist_ok=True)
            player = Player(args, size, folder)
            started = time.monotonic()
            try:
                reached = player.play()
            except SystemExit:
                player.quit()
                raise
            except Exception as e:  # a capture or xdotool failing: say so, keep the others going
                player.problems.append("stopped on %r" % e)
                reached = False
            finally:
                if hasattr(player, "proc"):
                    code = player.quit()
                    if code != 0:
                        player.problems.append("the game's exit code at quit was %s" % code)
            saved = player.record() if hasattr(player, "proc") else None
            if saved is not None:
                index = saved.get("levelIndex", 0)
                stars = {k: v.get("starsData", {}).get("stars")
                         for k, v in saved.get("levelsData", {}).get("levelsDDataDict", {}).items()}
                log(size, "saved: level index", index, "money", saved.get("money", saved.get("Money")),
                    "stars", stars, "upgrades", saved.get("upgradesData"))
                if index < args.until_level:
                    player.problems.append("the saved level index is %d, not %d" % (index, args.until_level))
                    reached = False
            with open(os.path.join(folder, "game.log"), errors="replace") as game_log:
                if "Tutorial passed" not in game_log.read():
                    player.problems.append("the tutorial was not passed (its steps are in game.log)")
            minutes = (time.monotonic() - started) / 60
            log(size, "%s in %.1f min; %d screenshots in %s" % ("reached level %d" % args.until_level if reached
                                                                 else "did not reach the level", minutes,
                                                                 len(player.shots), folder))
            for problem in player.problems:
                log(size, "problem:", problem)
            ok = ok and reached and not player.problems
            if not args.keep_data:
                shutil.rmtree(player.data, ignore_errors=True)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
