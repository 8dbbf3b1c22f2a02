#!/usr/bin/env python3
"""Draws the store's sprite atlas and theme pictures: rounded buttons, tabs, panels and simple
icons, all from signed distances, so no art comes from outside. Deterministic: the same script
writes the same files. Run from the repository root: python3 tools/art/store_art.py"""
import json
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ATLAS_DIR = ROOT / "assets" / "textures" / "atlases"
TEX_DIR = ROOT / "assets" / "textures"


def write_png(path, w, h, px):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(bytes(int(max(0, min(255, round(c * 255)))) for c in px[y * w + x]))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def over(dst, src):
    sa = src[3]
    da = dst[3]
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * sa + dst[i] * da * (1 - sa)) / a for i in range(3)) + (a,)


def cover(d):
    """Anti-aliased coverage of a signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def triangle(x, y, pts):
    # Signed distance to a convex polygon, its corners in either order.
    d = float("inf")
    signs = set()
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        signs.add(ex * wy - ey * wx >= 0)
    return -d if len(signs) == 1 else d


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def paint(self, x0, y0, w, h, fn):
        for y in range(h):
            for x in range(w):
                c = fn(x + 0.5, y + 0.5)
                if c and c[3] > 0:
                    i = (y0 + y) * self.w + x0 + x
                    self.px[i] = over(self.px[i], c)


def button(top, bottom, border, radius=14, size=64):
    def fn(x, y):
        d = rounded_box(x, y, size / 2, size / 2, size / 2 - 1, size / 2 - 1, radius)
        a = cover(d)
        if a <= 0:
            return None
        t = y / size
        base = tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3))
        # A thin rim and a soft highlight along the top edge.
        rim = cover(d + 2.5)
        col = tuple(border[i] * (1 - rim) + base[i] * rim for i in range(3))
        if y < size * 0.45:
            col = tuple(min(1.0, c + 0.08 * (1 - y / (size * 0.45))) for c in col)
        return col + (a,)
    return fn


def icon(shape_fn, fg, bg=None, size=64):
    def fn(x, y):
        c = None
        if bg is not None:
            a = cover(circle(x, y, size / 2, size / 2, size / 2 - 2))
            if a > 0:
                c = bg + (a,)
        a = cover(shape_fn(x, y))
        if a > 0:
            c = over(c or (0, 0, 0, 0), fg + (a,))
        return c
    return fn


def arrow(direction, size=64):
    s = size
    if direction < 0:
        pts = [(s * 0.62, s * 0.22), (s * 0.62, s * 0.78), (s * 0.30, s * 0.50)]
        pts = [pts[0], pts[2], pts[1]]
    else:
        pts = [(s * 0.38, s * 0.22), (s * 0.70, s * 0.50), (s * 0.38, s * 0.78)]
        pts = [pts[0], pts[2], pts[1]]
    def shape(x, y):
        return triangle(x, y, pts) - 2
    return shape


def lock_shape(x, y, s=64):
    body = rounded_box(x, y, s / 2, s * 0.64, s * 0.26, s * 0.2, 5)
    ring = abs(circle(x, y, s / 2, s * 0.40, s * 0.15)) - s * 0.05
    if y > s * 0.44:
        ring = max(ring, 1.0)
    return min(body, ring)


def check_shape(x, y, s=64):
    def seg(ax, ay, bx, by):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - s * 0.07
    return min(seg(s * 0.28, s * 0.52, s * 0.44, s * 0.68), seg(s * 0.44, s * 0.68, s * 0.74, s * 0.34))


def coin(x, y, s=48):
    d = circle(x, y, s / 2, s / 2, s / 2 - 2)
    a = cover(d)
    if a <= 0:
        return None
    inner = cover(d + 5)
    t = y / s
    gold = (1.0, 0.84 - 0.2 * t, 0.25 - 0.15 * t)
    dark = (0.75, 0.52, 0.1)
    col = tuple(dark[i] * (1 - inner) + gold[i] * inner for i in range(3))
    return col + (a,)


def frame(edge, width=6, size=64, fill=(0.0, 0.0, 0.0, 0.35)):
    # A slot frame for the prop bar: a coloured edge round a dim window.
    def fn(x, y):
        if min(x, y, size - 1 - x, size - 1 - y) < width:
            return edge + (1.0,)
        return fill
    return fn


def bubble(arrow_up, fg=(1, 1, 1), bg=(0.12, 0.36, 0.78)):
    # A speech bubble with an arrow: up to bring the chat lines in, down to put them away.
    def shape(x, y):
        body = rounded_box(x, y, 32, 28, 22, 15, 7) <= 0
        tail = triangle(x, y, [(18, 40), (28, 40), (16, 50)]) <= 0
        return body or tail
    def fn(x, y):
        if shape(x, y):
            cy = 28
            dy = (cy - y) if arrow_up else (y - cy)
            if abs(x - 32) <= 9 - abs(dy + 4) * 0.9 and -8 <= dy <= 6:
                return bg + (1.0,)
            return fg + (1.0,)
        if rounded_box(x, y, 32, 32, 30, 30, 12) <= 0:
            return bg + (1.0,)
        return None
    return fn


def badge(col, size=64):
    # A team badge: a head and shoulders in the team's colour.
    def fn(x, y):
        if circle(x, y, 32, 22, 11) <= 0:
            return col + (1.0,)
        if rounded_box(x, y, 32, 50, 20, 12, 10) <= 0 and y > 38:
            return col + (1.0,)
        if circle(x, y, 32, 32, 31) <= 0:
            return (0.08, 0.09, 0.12, 0.85)
        return None
    return fn


def seg_dist(x, y, ax, ay, bx, by):
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
    return math.hypot(x - ax - ex * t, y - ay - ey * t)


def prop_icon(kind, col=(0.92, 0.9, 0.84)):
    # The prop bar's item pictures, drawn in one light colour on clear ground (y grows downwards).
    def shape(x, y):
        if kind == "hand":
            return circle(x, y, 24, 28, 10) <= 0 or any(
                seg_dist(x, y, 24 + dx, 22, 24 + dx * 1.3, 8) <= 2.5 for dx in (-8, -3, 2, 7))
        if kind == "club":
            return seg_dist(x, y, 12, 38, 34, 12) <= 4 + 3 * max(0.0, (24 - y) / 12)
        if kind == "sword":
            return (seg_dist(x, y, 14, 36, 38, 8) <= 2.5 or seg_dist(x, y, 12, 28, 22, 38) <= 2.5
                    or seg_dist(x, y, 8, 42, 14, 36) <= 3)
        if kind == "bow":
            r = math.hypot(x - 10, y - 24)
            return (abs(r - 20) <= 2.5 and x >= 12) or seg_dist(x, y, 22, 8, 22, 40) <= 1
        if kind == "ladder":
            return (seg_dist(x, y, 16, 6, 16, 42) <= 2.5 or seg_dist(x, y, 32, 6, 32, 42) <= 2.5
                    or any(seg_dist(x, y, 16, ry, 32, ry) <= 2 for ry in (12, 20, 28, 36)))
        if kind == "valve":
            r = math.hypot(x - 24, y - 24)
            return abs(r - 15) <= 3 or r <= 4 or any(
                seg_dist(x, y, 24, 24, 24 + 15 * math.cos(a), 24 + 15 * math.sin(a)) <= 2 for a in (0.4, 2.5, 4.6))
        if kind == "bomb":
            return circle(x, y, 22, 28, 13) <= 0 or seg_dist(x, y, 30, 16, 38, 8) <= 2
        return False
    def fn(x, y):
        if shape(x, y):
            return col + (1.0,)
        return None
    return fn


# Themed props share their picture; the theme number follows the name.
PROP_ICONS = [("hand", "hand"), ("ladder", "ladder"), ("valve", "valve"), ("bomb", "bomb")] + [
    (f"{k}_{n}", k) for k in ("club", "sword", "bow") for n in range(4)]


SPRITES = [
    # name, width, height, painter, border (left, top, right, bottom) for sliced sprites
    ("ButtonBlue", 64, 64, button((0.30, 0.62, 0.98), (0.12, 0.36, 0.78), (0.06, 0.18, 0.42)), 18),
    ("ButtonGreen", 64, 64, button((0.36, 0.86, 0.42), (0.12, 0.58, 0.22), (0.05, 0.3, 0.1)), 18),
    ("ButtonOrange", 64, 64, button((1.0, 0.72, 0.25), (0.93, 0.45, 0.08), (0.5, 0.22, 0.02)), 18),
    ("ButtonRed", 64, 64, button((0.95, 0.38, 0.34), (0.72, 0.14, 0.12), (0.38, 0.05, 0.05)), 18),
    ("ButtonGrey", 64, 64, button((0.55, 0.57, 0.6), (0.38, 0.4, 0.43), (0.2, 0.21, 0.23)), 18),
    ("ProfileInfo", 64, 64, button((0.22, 0.26, 0.33), (0.14, 0.17, 0.22), (0.06, 0.07, 0.1)), 18),
    ("ProfileInfo_S", 64, 64, button((1.0, 0.72, 0.25), (0.93, 0.45, 0.08), (0.5, 0.22, 0.02)), 18),
    ("ThemePageBtn", 64, 64, button((0.22, 0.26, 0.33), (0.14, 0.17, 0.22), (0.06, 0.07, 0.1)), 18),
    ("ThemePageBtn_S", 64, 64, button((1.0, 0.72, 0.25), (0.93, 0.45, 0.08), (0.5, 0.22, 0.02)), 18),
    ("PanelBack", 64, 64, button((0.10, 0.12, 0.17), (0.06, 0.07, 0.1), (0.3, 0.34, 0.42)), 18),
    ("ArrowLeft", 64, 64, icon(arrow(-1), (1, 1, 1), (0.12, 0.36, 0.78)), 0),
    ("ArrowRight", 64, 64, icon(arrow(1), (1, 1, 1), (0.12, 0.36, 0.78)), 0),
    ("Lock", 64, 64, icon(lock_shape, (0.98, 0.85, 0.3), (0.1, 0.1, 0.12)), 0),
    ("Equipped", 64, 64, icon(check_shape, (1, 1, 1), (0.15, 0.65, 0.25)), 0),
    ("Coin", 48, 48, coin, 0),
    ("White", 8, 8, lambda x, y: (1.0, 1.0, 1.0, 1.0), 0),
    ("Null", 4, 4, lambda x, y: None, 0),
    # The match HUD: prop slot frames, the chat-lines button, team badges and health bars.
    ("PropKuang", 64, 64, frame((0.55, 0.58, 0.64)), 10),
    ("PropKuangS", 64, 64, frame((1.0, 0.78, 0.2), width=8), 10),
    ("PopChatText", 64, 64, bubble(False), 0),
    ("PushChatText", 64, 64, bubble(True), 0),
    ("player", 64, 64, badge((0.95, 0.55, 0.15)), 0),
    ("player2", 64, 64, badge((0.3, 0.6, 1.0)), 0),
    ("blood_red", 8, 8, lambda x, y: (0.9, 0.2, 0.15, 1.0), 0),
    ("blood_green", 8, 8, lambda x, y: (0.25, 0.85, 0.3, 1.0), 0),
] + [(name, 48, 48, prop_icon(kind), 0) for name, kind in PROP_ICONS]


def make_atlas():
    width = 256
    x = y = 0
    row_h = 0
    placed = []
    for name, w, h, fn, border in SPRITES:
        if x + w > width:
            x, y = 0, y + row_h + 2
            row_h = 0
        placed.append((name, x, y, w, h, fn, border))
        x += w + 2
        row_h = max(row_h, h)
    height = y + row_h
    canvas = Canvas(width, height)
    sprites = {}
    for name, sx, sy, w, h, fn, border in placed:
        canvas.paint(sx, sy, w, h, fn)
        sprites[name] = [sx, sy, w, h] + ([border] * 4 if border else [])
    write_png(ATLAS_DIR / "store.png", width, height, canvas.px)
    (ATLAS_DIR / "store.json").write_text(
        json.dumps({"image": "store.png", "sprites": sprites}, indent=1) + "\n")


def theme_picture(path, sky_top, sky_bottom, ground, extra):
    w, h = 320, 180
    c = Canvas(w, h)
    def base(x, y):
        t = y / h
        if y > h * 0.68:
            return ground + (1.0,)
        return tuple(sky_top[i] * (1 - t) + sky_bottom[i] * t for i in range(3)) + (1.0,)
    c.paint(0, 0, w, h, base)
    c.paint(0, 0, w, h, extra)
    write_png(path, w, h, c.px)


def prison(x, y):
    # Stone walls with a barred window and a watch tower.
    if 60 < x < 260 and 70 < y < 124:
        if 130 < x < 190 and 82 < y < 112:
            bar = (int(x) - 130) % 12 < 3
            return (0.15, 0.15, 0.18, 1.0) if bar else (0.95, 0.8, 0.45, 1.0)
        brick = ((int(y) // 9) + (int(x) // 18)) % 2
        return (0.55 + 0.05 * brick, 0.53 + 0.05 * brick, 0.5, 1.0)
    if 230 < x < 262 and 30 < y < 70:
        return (0.45, 0.44, 0.42, 1.0)
    return None


def christmas(x, y):
    # A snowy tree with lights and falling snow.
    if triangle(x, y, [(110, 40), (70, 122), (150, 122)]) < 0:
        lit = ((int(x) * 73856093) ^ (int(y) * 19349663)) % 61 == 0
        return (1.0, 0.85, 0.2, 1.0) if lit else (0.1, 0.45, 0.22, 1.0)
    if 104 < x < 116 and 122 <= y < 134:
        return (0.4, 0.25, 0.1, 1.0)
    if ((int(x) * 83492791) ^ (int(y) * 2654435761)) % 173 == 0 and y < 122:
        return (1, 1, 1, 1.0)
    if circle(x, y, 250, 40, 18) < 0:
        return (0.95, 0.95, 0.85, 1.0)
    return None


def pirate(x, y):
    # A ship with sails on the sea.
    if 60 < x < 220 and 104 < y < 122 and y - 104 < (x - 60) * 0.6 and y - 104 < (220 - x) * 0.6 + 6:
        return (0.45, 0.28, 0.12, 1.0)
    if 136 < x < 142 and 40 < y < 106:
        return (0.3, 0.2, 0.1, 1.0)
    if triangle(x, y, [(142, 44), (142, 100), (196, 96)]) < 0:
        return (0.95, 0.93, 0.86, 1.0)
    if 142 < x < 160 and 42 < y < 54:
        return (0.1, 0.1, 0.1, 1.0)
    return None


if __name__ == "__main__":
    ATLAS_DIR.mkdir(parents=True, exist_ok=True)
    make_atlas()
    theme_picture(TEX_DIR / "ThemeNormal.png", (0.45, 0.62, 0.85), (0.8, 0.86, 0.9), (0.42, 0.4, 0.36), prison)
    theme_picture(TEX_DIR / "ThemeChristmas.png", (0.08, 0.12, 0.3), (0.3, 0.35, 0.55), (0.93, 0.95, 0.98),
                  christmas)
    theme_picture(TEX_DIR / "ThemePirate.png", (0.95, 0.6, 0.35), (0.98, 0.85, 0.55), (0.1, 0.35, 0.55), pirate)
