#!/usr/bin/env python3
"""Draws the menus' own art: the map logos of the room list, the connection bars, the team-battle
map picture, the two guide pages, the three menu chimes and the coin sounds. Builds on the store's drawing helpers;
deterministic. Run from the repository root: python3 tools/art/menu_art.py"""
import json
import math
import struct
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from store_art import (ATLAS_DIR, ROOT, TEX_DIR, Canvas, circle, cover, rounded_box, theme_picture,  # noqa: E402
                       triangle, write_png, prison, pirate, christmas)

AUDIO_DIR = ROOT / "assets" / "audio"


def logo(bg, fg_fn):
    def fn(x, y):
        d = rounded_box(x, y, 32, 32, 30, 30, 10)
        a = cover(d)
        if a <= 0:
            return None
        c = bg + (a,)
        f = fg_fn(x, y)
        if f:
            c = tuple(c[i] * (1 - f[3]) + f[i] * f[3] for i in range(3)) + (a,)
        return c
    return fn


def bars_fg(x, y):
    # Prison bars.
    if 14 < x < 50 and 14 < y < 50 and (int(x) - 14) % 9 < 3:
        return (0.2, 0.2, 0.24, 1.0)
    return None


def tree_fg(x, y):
    a = cover(triangle(x, y, [(32, 10), (12, 48), (52, 48)]))
    return (0.1, 0.55, 0.25, a) if a > 0 else None


def sail_fg(x, y):
    a = cover(triangle(x, y, [(30, 12), (30, 40), (50, 38)]))
    if a > 0:
        return (0.96, 0.94, 0.86, a)
    if 12 < x < 52 and 42 < y < 50:
        return (0.45, 0.28, 0.12, 1.0)
    return None


def soldiers_fg(x, y):
    # Two soldiers of the two teams.
    for cx, col in ((22, (0.3, 0.5, 1.0)), (42, (0.95, 0.4, 0.25))):
        a = cover(min(circle(x, y, cx, 20, 6), rounded_box(x, y, cx, 38, 7, 12, 3)))
        if a > 0:
            return col + (a,)
    return None


def question_fg(x, y):
    ring = abs(circle(x, y, 32, 26, 11)) - 3.5
    if y > 28 and x < 32:
        ring = 9
    stem = rounded_box(x, y, 32, 40, 3, 5, 1)
    dot = circle(x, y, 32, 51, 3.5)
    a = cover(min(ring, stem, dot))
    return (1, 1, 1, a) if a > 0 else None


def ping(level):
    def fn(x, y):
        for i in range(5):
            h = 10 + i * 8
            x0 = 6 + i * 11
            d = rounded_box(x, y, x0 + 4, 58 - h / 2, 4, h / 2, 2)
            a = cover(d)
            if a > 0:
                on = i < level
                col = (0.3, 0.9, 0.4) if on and level >= 3 else (1.0, 0.75, 0.2) if on else (0.35, 0.37, 0.4)
                if on and level <= 1:
                    col = (0.95, 0.3, 0.25)
                return col + (a,)
        return None
    return fn


SPRITES = [
    ("map_1", 64, 64, logo((0.55, 0.53, 0.5), bars_fg)),
    ("map_2", 64, 64, logo((0.85, 0.9, 0.97), tree_fg)),
    ("map_3", 64, 64, logo((0.15, 0.45, 0.7), sail_fg)),
    ("map_unknown", 64, 64, logo((0.35, 0.37, 0.42), question_fg)),
    ("map_battle", 64, 64, logo((0.5, 0.58, 0.4), soldiers_fg)),
] + [("ping_%d" % i, 64, 64, ping(i)) for i in range(6)]


def make_atlas():
    width = 256
    x = y = row_h = 0
    placed = []
    for name, w, h, fn in SPRITES:
        if x + w > width:
            x, y, row_h = 0, y + row_h + 2, 0
        placed.append((name, x, y, w, h, fn))
        x += w + 2
        row_h = max(row_h, h)
    canvas = Canvas(width, y + row_h)
    sprites = {}
    for name, sx, sy, w, h, fn in placed:
        canvas.paint(sx, sy, w, h, fn)
        sprites[name] = [sx, sy, w, h]
    write_png(ATLAS_DIR / "menu.png", width, y + row_h, canvas.px)
    (ATLAS_DIR / "menu.json").write_text(json.dumps({"image": "menu.png", "sprites": sprites}, indent=1) + "\n")


def yard(x, y):
    # Crates and a wall of the battle yard, two soldiers in team colours.
    if 40 < x < 110 and 88 < y < 124:
        return (0.6, 0.42, 0.2, 1.0) if (int(x) + int(y)) % 14 > 1 else (0.4, 0.27, 0.12, 1.0)
    if 200 < x < 300 and 70 < y < 124:
        return (0.5, 0.5, 0.52, 1.0)
    for cx, col in ((150, (0.25, 0.45, 0.95)), (180, (0.9, 0.35, 0.2))):
        if circle(x, y, cx, 84, 7) < 0 or rounded_box(x, y, cx, 106, 8, 14, 4) < 0:
            return col + (1.0,)
    return None


def guide_page(path, draw):
    w, h = 480, 270
    c = Canvas(w, h)
    c.paint(0, 0, w, h, lambda x, y: (0.1 + 0.05 * y / h, 0.13 + 0.05 * y / h, 0.2 + 0.08 * y / h, 1.0))
    c.paint(0, 0, w, h, draw)
    write_png(path, w, h, c.px)


def controls(x, y):
    # The move stick at the left, look area and buttons at the right.
    a = cover(abs(circle(x, y, 100, 180, 56)) - 3)
    if a > 0:
        return (0.8, 0.85, 0.95, a)
    a = cover(circle(x, y, 100, 180, 24))
    if a > 0:
        return (0.5, 0.7, 1.0, a)
    for cx, cy, col in ((400, 200, (0.95, 0.35, 0.3)), (340, 220, (0.3, 0.85, 0.4)), (410, 130, (1.0, 0.7, 0.2))):
        a = cover(circle(x, y, cx, cy, 26))
        if a > 0:
            return col + (a,)
    if 250 < x < 320 and 70 < y < 74:
        return (0.8, 0.85, 0.95, 1.0)
    return None


def bots(x, y):
    # A soldier facing three bots, coins above.
    for cx in (300, 350, 400):
        if circle(x, y, cx, 150, 12) < 0 or rounded_box(x, y, cx, 190, 14, 26, 6) < 0:
            return (0.75, 0.3, 0.25, 1.0)
    if circle(x, y, 110, 150, 14) < 0 or rounded_box(x, y, 110, 195, 16, 30, 6) < 0:
        return (0.3, 0.5, 0.95, 1.0)
    if 126 < x < 180 and 178 < y < 184:
        return (0.2, 0.2, 0.2, 1.0)
    for cx in (300, 350, 400):
        if circle(x, y, cx, 100, 10) < 0:
            return (1.0, 0.84, 0.25, 1.0)
    return None


def chime(path, notes, seconds=0.5, rate=22050):
    frames = bytearray()
    n = int(seconds * rate)
    for i in range(n):
        t = i / rate
        v = 0.0
        for k, f in enumerate(notes):
            start = k * 0.08
            if t >= start:
                u = t - start
                v += math.sin(2 * math.pi * f * u) * math.exp(-u * 7)
        v = max(-1.0, min(1.0, v * 0.3))
        frames += struct.pack("<h", int(v * 32767))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    make_atlas()
    theme_picture(TEX_DIR / "MapTeamBattle.png", (0.55, 0.7, 0.9), (0.85, 0.88, 0.9), (0.45, 0.5, 0.35), yard)
    guide_page(TEX_DIR / "Guide_1.png", controls)
    guide_page(TEX_DIR / "Guide_2.png", bots)
    chime(AUDIO_DIR / "MenuChime1.wav", [660, 880])
    chime(AUDIO_DIR / "MenuChime2.wav", [523, 659, 784])
    chime(AUDIO_DIR / "MenuChime3.wav", [784, 587])
    # The purse: bright rising clinks when coins come in, falling ones when they are spent.
    chime(AUDIO_DIR / "CoinsIn.wav", [1319, 1760, 2093], 0.45)
    chime(AUDIO_DIR / "CoinsOut.wav", [1568, 1175, 880], 0.45)
