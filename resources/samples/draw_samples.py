#!/usr/bin/env python3
"""Draws the sample images that the editor ships and writes them as PNG files beside this script.

  tiles.png           a tile sheet of 16 x 16 tiles of 16 pixels (256 x 256) for a first project
                      of one's own ("New...", tile size 16). Tiles 1 to 126 are opaque
                      backgrounds (sky, earth, bricks, water, wood, metal, caves, rooms); tiles
                      127 to 256 are foreground pieces on a transparent background (ladders,
                      platforms, pipes, doors, signs, decoration, hazards, switches). 126 is
                      where a project with no episode's tile counts puts the last background tile.
  Keen4/sprites.png   the sprite images that a new project of episode 4, 5 or 6 cuts into
  Keen5/sprites.png   sprites of 16 x 16 pixels: 8 x 4 sprites, transparent background. Row 1
  Keen6/sprites.png   the hero (standing, walking, jumping, shooting, to the right and left),
                      rows 2 and 3 eight creatures of the episode in two frames each, row 4
                      its items.

Everything is drawn here, from shapes, small pixel maps and a fixed noise, so the files are the
same on every run and change only when a drawing does. Plain python3, no extra modules; the
shape helpers are the icon generator's (../draw_resources.py). `--out DIR` writes into DIR
instead (to compare with what is committed); `--preview DIR` also writes 4x-enlarged previews
there, transparency shown as a grey checkerboard.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True        # no __pycache__ beside the committed files
sys.path.insert(0, os.path.dirname(HERE))
from draw_resources import grid, rect, disc, ring, seg, poly, union, minus, fill, art, outline, \
    layer, shade  # noqa: E402

T = 16                      # tile and sprite size in pixels
INK = (28, 24, 32)          # outline of the foreground pieces and sprites
LAST_BACKGROUND = 126       # tiles 1..126 are backgrounds


# ---------------------------------------------------------------- small tools

def noise(x, y, seed):
    """A fixed pseudo-random number in 0..1 for a pixel (the same on every run)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def tile(value=None):
    return grid(T, T, value)


def put(g, x, y, value):
    if 0 <= y < len(g) and 0 <= x < len(g[0]):
        g[y][x] = value


def hline(g, x0, x1, y, value):
    for x in range(x0, x1 + 1):
        put(g, x, y, value)


def vline(g, x, y0, y1, value):
    for y in range(y0, y1 + 1):
        put(g, x, y, value)


def box(g, x0, y0, x1, y1, value):
    fill(g, rect(x0, y0, x1, y1), value)


def frame(g, x0, y0, x1, y1, value):
    hline(g, x0, x1, y0, value)
    hline(g, x0, x1, y1, value)
    vline(g, x0, y0, y1, value)
    vline(g, x1, y0, y1, value)


def speckle(g, colour, amount, seed, f=-0.25, area=None):
    """Darker (f < 0) or lighter spots over a share of the drawn pixels."""
    for y, row in enumerate(g):
        for x, v in enumerate(row):
            if v is not None and (area is None or area(x + 0.5, y + 0.5)) and \
                    noise(x, y, seed) < amount:
                row[x] = shade(colour, f) if colour else shade(v, f)


def mirror(g):
    return [list(reversed(row)) for row in g]


def flip(g):
    return [list(row) for row in reversed(g)]


def shifted(g, dx, dy):
    out = grid(len(g[0]), len(g))
    for y, row in enumerate(g):
        for x, v in enumerate(row):
            if v is not None:
                put(out, x + dx, y + dy, v)
    return out


def inked(g, diagonal=False):
    outline(g, INK, diagonal)
    return g


def legend(**colours):
    return colours


# ---------------------------------------------------------------- background families

SKY = (110, 170, 235)
SKY_HIGH = (72, 128, 214)
SKY_LOW = (160, 205, 245)
NIGHT = (22, 26, 62)
CLOUD = (248, 250, 255)
CLOUD_SHADE = (200, 214, 236)
GRASS = (70, 170, 60)
GRASS_DARK = (40, 120, 40)
DIRT = (150, 98, 56)
DIRT_DARK = (104, 64, 36)
SAND = (228, 200, 132)
STONE = (132, 132, 140)
WATER = (46, 110, 200)
LAVA = (236, 92, 24)
WOOD = (170, 116, 62)
LEAF = (52, 140, 52)
METAL = (118, 128, 144)
CAVE = (84, 74, 78)


def sky_tile(colour=SKY, band=None):
    g = tile(colour)
    if band:
        for y in range(T):
            for x in range(T):
                g[y][x] = shade(colour, band * y / T)
    return g


def cloud(part):
    """The six pieces of a 3 x 2 cloud: part = (column 0..2, row 0..1)."""
    c, r = part
    g = tile(SKY)
    cx0, cy0 = -16 * c, -16 * r                    # the whole cloud in this tile's frame
    shape = union(disc(cx0 + 12, cy0 + 20, 9), disc(cx0 + 24, cy0 + 14, 11),
                  disc(cx0 + 36, cy0 + 19, 9), rect(cx0 + 6, cy0 + 19, cx0 + 42, cy0 + 26))
    fill(g, shape, CLOUD_SHADE)
    fill(g, lambda px, py: shape(px, py) and shape(px, py + 2.5), CLOUD)
    return g


def sun_tile():
    g = tile(SKY)
    fill(g, disc(8, 8, 7.5), (255, 220, 70))
    fill(g, disc(8, 8, 5.5), (255, 240, 120))
    fill(g, disc(6, 6, 1.6), (255, 252, 210))
    return g


def stars_tile(seed, moon=False):
    g = tile(NIGHT)
    for y in range(T):
        for x in range(T):
            if noise(x, y, seed) < 0.035:
                g[y][x] = (230, 230, 255) if noise(x, y, seed + 1) < 0.5 else (160, 170, 230)
    if moon:
        fill(g, minus(disc(8, 8, 6), disc(11, 6, 5.5)), (244, 236, 190))
    return g


def rain_tile():
    g = tile((122, 130, 146))
    for y in range(T):
        for x in range(T):
            if (x * 3 + y) % 11 == 0 and noise(x, y, 7) < 0.8:
                g[y][x] = (196, 206, 226)
    return g


def earth(top=None, top_colour=GRASS, seed=1, left=False, right=False, bottom=False,
          base=DIRT, stones=0.0, roots=False):
    """Dirt (or another base) with an optional grass, sand or snow top and open edges."""
    g = tile(base)
    speckle(g, None, 0.18, seed, -0.18)
    speckle(g, None, 0.06, seed + 3, 0.15)
    if stones:
        for cx, cy, r in ((4, 11, 1.8), (11, 7, 1.5), (12, 13, 2.0), (6, 5, 1.3)):
            if noise(cx, cy, seed) < stones + 0.4:
                fill(g, disc(cx, cy, r), (150, 146, 140))
                fill(g, disc(cx - 0.5, cy - 0.5, r * 0.5), (190, 186, 180))
    if roots:
        for x0, y0, x1, y1 in ((3, 0, 5, 9), (5, 9, 3, 14), (11, 0, 12, 6), (12, 6, 14, 10)):
            fill(g, seg(x0, y0, x1, y1, 0.6), DIRT_DARK)
    if top:
        depth = 4 if top == 'grass' else 3
        for x in range(T):
            d = depth + (1 if noise(x, 0, seed) < 0.4 else 0)
            for y in range(d):
                g[y][x] = top_colour if y < d - 1 else shade(top_colour, -0.3)
            if top == 'grass' and x % 3 == 1:
                g[0][x] = shade(top_colour, 0.25)
    if left or right or bottom:
        sky = tile(SKY)
        def open_edge(px, py):
            wob = noise(int(py), 0, seed) * 1.5
            return (left and px < 2 + wob) or (right and px > 14 - wob) or \
                (bottom and py > 14 - noise(int(px), 1, seed) * 1.5)
        fill(sky, lambda px, py: not open_edge(px, py), None)
        edge = [[v for v in row] for row in g]
        fill(edge, lambda px, py: True, None)
        layer(g, sky)
        for y in range(T):
            for x in range(T):
                if g[y][x] != SKY and any(0 <= x + dx < T and g[y][x + dx] == SKY
                                          for dx in (-1, 1)):
                    g[y][x] = shade(base, -0.35)
    return g


def slope(up, top_colour=GRASS):
    """A grass slope rising to the right (up) or falling, sky above the line."""
    g = earth('grass', top_colour, seed=5)
    for y in range(T):
        for x in range(T):
            line = (T - 1 - x) if up else x           # the ground's height at this column
            if y < line:
                g[y][x] = SKY
            elif y < line + 3:
                g[y][x] = top_colour if y < line + 2 else shade(top_colour, -0.3)
    return g


def bricks(colour, mortar, bw=8, bh=4, seed=11, cap=False, shadow=-0.2, light=0.15):
    g = tile(mortar)
    for y in range(T):
        row, yy = divmod(y, bh)
        for x in range(T):
            xx = (x + (bw // 2 if row % 2 else 0)) % bw
            if yy == bh - 1 or xx == bw - 1:
                continue
            c = shade(colour, (noise(x // bw + row * 5, row, seed) - 0.5) * 0.25)
            if yy == 0:
                c = shade(c, light)
            elif yy == bh - 2 or xx == bw - 2:
                c = shade(c, shadow)
            g[y][x] = c
    if cap:
        box(g, 0, 0, 15, 2, shade(colour, 0.3))
        hline(g, 0, 15, 3, shade(colour, -0.4))
    return g


def stone_block(colour, seed=3, cracked=False, moss=False):
    g = tile(colour)
    speckle(g, None, 0.2, seed, -0.12)
    hline(g, 0, 15, 0, shade(colour, 0.3))
    vline(g, 0, 0, 15, shade(colour, 0.2))
    hline(g, 0, 15, 15, shade(colour, -0.45))
    vline(g, 15, 0, 15, shade(colour, -0.4))
    if cracked:
        for x0, y0, x1, y1 in ((4, 1, 7, 6), (7, 6, 6, 10), (7, 6, 11, 8), (6, 10, 9, 14)):
            fill(g, seg(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, 0.45), shade(colour, -0.5))
    if moss:
        for x in range(T):
            d = 2 + int(noise(x, 2, seed) * 5)
            for y in range(d):
                g[y][x] = shade((70, 140, 50), -0.25 * (y % 2))
    return g


def battlement():
    g = bricks(STONE, (90, 90, 98), seed=4)
    for x in range(T):
        if x % 8 < 4:
            for y in range(5):
                g[y][x] = SKY
    return g


def window_tile(lit):
    g = bricks(STONE, (90, 90, 98), seed=6)
    glass = (250, 220, 110) if lit else (30, 34, 60)
    fill(g, union(rect(4, 5, 11, 13), disc(8, 5.5, 4)), (70, 60, 60))
    fill(g, union(rect(5, 6, 10, 12), disc(8, 6, 3)), glass)
    vline(g, 7, 3, 12, (70, 60, 60))
    hline(g, 5, 10, 8, (70, 60, 60))
    if lit:
        put(g, 5, 6, (255, 250, 210))
    return g


def arch_tile(side):
    g = bricks(STONE, (90, 90, 98), seed=8)
    cx = 16 if side == 'left' else 0
    fill(g, union(disc(cx, 10, 8), rect(cx - 8, 10, cx + 8, 15)), (30, 26, 36))
    fill(g, ring(cx, 10, 8, 9.5), shade(STONE, 0.2))
    return g


def column_tile():
    g = tile((60, 56, 70))
    box(g, 3, 0, 12, 15, (220, 214, 200))
    for x in (5, 8, 11):
        vline(g, x, 0, 15, (180, 172, 160))
    vline(g, 3, 0, 15, (245, 242, 232))
    vline(g, 12, 0, 15, (150, 144, 134))
    return g


def marble():
    g = tile((232, 228, 236))
    for x0, y0, x1, y1 in ((0, 3, 7, 8), (7, 8, 15, 5), (3, 15, 10, 10), (10, 10, 15, 13)):
        fill(g, seg(x0, y0, x1, y1, 0.5), (180, 172, 196))
    frame(g, 0, 0, 15, 15, (200, 196, 210))
    return g


def cobbles(colour, seed):
    g = tile(shade(colour, -0.5))
    for cx, cy, rx, ry in ((3, 3, 3.5, 2.8), (10, 3, 4, 3), (15.5, 6, 2, 2.5), (6, 9, 4, 3),
                           (13, 10, 3, 3), (1, 10, 2.2, 3), (3, 14.5, 3.5, 2.5),
                           (10, 15, 4, 2.4), (0, 3, 1.5, 2.5)):
        fill(g, lambda px, py, cx=cx, cy=cy, rx=rx, ry=ry:
             ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1, shade(colour, (cx % 3 - 1) * 0.08))
    speckle(g, None, 0.1, seed, 0.15)
    return g


def water_tile(colour, surface=False, seed=21, bubbles=False, above=SKY):
    g = tile(colour)
    for y in range(T):
        for x in range(T):
            if (x + 2 * (y // 4)) % 8 == 0 and y % 4 == 1:
                hline(g, x, x + 2, y, shade(colour, 0.22))
    if surface:
        for x in range(T):
            h = 3 + (1 if (x // 4) % 2 else 0)
            for y in range(h):
                g[y][x] = above
            g[h][x] = shade(colour, 0.45)
            g[h + 1][x] = shade(colour, 0.2)
    if bubbles:
        for cx, cy, r in ((4, 11, 1.8), (9, 6, 1.3), (12, 12, 1.0), (6, 3, 0.9)):
            fill(g, ring(cx, cy, r - 0.8, r), shade(colour, 0.55))
    speckle(g, None, 0.05, seed, -0.12)
    return g


def waterfall(bottom):
    g = tile((70, 140, 220))
    for x in range(T):
        c = (150, 200, 245) if x % 4 in (0, 1) else (90, 160, 230)
        for y in range(T):
            if (y + x * 3) % 7 < 4:
                g[y][x] = c
    if bottom:
        for y in range(9, T):
            for x in range(T):
                if noise(x, y, 31) < 0.3 + (y - 9) * 0.1:
                    g[y][x] = (245, 250, 255)
    return g


def lava_tile(surface):
    g = tile(LAVA)
    for y in range(T):
        for x in range(T):
            v = noise(x // 2, y // 2, 41)
            g[y][x] = (255, 200, 40) if v < 0.18 else (200, 50, 20) if v > 0.82 else LAVA
    if surface:
        for x in range(T):
            h = 3 + int(noise(x // 3, 0, 42) * 2)
            for y in range(h):
                g[y][x] = (60, 20, 20)
            g[h][x] = (255, 236, 120)
    return g


def plants_on(base, kind):
    g = base
    if kind == 'weed':
        for x0, h in ((3, 9), (7, 12), (12, 8)):
            for y in range(T - 1, T - 1 - h, -1):
                put(g, x0 + (1 if (y // 2) % 2 else 0), y, (40, 150, 70))
    else:
        for cx, cy, c in ((5, 11, (255, 110, 120)), (10, 12, (255, 170, 70)),
                          (8, 8, (240, 90, 160))):
            fill(g, disc(cx, cy, 2.4), c)
            fill(g, disc(cx, cy, 1), shade(c, 0.5))
    return g


def sand_floor(colour=SAND, seed=51):
    g = tile(colour)
    speckle(g, None, 0.2, seed, -0.12)
    speckle(g, None, 0.08, seed + 1, 0.2)
    return g


def planks(colour, vertical=False, seed=61):
    g = tile(colour)
    for y in range(T):
        for x in range(T):
            a, b = (x, y) if vertical else (y, x)
            if a % 5 == 4:
                g[y][x] = shade(colour, -0.45)
            elif noise(a // 5, b // 3, seed) < 0.2:
                g[y][x] = shade(colour, -0.12)
            elif a % 5 == 0:
                g[y][x] = shade(colour, 0.15)
    for a, b in ((1, 2), (11, 7), (6, 12)):
        put(g, *((a, b) if not vertical else (b, a)), shade(colour, -0.5))
    return g


def log_end():
    g = tile((60, 40, 24))
    fill(g, disc(8, 8, 7.5), (120, 80, 44))
    fill(g, disc(8, 8, 6.5), (214, 172, 112))
    for r in (2, 4, 5.5):
        fill(g, ring(8, 8, r - 0.5, r), (170, 128, 80))
    return g


def trunk(knot=False):
    g = tile((110, 72, 40))
    for x in range(T):
        for y in range(T):
            if (x + int(noise(0, y // 3, x) * 2)) % 4 == 0:
                g[y][x] = (78, 50, 28)
            elif x % 4 == 2:
                g[y][x] = (132, 90, 52)
    if knot:
        fill(g, disc(8, 9, 3), (70, 44, 24))
        fill(g, disc(8, 9, 1.6), (40, 24, 14))
    return g


def leaves(colour=LEAF, seed=71, sky_top=False, dark=False):
    g = tile(shade(colour, -0.35))
    for cx in range(-4, 20, 5):
        for cy in range(-4, 20, 5):
            ox = (noise(cx, cy, seed) - 0.5) * 3
            oy = (noise(cy, cx, seed) - 0.5) * 3
            fill(g, disc(cx + ox + (2 if (cy // 5) % 2 else 0), cy + oy, 3.2), colour)
            fill(g, disc(cx + ox - 1 + (2 if (cy // 5) % 2 else 0), cy + oy - 1, 1.3),
                 shade(colour, 0.25))
    if dark:
        for row in g:
            for x, v in enumerate(row):
                row[x] = shade(v, -0.35)
    if sky_top:
        for x in range(T):
            h = 4 + int(2.5 * abs(((x + 2) % 8) - 4) / 4)
            for y in range(h):
                g[y][x] = SKY
    return g


def bamboo():
    g = tile((60, 90, 40))
    for x0 in (1, 6, 11):
        box(g, x0, 0, x0 + 3, 15, (150, 200, 80))
        vline(g, x0, 0, 15, (190, 230, 120))
        for y in (4, 11):
            hline(g, x0, x0 + 3, y, (90, 130, 50))
    return g


def hay():
    g = tile((220, 180, 80))
    for y in range(T):
        for x in range(T):
            if (x - y * 2 + int(noise(y, 0, 81) * 5)) % 5 == 0:
                g[y][x] = (170, 130, 40)
            elif noise(x, y, 82) < 0.1:
                g[y][x] = (250, 220, 130)
    return g


def panel(colour, rivets=False, seed=91):
    g = tile(colour)
    frame(g, 0, 0, 15, 15, shade(colour, -0.4))
    hline(g, 1, 14, 1, shade(colour, 0.3))
    vline(g, 1, 1, 14, shade(colour, 0.2))
    if rivets:
        for x, y in ((3, 3), (12, 3), (3, 12), (12, 12)):
            put(g, x, y, shade(colour, 0.5))
            put(g, x + 1, y + 1, shade(colour, -0.5))
    return g


def grate():
    g = tile((40, 44, 52))
    for i in range(T):
        if i % 4 in (0, 1):
            hline(g, 0, 15, i, (120, 128, 140))
            vline(g, i, 0, 15, (120, 128, 140))
    return g


def vent():
    g = panel(METAL)
    for y in range(3, 14, 3):
        hline(g, 3, 12, y, (30, 32, 40))
        hline(g, 3, 12, y + 1, shade(METAL, 0.3))
    return g


def screen(colour, lines):
    g = panel((70, 76, 90))
    box(g, 2, 2, 13, 11, (10, 20, 16))
    for i, (x0, x1) in enumerate(lines):
        hline(g, x0, x1, 4 + 2 * i, colour)
    for x, c in ((3, (255, 80, 80)), (6, (255, 220, 60)), (9, (80, 230, 90))):
        box(g, x, 13, x + 1, 14, c)
    return g


def lights_panel():
    g = panel((60, 64, 78))
    for i in range(3):
        for j in range(3):
            c = [(255, 70, 70), (80, 240, 110), (255, 210, 60), (90, 160, 255)][(i + 2 * j) % 4]
            box(g, 3 + 4 * i, 3 + 4 * j, 4 + 4 * i, 4 + 4 * j, c)
    return g


def stripes(a, b):
    g = tile(a)
    for y in range(T):
        for x in range(T):
            if (x + y) % 8 < 4:
                g[y][x] = b
    return g


def circuit():
    g = tile((20, 90, 50))
    for x0, y0, x1, y1 in ((0, 3, 6, 3), (6, 3, 6, 10), (6, 10, 15, 10), (10, 0, 10, 6),
                           (2, 15, 2, 7), (13, 10, 13, 15)):
        fill(g, seg(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, 0.5), (200, 180, 80))
    for x, y in ((6, 3), (10, 6), (2, 7), (13, 13)):
        fill(g, disc(x + 0.5, y + 0.5, 1.4), (230, 220, 150))
    box(g, 9, 12, 11, 14, (30, 30, 30))
    return g


def floor_plate():
    g = tile((100, 106, 118))
    for y in range(T):
        for x in range(T):
            if (x % 4 == 1 and y % 4 == 1) or (x % 4 == 3 and y % 4 == 3):
                g[y][x] = (150, 156, 170)
    frame(g, 0, 0, 15, 15, (70, 74, 84))
    return g


def space_window():
    g = panel((90, 96, 110))
    inner = stars_tile(93)
    for y in range(2, 14):
        for x in range(2, 14):
            g[y][x] = inner[y][x]
    fill(g, disc(10, 10, 2.5), (230, 140, 80))
    return g


def hexagons():
    g = tile((40, 50, 70))
    for cy in range(-4, 20, 8):
        for cx in range(-4, 20, 8):
            ox = 4 if (cy // 8) % 2 else 0
            pts = [(cx + ox + 3.5 * dx, cy + 3.5 * dy) for dx, dy in
                   ((1, 0), (0.5, 0.86), (-0.5, 0.86), (-1, 0), (-0.5, -0.86), (0.5, -0.86))]
            fill(g, poly(pts), (70, 110, 160))
    return g


def cables():
    g = tile((50, 50, 58))
    for x0, c in ((2, (200, 60, 60)), (6, (60, 120, 220)), (10, (230, 200, 60)),
                  (13, (60, 190, 90))):
        box(g, x0, 0, x0 + 1, 15, c)
        vline(g, x0, 0, 15, shade(c, 0.3))
    hline(g, 0, 15, 7, (150, 150, 160))
    hline(g, 0, 15, 8, (90, 90, 100))
    return g


def reactor():
    g = tile((20, 30, 40))
    fill(g, disc(8, 8, 7), (40, 120, 160))
    fill(g, disc(8, 8, 5), (90, 220, 240))
    fill(g, disc(8, 8, 2.5), (230, 255, 255))
    return g


def rock(colour, seed, crystal=None, dark=False):
    g = tile(colour)
    for y in range(T):
        for x in range(T):
            v = noise(x // 3, y // 2, seed)
            g[y][x] = shade(colour, -0.25) if v < 0.3 else shade(colour, 0.12) if v > 0.85 \
                else colour
    if dark:
        for row in g:
            for x, v in enumerate(row):
                row[x] = shade(v, -0.4)
    if crystal:
        fill(g, poly([(5, 15), (7, 5), (9, 15)]), crystal)
        fill(g, poly([(9, 15), (12, 7), (13, 15)]), shade(crystal, -0.25))
        fill(g, poly([(2, 15), (3, 10), (5, 15)]), shade(crystal, -0.15))
        fill(g, seg(7, 6, 7.5, 13, 0.4), shade(crystal, 0.6))
    return g


def cave_spike(down):
    g = tile((36, 30, 38))
    c = (120, 106, 110)
    pts = [(3, 0), (13, 0), (8, 15)] if down else [(3, 16), (13, 16), (8, 1)]
    fill(g, poly(pts), c)
    fill(g, poly([(p[0] - 0.3 if p[0] > 8 else p[0], p[1]) for p in pts]), c)
    fill(g, seg(6, 2 if down else 14, 8, 12 if down else 4, 0.5), shade(c, 0.25))
    return g


def ice(wall=False):
    g = tile((170, 220, 245))
    if wall:
        g = bricks((170, 220, 245), (120, 170, 210), bw=8, bh=8, light=0.3, shadow=-0.1)
    fill(g, seg(3, 3, 8, 8, 0.6), (240, 250, 255))
    fill(g, seg(9, 10, 12, 13, 0.5), (240, 250, 255))
    return g


def ore(colour, seed):
    g = rock(CAVE, seed)
    for cx, cy in ((4, 4), (11, 6), (6, 11), (12, 12)):
        fill(g, disc(cx, cy, 1.6), colour)
        put(g, cx - 1, cy - 1, shade(colour, 0.6))
    return g


def lava_rock():
    g = tile((34, 28, 30))
    for x0, y0, x1, y1 in ((0, 5, 6, 7), (6, 7, 9, 14), (6, 7, 15, 4), (11, 16, 13, 10)):
        fill(g, seg(x0, y0, x1, y1, 0.6), (240, 90, 30))
    speckle(g, (70, 60, 64), 0.1, 121, 0)
    return g


def obsidian():
    g = tile((30, 20, 44))
    fill(g, poly([(0, 0), (9, 0), (0, 9)]), (54, 40, 80))
    fill(g, poly([(16, 16), (6, 16), (16, 6)]), (44, 30, 66))
    fill(g, seg(3, 3, 6, 6, 0.5), (120, 100, 170))
    return g


def bones_wall(skull):
    g = rock((120, 110, 96), 131)
    bone = (236, 228, 206)
    if skull:
        fill(g, union(disc(8, 7, 5), rect(5, 9, 11, 13)), bone)
        fill(g, disc(6, 7, 1.4), (30, 24, 24))
        fill(g, disc(10, 7, 1.4), (30, 24, 24))
        for x in (6, 8, 10):
            vline(g, x, 11, 13, (120, 110, 96))
    else:
        for x0, y0, x1, y1 in ((2, 3, 12, 6), (4, 12, 13, 10)):
            fill(g, seg(x0, y0, x1, y1, 1), bone)
            fill(g, disc(x0, y0, 1.7), bone)
            fill(g, disc(x1, y1, 1.7), bone)
    return g


def mushroom_wall():
    g = rock((70, 60, 90), 141)
    for cx, cy, c in ((5, 10, (120, 220, 200)), (11, 6, (180, 140, 255))):
        fill(g, seg(cx, cy, cx, cy + 4, 0.7), (220, 210, 230))
        fill(g, minus(disc(cx, cy, 3), rect(cx - 4, cy + 0.5, cx + 4, cy + 4)), c)
    return g


def checker(a, b, size=4):
    g = tile(a)
    for y in range(T):
        for x in range(T):
            if (x // size + y // size) % 2:
                g[y][x] = b
    return g


def wallpaper():
    g = tile((190, 150, 170))
    for x in range(0, T, 4):
        vline(g, x, 0, 15, (160, 110, 140))
    for y in range(2, T, 8):
        for x in range(2, T, 8):
            fill(g, disc(x + 0.5, y + 0.5, 1.3), (240, 220, 150))
    return g


def parquet():
    g = tile((180, 120, 60))
    for y in range(T):
        for x in range(T):
            bx, by = x // 4, y // 4
            a = y % 4 if (bx + by) % 2 else x % 4
            if a == 3:
                g[y][x] = (120, 76, 36)
    return g


def bath_tiles():
    g = tile((200, 225, 235))
    for i in range(0, T, 5):
        hline(g, 0, 15, i, (150, 170, 180))
        vline(g, i, 0, 15, (150, 170, 180))
    return g


def carpet():
    g = tile((170, 36, 44))
    frame(g, 1, 1, 14, 14, (230, 190, 80))
    fill(g, poly([(8, 3), (13, 8), (8, 13), (3, 8)]), (120, 20, 30))
    fill(g, poly([(8, 5), (11, 8), (8, 11), (5, 8)]), (230, 190, 80))
    return g


def bookshelf():
    g = tile((90, 56, 30))
    colours = [(180, 40, 40), (40, 90, 170), (60, 140, 60), (200, 160, 50), (120, 60, 140)]
    for shelf, y0 in enumerate((1, 9)):
        x = 1
        i = shelf
        while x < 15:
            w = 2 if noise(x, shelf, 151) < 0.7 else 1
            h = 5 + int(noise(x, shelf, 152) * 2)
            box(g, x, y0 + 6 - h, min(14, x + w - 1), y0 + 5, colours[i % 5])
            x += w
            i += 2
        hline(g, 0, 15, y0 + 6, (60, 36, 20))
    return g


def painting():
    g = wallpaper()
    box(g, 2, 2, 13, 12, (170, 130, 40))
    box(g, 3, 3, 12, 11, (120, 180, 230))
    box(g, 3, 8, 12, 11, (80, 160, 70))
    fill(g, disc(10, 5, 1.5), (255, 230, 80))
    fill(g, poly([(3, 9), (7, 5), (10, 9)]), (130, 120, 130))
    return g


def fireplace():
    g = bricks((160, 70, 50), (90, 40, 30), seed=161)
    box(g, 3, 5, 12, 15, (24, 16, 14))
    fill(g, poly([(5, 15), (8, 7), (11, 15)]), (250, 150, 40))
    fill(g, poly([(6.5, 15), (8, 10), (9.5, 15)]), (255, 230, 120))
    hline(g, 2, 13, 4, (200, 190, 180))
    return g


def curtains():
    g = tile((120, 24, 40))
    for x in range(T):
        if x % 4 == 0:
            vline(g, x, 0, 15, (80, 14, 26))
        elif x % 4 == 2:
            vline(g, x, 0, 15, (160, 40, 60))
    hline(g, 0, 15, 0, (230, 190, 80))
    hline(g, 0, 15, 1, (190, 150, 60))
    return g


def dungeon(chain=False, torch=False):
    g = bricks((78, 74, 84), (40, 38, 44), bw=8, bh=5, seed=171)
    if chain:
        for y in range(0, 14, 3):
            fill(g, ring(8, y + 1.5, 0.6, 1.6), (170, 170, 180))
        fill(g, ring(8, 14, 1, 2.2), (170, 170, 180))
    if torch:
        box(g, 7, 9, 8, 14, (110, 70, 30))
        fill(g, disc(8, 7, 2.6), (255, 160, 40))
        fill(g, disc(8, 7.5, 1.3), (255, 240, 150))
        fill(g, ring(8, 7, 3.5, 5.5), shade((78, 74, 84), 0.2))
    return g


# ---------------------------------------------------------------- foreground pieces

def round_corners(g):
    """A solid block with its corner pixels left out, so it reads as a piece on its own."""
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
        g[y][x] = None
    return g


def ladder(part, colour=(190, 130, 60)):
    g = tile()
    y0 = 3 if part == 'top' else 0
    y1 = 12 if part == 'bottom' else 15
    box(g, 2, y0, 3, y1, colour)
    box(g, 12, y0, 13, y1, colour)
    for y in range(y0 + 2, y1, 4):
        box(g, 4, y, 11, y + 1, shade(colour, -0.15))
    if part == 'top':
        put(g, 2, y0 - 1, colour)
        put(g, 13, y0 - 1, colour)
    return inked(g)


def rope(end=False, chain=False):
    g = tile()
    if chain:
        for y in range(0, 16 if not end else 10, 4):
            fill(g, ring(8, y + 1.5, 0.5, 1.8), (180, 180, 196))
        if end:
            fill(g, minus(ring(8, 12.5, 1.5, 3), rect(5, 9, 11, 11.5)), (180, 180, 196))
    else:
        box(g, 7, 0, 8, 12 if end else 15, (200, 170, 110))
        for y in range(0, 13 if end else 16, 3):
            put(g, 7, y, (150, 120, 70))
            put(g, 8, y + 1, (150, 120, 70))
        if end:
            fill(g, disc(7.9, 13, 1.9), (200, 170, 110))
    return inked(g)


def pole(part):
    g = tile()
    y0 = 5 if part == 'top' else 0
    y1 = 11 if part == 'bottom' else 15
    box(g, 7, y0, 8, y1, (200, 200, 210))
    vline(g, 7, y0, y1, (240, 240, 250))
    if part == 'top':
        fill(g, disc(8, 3.5, 2.5), (240, 200, 60))
    if part == 'bottom':
        box(g, 4, 12, 11, 15, (120, 120, 130))
    return inked(g)


def vine(end=False):
    g = tile()
    for y in range(0, 12 if end else 16):
        put(g, 7 + (1 if (y // 3) % 2 else 0), y, (50, 150, 50))
        put(g, 8 + (1 if (y // 3) % 2 else 0), y, (30, 110, 30))
    for y, side in ((2, -1), (7, 1), (12, -1)):
        if not end or y < 11:
            fill(g, disc(8 + side * 3.5, y + 0.5, 1.8), (80, 190, 70))
    return inked(g)


def fence(part):
    g = tile()
    wood = (220, 200, 160)
    for x0 in (3, 11):
        if (part == 'left' and x0 == 3) or (part == 'right' and x0 == 11) or part == 'mid':
            fill(g, poly([(x0, 5), (x0 + 1, 3), (x0 + 2, 5), (x0 + 2, 16), (x0, 16)]), wood)
    xa = 3 if part == 'left' else 0
    xb = 12 if part == 'right' else 15
    box(g, xa, 7, xb, 8, shade(wood, -0.15))
    box(g, xa, 12, xb, 13, shade(wood, -0.15))
    return inked(g)


def rail():
    g = tile()
    box(g, 0, 5, 15, 6, (190, 190, 200))
    for x in (2, 10):
        box(g, x, 7, x + 1, 15, (150, 150, 160))
    return inked(g)


def platform(kind, part):
    g = tile()
    xa = 1 if part == 'left' else 0
    xb = 14 if part == 'right' else 15
    if kind == 'wood':
        box(g, xa, 0, xb, 5, WOOD)
        hline(g, xa, xb, 0, shade(WOOD, 0.3))
        hline(g, xa, xb, 5, shade(WOOD, -0.4))
        for x in range(xa, xb + 1):
            if x % 8 == 7:
                vline(g, x, 1, 4, shade(WOOD, -0.4))
        if part != 'mid':
            box(g, 7, 6, 8, 10, shade(WOOD, -0.3))
    elif kind == 'metal':
        box(g, xa, 0, xb, 4, (150, 160, 176))
        hline(g, xa, xb, 0, (210, 216, 230))
        for x in range(xa + 1, xb, 4):
            put(g, x + 1, 2, (90, 96, 110))
        for x in range(xa, xb + 1):
            if (x // 2) % 2:
                put(g, x, 4, (240, 200, 40))
            else:
                put(g, x, 4, (40, 40, 40))
    elif kind == 'stone':
        box(g, xa, 0, xb, 7, STONE)
        hline(g, xa, xb, 0, shade(STONE, 0.35))
        speckle(g, None, 0.2, 181, -0.15)
        for x in range(xa, xb + 1):
            d = 8 + int(noise(x // 2, 0, 182) * 5)
            if part == 'left':
                d = min(d, 8 + x)
            if part == 'right':
                d = min(d, 8 + 15 - x)
            vline(g, x, 8, d - 1, shade(STONE, -0.2))
    elif kind == 'cloud':
        fill(g, union(disc(8 if part == 'mid' else (11 if part == 'left' else 5), 5, 5),
                      rect(0 if part != 'left' else 6, 4, 15 if part != 'right' else 9, 9)),
             CLOUD_SHADE)
        fill(g, union(disc(8 if part == 'mid' else (11 if part == 'left' else 5), 4.5, 4),
                      rect(0 if part != 'left' else 7, 4, 15 if part != 'right' else 8, 7)),
             CLOUD)
    elif kind == 'ice':
        box(g, xa, 0, xb, 4, (180, 230, 250))
        hline(g, xa, xb, 0, (240, 250, 255))
        for x in range(xa, xb + 1):
            if x % 3 == 1:
                vline(g, x, 5, 5 + int(noise(x, 0, 191) * 4), (180, 230, 250))
    return inked(g)


def bridge():
    g = tile()
    hline(g, 0, 15, 1, (150, 120, 70))
    for x0 in range(0, 16, 4):
        box(g, x0, 3, x0 + 2, 6, WOOD)
        hline(g, x0, x0 + 2, 3, shade(WOOD, 0.3))
    return inked(g)


PIPE = (60, 170, 80)


def pipe(kind, colour=PIPE):
    """Pipe pieces: h, v, corners ne nw se sw (the two ends they join), t, x, caps."""
    g = tile()
    ends = {'h': 'ew', 'v': 'ns', 'ne': 'ne', 'nw': 'nw', 'se': 'se', 'sw': 'sw',
            't': 'ews', 'x': 'nesw', 'cap_w': 'e', 'cap_e': 'w', 'cap_n': 's', 'cap_s': 'n'}[kind]
    a, b = 4, 11                                   # the pipe's sides
    body = rect(a, a, b, b)
    arms = {'n': rect(a, 0, b, b), 's': rect(a, a, b, 15), 'w': rect(0, a, b, b),
            'e': rect(a, a, 15, b)}
    shape = union(body, *[arms[e] for e in ends])
    fill(g, shape, colour)
    light, dark = shade(colour, 0.4), shade(colour, -0.35)
    for y in range(T):
        for x in range(T):
            if g[y][x] is None:
                continue
            horiz = ('w' in ends or 'e' in ends) and a <= y <= b and (x < a or x > b)
            vert = ('n' in ends or 's' in ends) and a <= x <= b and (y < a or y > b)
            if horiz or (not vert and len(ends) == 1 and ends in 'ew'):
                g[y][x] = light if y == a + 1 else dark if y == b else colour
            elif vert or (len(ends) == 1 and ends in 'ns'):
                g[y][x] = light if x == a + 1 else dark if x == b else colour
    if kind.startswith('cap'):
        side = kind[-1]
        rim = {'w': rect(a - 2, a - 2, a + 2, b + 2), 'e': rect(b - 2, a - 2, b + 2, b + 2),
               'n': rect(a - 2, a - 2, b + 2, a + 2), 's': rect(a - 2, b - 2, b + 2, b + 2)}[side]
        fill(g, rim, light)
    return inked(g)


def valve():
    g = pipe('h', (150, 150, 160))
    fill(g, ring(8, 8, 3.5, 5.5), (200, 40, 40))
    fill(g, union(rect(7, 2, 8, 13), rect(2, 7, 13, 8)), (200, 40, 40))
    fill(g, disc(8, 8, 1.5), (240, 200, 60))
    return inked(g)


def door(part, colour, metal=False):
    g = tile()
    if part == 'top':
        fill(g, union(rect(2, 5, 13, 15), disc(8, 7, 6)), colour)
        fill(g, union(rect(4, 7, 11, 15), disc(8, 8, 4)), shade(colour, -0.2))
        if metal:
            fill(g, disc(8, 9, 2), (160, 220, 255))
    else:
        box(g, 2, 0, 13, 15, colour)
        box(g, 4, 0, 11, 15, shade(colour, -0.2))
        if metal:
            for y in range(2, 15, 3):
                hline(g, 4, 11, y, shade(colour, -0.45))
        else:
            fill(g, disc(10, 6, 1), (240, 210, 80))
    return inked(g)


def key_gate(colour):
    g = tile()
    box(g, 2, 0, 13, 15, shade(colour, -0.3))
    for x in range(3, 13, 3):
        box(g, x, 0, x + 1, 15, colour)
    fill(g, disc(8, 6.5, 2.5), (250, 240, 200))
    fill(g, poly([(7, 7), (9, 7), (9.5, 12), (6.5, 12)]), (250, 240, 200))
    fill(g, disc(8, 6.5, 1.1), (30, 24, 28))
    box(g, 7.5, 7, 8.5, 10, (30, 24, 28))
    return inked(g)


GLYPHS = {
    'E': ['###', '#..', '##.', '#..', '###'], 'X': ['#.#', '#.#', '.#.', '#.#', '#.#'],
    'I': ['###', '.#.', '.#.', '.#.', '###'], 'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    '?': ['##.', '..#', '.#.', '...', '.#.'], '!': ['#', '#', '#', '.', '#'],
    'i': ['#', '.', '#', '#', '#'],
}


def text(g, x, y, word, colour):
    for ch in word:
        rows = GLYPHS[ch]
        for dy, line in enumerate(rows):
            for dx, c in enumerate(line):
                if c == '#':
                    put(g, x + dx, y + dy, colour)
        x += len(rows[0]) + 1


def exit_sign():
    g = tile()
    box(g, 0, 3, 15, 11, (40, 170, 70))
    frame(g, 0, 3, 15, 11, (230, 240, 230))
    text(g, 1, 5, 'EXIT', (255, 255, 255))
    return inked(g)


def cave_mouth(part):
    g = tile()
    if part == 'top':
        fill(g, union(rect(2, 8, 13, 15), disc(8, 9, 6)), (96, 86, 90))
        fill(g, union(rect(4, 10, 11, 15), disc(8, 10, 4)), (12, 10, 16))
    else:
        box(g, 2, 0, 13, 15, (96, 86, 90))
        box(g, 4, 0, 11, 15, (12, 10, 16))
    return inked(g)


def portal(part):
    g = tile()
    cy = 16 if part == 'top' else 0
    fill(g, lambda px, py: ((px - 8) / 7) ** 2 + ((py - cy) / 14) ** 2 <= 1, (130, 60, 200))
    for r, c in ((0.8, (180, 110, 250)), (0.55, (220, 180, 255)), (0.3, (255, 255, 255))):
        fill(g, lambda px, py, r=r: ((px - 8) / (7 * r)) ** 2 + ((py - cy) / (14 * r)) ** 2 <= 1, c)
    return inked(g)


def hatch():
    """A treasure chest."""
    g = tile()
    box(g, 1, 6, 14, 14, (150, 90, 40))
    fill(g, union(rect(1, 4, 14, 7), disc(8, 6, 6.5)), (180, 110, 50))
    fill(g, lambda px, py: py < 2.5, None)
    hline(g, 1, 14, 7, (90, 90, 100))
    for x in (3, 12):
        vline(g, x, 3, 14, (200, 170, 60))
    box(g, 7, 6, 8, 9, (250, 220, 70))
    put(g, 7, 8, (40, 30, 20))
    return inked(g)


def shutters():
    g = tile()
    for x0 in (1, 9):
        box(g, x0, 1, x0 + 5, 14, (60, 120, 170))
        for y in range(3, 14, 2):
            hline(g, x0 + 1, x0 + 4, y, (40, 90, 130))
    return inked(g)


def keyhole_switch():
    g = tile()
    box(g, 3, 2, 12, 13, (200, 180, 90))
    frame(g, 3, 2, 12, 13, (150, 120, 50))
    fill(g, disc(8, 6.5, 1.8), (30, 24, 28))
    box(g, 7.5, 7, 8.5, 10, (30, 24, 28))
    return inked(g)


def arrow_sign(direction):
    g = tile()
    box(g, 7, 9, 8, 15, (130, 90, 50))
    box(g, 1, 1, 14, 9, (220, 190, 120))
    frame(g, 1, 1, 14, 9, (150, 110, 60))
    shapes = {'right': [(3, 4), (8, 4), (8, 2.5), (12.5, 5.5), (8, 8.5), (8, 7), (3, 7)],
              'left': [(13, 4), (8, 4), (8, 2.5), (3.5, 5.5), (8, 8.5), (8, 7), (13, 7)],
              'up': [(6.5, 8.5), (6.5, 5.5), (4, 5.5), (8, 2), (12, 5.5), (9.5, 5.5), (9.5, 8.5)],
              'down': [(6.5, 2.5), (6.5, 5), (4, 5), (8, 8.8), (12, 5), (9.5, 5), (9.5, 2.5)]}
    fill(g, poly(shapes[direction]), (160, 40, 30))
    return inked(g)


def warning_sign(symbol):
    g = tile()
    if symbol == '!':
        fill(g, poly([(8, 1), (15.5, 14.5), (0.5, 14.5)]), (250, 200, 30))
        fill(g, poly([(8, 3.5), (13.5, 13.2), (2.5, 13.2)]), (255, 226, 80))
        text(g, 7, 6, '!', (30, 24, 28))
    elif symbol == 'i':
        fill(g, disc(8, 8, 7.2), (40, 110, 210))
        text(g, 7, 5, 'i', (255, 255, 255))
        put(g, 6, 7, (255, 255, 255))
        hline(g, 6, 9, 9, (255, 255, 255))
    elif symbol == 'skull':
        box(g, 1, 1, 14, 14, (30, 28, 32))
        fill(g, union(disc(8, 7, 4.5), rect(5.5, 8, 10.5, 12)), (240, 240, 230))
        fill(g, disc(6.2, 7, 1.3), (30, 28, 32))
        fill(g, disc(9.8, 7, 1.3), (30, 28, 32))
        for x in (6, 8, 10):
            vline(g, x, 11, 12, (30, 28, 32))
    elif symbol == 'stop':
        pts = [(5, 0.5), (11, 0.5), (15.5, 5), (15.5, 11), (11, 15.5), (5, 15.5), (0.5, 11),
               (0.5, 5)]
        fill(g, poly(pts), (210, 30, 30))
        box(g, 3, 7, 12, 8, (255, 255, 255))
    return inked(g)


def block_tile(colour, symbol):
    g = tile()
    box(g, 0, 0, 15, 15, colour)
    hline(g, 0, 15, 0, shade(colour, 0.4))
    vline(g, 0, 0, 15, shade(colour, 0.3))
    hline(g, 0, 15, 15, shade(colour, -0.45))
    vline(g, 15, 0, 15, shade(colour, -0.45))
    for x, y in ((2, 2), (13, 2), (2, 13), (13, 13)):
        put(g, x, y, shade(colour, -0.4))
    glyph = GLYPHS[symbol]
    big = grid(len(glyph[0]) * 2, len(glyph) * 2)
    for dy, line in enumerate(glyph):
        for dx, c in enumerate(line):
            if c == '#':
                box(big, 2 * dx, 2 * dy, 2 * dx + 1, 2 * dy + 1, (255, 255, 255))
    ox = (T - len(big[0])) // 2
    for y, row in enumerate(big):
        for x, v in enumerate(row):
            if v:
                put(g, ox + x + 1, 3 + y + 1, shade(colour, -0.5))
                put(g, ox + x, 3 + y, v)
    return round_corners(g)


def flag(colour, checked=False):
    g = tile()
    box(g, 3, 1, 3, 15, (200, 200, 210))
    box(g, 4, 1, 13, 7, colour)
    if checked:
        for y in range(1, 8):
            for x in range(4, 14):
                if ((x - 4) // 2 + (y - 1) // 2) % 2:
                    g[y][x] = (30, 30, 30)
    box(g, 1, 14, 5, 15, (120, 120, 130))
    return inked(g)


def signpost():
    g = tile()
    box(g, 7, 8, 8, 15, (130, 90, 50))
    box(g, 1, 2, 14, 8, (210, 170, 110))
    for y in (4, 6):
        hline(g, 3, 12, y, (150, 110, 70))
    return inked(g)


def lamp(part):
    g = tile()
    if part == 'top':
        fill(g, ring(8, 7, 5, 7.5), (255, 240, 160))
        fill(g, disc(8, 7, 3.5), (255, 230, 120))
        box(g, 5, 3, 10, 4, (60, 60, 70))
        box(g, 7, 11, 8, 15, (60, 60, 70))
    else:
        box(g, 7, 0, 8, 13, (60, 60, 70))
        box(g, 5, 13, 10, 15, (60, 60, 70))
    return inked(g)


def flowers(colour):
    g = tile()
    for x0, h in ((4, 8), (11, 6)):
        vline(g, x0, 15 - h, 15, (40, 140, 40))
        put(g, x0 + 1, 13, (60, 170, 60))
        fill(g, union(disc(x0 - 1.5 + 0.5, 15 - h, 1.4), disc(x0 + 2.5 - 0.5, 15 - h, 1.4),
                      disc(x0 + 0.5, 15 - h - 1.8, 1.4), disc(x0 + 0.5, 15 - h + 1.8, 1.4)), colour)
        put(g, x0, 15 - h, (255, 240, 120))
    return inked(g)


def tuft():
    g = tile()
    for x0, h, lean in ((3, 5, -1), (6, 7, 0), (8, 8, 1), (11, 6, 1), (13, 4, 2)):
        fill(g, seg(x0, 16, x0 + lean, 16 - h, 0.6), GRASS if x0 % 2 else GRASS_DARK)
    return inked(g)


def mushroom(colour, spots):
    g = tile()
    box(g, 6, 9, 9, 15, (240, 230, 210))
    fill(g, minus(disc(8, 10, 6.5), rect(0, 10, 16, 16)), colour)
    if spots:
        for cx, cy in ((5, 7), (9, 5), (11.5, 8)):
            fill(g, disc(cx, cy, 1.1), (255, 255, 255))
    return inked(g)


def small_rock():
    g = tile()
    fill(g, minus(disc(8, 14, 6.5), rect(0, 15, 16, 20)), STONE)
    fill(g, disc(6, 11, 2), shade(STONE, 0.3))
    return inked(g)


def small_bush():
    g = tile()
    for cx, cy, r in ((5, 12, 3.5), (10, 11, 4), (8, 9, 3.5)):
        fill(g, disc(cx, cy, r), LEAF)
    fill(g, disc(7, 8, 1.2), shade(LEAF, 0.3))
    fill(g, rect(1, 13, 14, 15), shade(LEAF, -0.2))
    return inked(g)


def torch_fg():
    g = tile()
    box(g, 7, 7, 8, 15, (120, 80, 40))
    fill(g, poly([(5, 7), (8, 0.5), (11, 7)]), (250, 140, 30))
    fill(g, poly([(6.5, 7), (8, 3), (9.5, 7)]), (255, 236, 120))
    box(g, 6, 7, 9, 8, (90, 90, 100))
    return inked(g)


def candle():
    g = tile()
    box(g, 6, 7, 9, 14, (245, 240, 220))
    vline(g, 6, 7, 14, (255, 255, 250))
    box(g, 4, 14, 11, 15, (200, 170, 60))
    fill(g, union(disc(7.5, 4.5, 1.6), poly([(6, 4.5), (7.5, 1), (9, 4.5)])), (255, 180, 40))
    return inked(g)


def barrel():
    g = tile()
    fill(g, lambda px, py: abs(px - 8) <= 5.5 + 1.5 * (1 - ((py - 8) / 8) ** 2) and 1 <= py <= 15,
         (150, 96, 50))
    for y in (3, 12):
        hline(g, 1, 14, y, (90, 90, 100))
    for x in (5, 10):
        vline(g, x, 1, 14, (120, 76, 40))
    fill(g, lambda px, py: g[int(py)][int(px)] is None, None)
    return inked(g)


def crate(colour=(190, 140, 70)):
    g = tile()
    box(g, 1, 1, 14, 14, colour)
    frame(g, 1, 1, 14, 14, shade(colour, -0.35))
    frame(g, 2, 2, 13, 13, shade(colour, -0.35))
    fill(g, seg(3, 3, 12.5, 12.5, 0.8), shade(colour, -0.3))
    fill(g, seg(3, 12.5, 12.5, 3, 0.8), shade(colour, -0.3))
    return inked(g)


def pot():
    g = tile()
    fill(g, union(disc(8, 10, 5.5), rect(5, 3, 10, 6)), (200, 110, 60))
    box(g, 4, 3, 11, 4, (230, 140, 80))
    hline(g, 3, 12, 10, (140, 70, 40))
    fill(g, lambda px, py: py > 15, None)
    return inked(g)


def bones_fg():
    g = tile()
    bone = (236, 228, 206)
    for x0, y0, x1, y1 in ((2, 14, 13, 11), (4, 10, 11, 14)):
        fill(g, seg(x0, y0, x1, y1, 0.9), bone)
        fill(g, union(disc(x0, y0 - 0.8, 1.2), disc(x0, y0 + 0.8, 1.2)), bone)
        fill(g, union(disc(x1, y1 - 0.8, 1.2), disc(x1, y1 + 0.8, 1.2)), bone)
    return inked(g)


def stump():
    g = tile()
    box(g, 3, 7, 12, 15, (120, 80, 44))
    fill(g, lambda px, py: 7 <= py <= 9 and ((px - 8) / 5) ** 2 + ((py - 8) / 1.6) ** 2 <= 1,
         (214, 172, 112))
    for x in (5, 9):
        vline(g, x, 10, 15, (90, 58, 30))
    box(g, 1, 14, 14, 15, (120, 80, 44))
    return inked(g)


def spikes(direction):
    g = tile()
    box(g, 0, 13, 15, 15, (110, 114, 126))
    hline(g, 0, 15, 13, (170, 174, 186))
    for i in range(3):
        x0 = 0.5 + 5 * i
        fill(g, poly([(x0, 13), (x0 + 2.5, 3), (x0 + 5, 13)]), (214, 218, 228))
        fill(g, poly([(x0 + 2.5, 13), (x0 + 2.5, 4.5), (x0 + 5, 13)]), (150, 154, 166))
    g = {'up': g, 'down': flip(g), 'left': mirror([list(r) for r in zip(*g)]),
         'right': [list(r) for r in zip(*g)]}[direction]
    return inked(g)


def fire():
    g = tile()
    fill(g, poly([(1, 16), (3, 7), (5, 11), (8, 1), (11, 10), (13, 6), (15, 16)]), (230, 60, 20))
    fill(g, poly([(3.5, 16), (5, 11), (7, 13), (8, 6), (10, 13), (12, 10), (12.5, 16)]),
         (255, 160, 30))
    fill(g, poly([(6, 16), (8, 10), (10, 16)]), (255, 240, 140))
    return inked(g)


def spark():
    g = tile()
    fill(g, poly([(9, 0), (3, 9), (7.5, 9), (6, 16), (13, 6), (8.5, 6)]), (255, 250, 120))
    fill(g, poly([(8.5, 2.5), (5, 8), (8.5, 8)]), (255, 255, 255))
    g2 = tile()
    fill(g2, disc(8, 8, 7.5), (110, 160, 255))
    layer(g2, g)
    fill(g2, ring(8, 8, 6.5, 7.5), None)
    return inked(g2)


def saw():
    g = tile()
    pts = []
    import math
    for i in range(16):
        r = 7.8 if i % 2 == 0 else 5.5
        a = i * math.pi / 8
        pts.append((8 + r * math.cos(a), 8 + r * math.sin(a)))
    fill(g, poly(pts), (200, 204, 214))
    fill(g, ring(8, 8, 2.5, 4.5), (140, 144, 156))
    fill(g, disc(8, 8, 1.5), (60, 60, 70))
    return inked(g)


def thorns():
    import math
    g = tile()
    stem = (110, 70, 40)
    for x in range(T):
        y = 9 + 2.5 * math.sin(x * math.pi / 5)
        fill(g, disc(x + 0.5, y, 1.1), stem)
    for i, x in enumerate(range(1, 16, 3)):
        y = 9 + 2.5 * math.sin(x * math.pi / 5)
        up = i % 2 == 0
        tip = y - 5 if up else y + 5
        fill(g, poly([(x - 0.5, y), (x + 1, tip), (x + 2, y)]), (230, 220, 180))
    for cx, cy in ((4, 7), (11, 12)):
        fill(g, disc(cx, cy, 1.6), (60, 140, 50))
    return inked(g)


def acid_drip():
    g = tile()
    box(g, 0, 0, 15, 2, (110, 230, 60))
    for x, h in ((3, 6), (8, 10), (12, 4)):
        box(g, x - 1, 3, x, 3 + h - 3, (110, 230, 60))
        fill(g, disc(x, 3 + h, 1.6), (110, 230, 60))
        put(g, x - 1, 2 + h, (200, 255, 160))
    return inked(g)


def icicle():
    g = tile()
    fill(g, poly([(2, 0), (14, 0), (8.5, 15)]), (190, 235, 255))
    fill(g, poly([(4, 0), (8, 0), (7.5, 11)]), (240, 252, 255))
    return inked(g)


def mine():
    g = tile()
    for x0, y0, x1, y1 in ((8, 1, 8, 15), (1, 8, 15, 8), (3, 3, 13, 13), (3, 13, 13, 3)):
        fill(g, seg(x0, y0, x1, y1, 0.7), (80, 80, 90))
    fill(g, disc(8, 8, 5), (50, 50, 60))
    fill(g, disc(6.5, 6.5, 1.5), (130, 130, 140))
    fill(g, disc(8, 8, 1), (255, 60, 40))
    return inked(g)


def laser(vertical):
    g = tile()
    box(g, 0, 6, 15, 9, (255, 60, 80))
    box(g, 0, 7, 15, 8, (255, 220, 230))
    if vertical:
        g = [list(r) for r in zip(*g)]
    return g


def emitter():
    g = tile()
    box(g, 2, 3, 9, 12, (120, 124, 140))
    box(g, 9, 5, 12, 10, (80, 84, 100))
    box(g, 12, 6, 13, 9, (255, 60, 80))
    frame(g, 2, 3, 9, 12, (80, 84, 100))
    put(g, 4, 5, (80, 240, 110))
    return inked(g)


def bomb():
    g = tile()
    fill(g, disc(7, 10, 5), (40, 40, 50))
    fill(g, disc(5.5, 8.5, 1.3), (120, 120, 140))
    box(g, 6, 3, 8, 5, (100, 100, 110))
    fill(g, seg(8, 3.5, 11, 1.5, 0.5), (180, 150, 100))
    fill(g, disc(12, 1.5, 1.2), (255, 200, 50))
    return inked(g)


def cactus():
    g = tile()
    c = (60, 160, 70)
    fill(g, union(rect(6, 2, 9, 15), disc(7.5 + 0.5, 2.5, 2)), c)
    fill(g, union(rect(2, 6, 3, 10), rect(2, 10, 6, 11)), c)
    fill(g, union(rect(12, 4, 13, 9), rect(9, 9, 13, 10)), c)
    for y in range(3, 15, 3):
        put(g, 7, y, shade(c, 0.4))
    return inked(g)


def switch(on):
    g = tile()
    box(g, 3, 3, 12, 12, (180, 180, 190))
    frame(g, 3, 3, 12, 12, (110, 110, 120))
    box(g, 6, 5, 9, 10, (60, 60, 70))
    if on:
        box(g, 6, 5, 9, 7, (80, 230, 90))
    else:
        box(g, 6, 8, 9, 10, (230, 70, 60))
    return inked(g)


def lever(right):
    g = tile()
    fill(g, minus(disc(8, 15, 5), rect(0, 15, 16, 20)), (120, 120, 130))
    x1 = 13 if right else 3
    fill(g, seg(8, 13, x1, 4, 0.8), (90, 70, 50))
    fill(g, disc(x1, 4, 1.8), (220, 50, 40) if right else (60, 120, 230))
    return inked(g)


def button(pressed):
    g = tile()
    box(g, 1, 13, 14, 15, (110, 110, 120))
    top = 11 if pressed else 8
    box(g, 4, top, 11, 12, (220, 50, 40))
    hline(g, 4, 11, top, (255, 120, 100))
    return inked(g)


def metal_block():
    g = tile()
    box(g, 0, 0, 15, 15, (150, 156, 170))
    for x, y in ((2, 2), (13, 2), (2, 13), (13, 13)):
        put(g, x, y, (230, 230, 240))
        put(g, x + 1, y + 1, (80, 84, 96))
    frame(g, 0, 0, 15, 15, (90, 94, 108))
    hline(g, 1, 14, 1, (210, 214, 226))
    return round_corners(g)


def spring():
    g = tile()
    box(g, 2, 2, 13, 4, (220, 50, 40))
    for i, y in enumerate(range(5, 13, 2)):
        fill(g, seg(4, y + 0.5, 12, y + 1.5, 0.6), (200, 200, 210))
    box(g, 2, 13, 13, 15, (100, 100, 110))
    return inked(g)


def conveyor(part):
    g = tile()
    xa = 1 if part == 'left' else 0
    xb = 14 if part == 'right' else 15
    box(g, xa, 3, xb, 12, (60, 60, 70))
    for x in range(xa, xb + 1):
        if x % 4 in (0, 1):
            put(g, x, 3, (240, 200, 40))
            put(g, x, 12, (240, 200, 40))
    for cx in ((4, 12) if part == 'mid' else (5, 11)):
        fill(g, disc(cx, 7.5, 2.5), (150, 150, 160))
        fill(g, disc(cx, 7.5, 0.9), (60, 60, 70))
    return inked(g)


def rope_bridge(part):
    g = tile()
    hline(g, 0 if part != 'left' else 3, 15 if part != 'right' else 12, 10, WOOD)
    hline(g, 0 if part != 'left' else 3, 15 if part != 'right' else 12, 11, shade(WOOD, -0.3))
    for x in range(0, 16, 3):
        if (part != 'left' or x >= 3) and (part != 'right' or x <= 12):
            vline(g, x, 10, 12, shade(WOOD, -0.4))
    if part in ('left', 'right'):
        x = 2 if part == 'left' else 13
        box(g, x - 1, 2, x, 15, (120, 80, 44))
        hline(g, x, 15 if part == 'left' else 0, 5, (200, 170, 110))
    else:
        for x in range(T):
            put(g, x, 4 + int(abs(x - 7.5) < 4), (200, 170, 110))
    return inked(g)


def cracked_block():
    return round_corners(stone_block((170, 120, 90), seed=201, cracked=True))


# The sheet, row by row (16 per row): tile n is entry n - 1.
def tile_sheet():
    rows = [
        # sky and weather
        [sky_tile(), sky_tile(SKY_LOW), sky_tile(SKY_HIGH), cloud((0, 0)), cloud((1, 0)),
         cloud((2, 0)), cloud((0, 1)), cloud((1, 1)), cloud((2, 1)), sun_tile(),
         tile(NIGHT), stars_tile(3), stars_tile(4, moon=True), sky_tile((250, 150, 90), -0.35),
         sky_tile((120, 60, 140), 0.4), rain_tile()],
        # grass, earth, sand, snow
        [earth('grass'), earth('grass', left=True, seed=2), earth('grass', right=True, seed=3),
         earth(seed=4), earth(seed=5, stones=0.6), earth(seed=6, roots=True),
         earth(seed=7, base=DIRT_DARK), slope(True), slope(False),
         earth(seed=8, left=True), earth(seed=9, right=True), earth(seed=10, bottom=True),
         sand_floor(), earth('sand', SAND, seed=12), earth('snow', (245, 250, 255), seed=13),
         earth('grass', (190, 90, 190), seed=14)],
        # bricks and stone
        [bricks((176, 64, 48), (120, 100, 90)), bricks((176, 64, 48), (120, 100, 90), cap=True),
         bricks(STONE, (80, 80, 88), bw=8, bh=8), stone_block(STONE, cracked=True),
         stone_block(STONE, moss=True), stone_block((150, 146, 130)), battlement(),
         window_tile(False), window_tile(True), cobbles(STONE, 15), marble(),
         bricks(SAND, (170, 140, 90), bw=16, bh=8), bricks((60, 56, 70), (36, 34, 44)),
         arch_tile('left'), arch_tile('right'), column_tile()],
        # water, lava, slime
        [water_tile(WATER, True), water_tile(WATER), water_tile((26, 60, 150), seed=22),
         water_tile(WATER, bubbles=True), waterfall(False), waterfall(True), lava_tile(True),
         lava_tile(False), water_tile((90, 190, 60), True, 23), water_tile((90, 190, 60), seed=24),
         water_tile((40, 90, 90), True, 25, above=(70, 100, 80)),
         water_tile((40, 90, 90), seed=26, bubbles=True), sand_floor((200, 180, 120), 27),
         plants_on(water_tile(WATER, seed=28), 'weed'),
         plants_on(water_tile(WATER, seed=29), 'coral'), water_tile((200, 230, 250), True, 30)],
        # wood and plants
        [planks(WOOD), planks(WOOD, True), log_end(), trunk(), leaves(), leaves(sky_top=True),
         leaves((90, 170, 60), 72), leaves(LEAF, 73, dark=True), trunk(knot=True),
         planks((110, 70, 40), seed=62), bamboo(), hay(), leaves((200, 120, 40), 74),
         leaves((200, 60, 60), 75), planks((200, 160, 110), True, 63), earth(seed=16, roots=True,
                                                                            base=(80, 56, 40))],
        # metal and machines
        [panel(METAL), panel(METAL, rivets=True), grate(), vent(),
         screen((80, 240, 110), [(3, 10), (3, 7), (3, 12), (3, 8)]), lights_panel(),
         stripes((240, 200, 40), (40, 40, 40)), cables(), panel((70, 74, 86), True),
         circuit(), floor_plate(), space_window(), panel((160, 70, 60), True), hexagons(),
         screen((255, 180, 60), [(3, 6), (8, 12), (3, 12), (5, 9)]), reactor()],
        # caves and crystals
        [rock(CAVE, 101), rock(CAVE, 102, dark=True), rock(CAVE, 103, crystal=(90, 170, 255)),
         rock(CAVE, 104, crystal=(250, 110, 200)), cave_spike(True), cave_spike(False), ice(),
         ice(wall=True), ore((250, 210, 60), 105), ore((170, 110, 240), 106),
         stone_block(CAVE, 107, moss=True), lava_rock(), obsidian(), bones_wall(False),
         bones_wall(True), mushroom_wall()],
        # rooms and dungeons (14), then the first two foreground pieces
        [checker((30, 30, 34), (230, 230, 230)), wallpaper(), parquet(), bath_tiles(), carpet(),
         bookshelf(), painting(), fireplace(), curtains(), cobbles((150, 140, 120), 17),
         dungeon(), dungeon(chain=True), dungeon(torch=True), tile((12, 10, 16)),
         tuft(), flowers((255, 90, 110))],
        # ladders, ropes, poles, fences
        [ladder('top'), ladder('mid'), ladder('bottom'), rope(), rope(end=True),
         rope(chain=True), rope(end=True, chain=True), pole('top'), pole('mid'), pole('bottom'),
         vine(), vine(end=True), fence('left'), fence('mid'), fence('right'), rail()],
        # platforms
        [platform('wood', 'left'), platform('wood', 'mid'), platform('wood', 'right'),
         platform('metal', 'left'), platform('metal', 'mid'), platform('metal', 'right'),
         platform('stone', 'left'), platform('stone', 'mid'), platform('stone', 'right'),
         platform('cloud', 'left'), platform('cloud', 'mid'), platform('cloud', 'right'),
         platform('ice', 'left'), platform('ice', 'mid'), platform('ice', 'right'), bridge()],
        # pipes
        [pipe('h'), pipe('v'), pipe('se'), pipe('sw'), pipe('ne'), pipe('nw'), pipe('t'),
         pipe('x'), pipe('cap_w'), pipe('cap_e'), pipe('cap_n'), pipe('cap_s'),
         pipe('h', (150, 150, 160)), pipe('v', (150, 150, 160)), valve(),
         pipe('cap_n', (200, 120, 50))],
        # doors and gates
        [door('top', (150, 96, 50)), door('bottom', (150, 96, 50)),
         door('top', (130, 140, 160), True), door('bottom', (130, 140, 160), True),
         key_gate((220, 50, 50)), key_gate((240, 200, 40)), key_gate((60, 110, 230)),
         key_gate((60, 190, 80)), exit_sign(), cave_mouth('top'), cave_mouth('bottom'),
         portal('top'), portal('bottom'), hatch(), shutters(), keyhole_switch()],
        # signs and markers
        [arrow_sign('right'), arrow_sign('left'), arrow_sign('up'), arrow_sign('down'),
         warning_sign('!'), warning_sign('i'), warning_sign('skull'), warning_sign('stop'),
         block_tile((230, 160, 30), '?'), block_tile((200, 60, 60), '!'),
         flag((60, 200, 90)), flag((255, 255, 255), checked=True), signpost(),
         block_tile((70, 120, 220), 'i'), lamp('top'), lamp('bottom')],
        # decoration
        [flowers((250, 220, 60)), flowers((120, 150, 255)), mushroom((220, 40, 40), True),
         mushroom((170, 110, 60), False), small_rock(), small_bush(), torch_fg(), candle(),
         barrel(), crate(), pot(), bones_fg(), stump(), mushroom((150, 80, 220), True),
         crate((130, 130, 140)), flowers((255, 255, 255))],
        # hazards
        [spikes('up'), spikes('down'), spikes('left'), spikes('right'), fire(), spark(), saw(),
         thorns(), acid_drip(), icicle(), mine(), laser(False), laser(True), emitter(), bomb(),
         cactus()],
        # switches, moving parts and solid pieces
        [switch(False), switch(True), lever(False), lever(True), button(False), button(True),
         metal_block(), spring(), conveyor('left'), conveyor('mid'), conveyor('right'),
         rope_bridge('left'), rope_bridge('mid'), rope_bridge('right'), cracked_block(),
         block_tile((120, 200, 90), '?')],
    ]
    return [t for row in rows for t in row], [len(r) for r in rows]


# ---------------------------------------------------------------- sprites

def hero(suit, helmet, frame_kind):
    """The player: a kid in a helmet, facing right. frame_kind: stand, walk, jump, shoot."""
    g = tile()
    skin = (250, 200, 160)
    shoes = (200, 40, 40)
    art(g, 4, 0, [
        '..HHHH..',
        '.HHHHHHH',
        'HHHHHHH.',
        '.SSSSS..',
        '.SSWBS..',
        '.SSSSS..',
        '..SSS...',
    ], legend(H=helmet, S=skin, W=(255, 255, 255), B=(20, 20, 30)))
    box(g, 5, 7, 10, 11, suit)
    hline(g, 5, 10, 11, shade(suit, -0.3))
    if frame_kind == 'stand':
        box(g, 6, 12, 7, 14, (60, 70, 160))
        box(g, 9, 12, 10, 14, (60, 70, 160))
        box(g, 5, 15, 7, 15, shoes)
        box(g, 9, 15, 11, 15, shoes)
        box(g, 4, 8, 4, 10, skin)
        box(g, 11, 8, 11, 10, skin)
    elif frame_kind == 'walk':
        fill(g, seg(7, 12, 4.5, 14.5, 0.8), (60, 70, 160))
        fill(g, seg(9, 12, 11.5, 14.5, 0.8), (60, 70, 160))
        box(g, 3, 15, 5, 15, shoes)
        box(g, 11, 15, 13, 15, shoes)
        box(g, 4, 8, 4, 9, skin)
        box(g, 11, 9, 12, 9, skin)
    elif frame_kind == 'jump':
        g = shifted(g, 0, -1)
        box(g, 5, 11, 7, 12, (60, 70, 160))
        box(g, 9, 12, 10, 13, (60, 70, 160))
        box(g, 4, 12, 5, 13, shoes)
        box(g, 9, 14, 11, 14, shoes)
        box(g, 3, 5, 4, 6, skin)
        box(g, 11, 5, 12, 6, skin)
        box(g, 4, 7, 4, 7, skin)
        box(g, 11, 7, 11, 7, skin)
    elif frame_kind == 'shoot':
        box(g, 6, 12, 7, 14, (60, 70, 160))
        box(g, 9, 12, 10, 14, (60, 70, 160))
        box(g, 5, 15, 7, 15, shoes)
        box(g, 9, 15, 11, 15, shoes)
        box(g, 11, 8, 12, 8, skin)
        box(g, 12, 7, 15, 8, (120, 120, 140))
        put(g, 15, 7, (255, 220, 80))
    return inked(g)


def creature(rows, colours, alt=None):
    """A creature from a pixel map; alt lists (row, replacement) pairs for its second frame."""
    def draw(lines):
        g = tile()
        art(g, 0, 16 - len(lines), lines, colours)
        return inked(g)
    second = list(rows)
    for i, line in (alt or []):
        second[i] = line
    return draw(rows), draw(second)


E = (255, 255, 255)     # eye white
P = (20, 20, 30)        # pupil


def episode4_creatures():
    """Forest and cave folk: slug, snail, frog, bird, mushroom walker, bee, worm, fish."""
    c = []
    c += creature([
        '...........PP...',
        '..........P..P..',
        '.........GGGG...',
        '........GEPGG...',
        '......GGGGGGGG..',
        '...GGGGGGGGGGG..',
        '.GGGGGLGGLGGGGG.',
        'GGGGGGGGGGGGGGGG',
        'DDDDDDDDDDDDDDDD',
    ], legend(G=(150, 210, 70), L=(200, 240, 120), D=(90, 150, 40), E=E, P=P), [
        (5, '....GGGGGGGGGG..'), (6, '..GGGGLGGLGGGGG.'), (7, '.GGGGGGGGGGGGGGG'),
        (8, '.DDDDDDDDDDDDDD.')])
    c += creature([
        '....BBBB........',
        '...BYYYYB.......',
        '..BYBBBBYB......',
        '..BYBYYBYB..PP..',
        '..BYBBYBYB.P.P..',
        '..BYYYYYB..SS...',
        '...BBBBB..SSES..',
        '.SSSSSSSSSSSPS..',
        'SSSSSSSSSSSSSS..',
    ], legend(B=(150, 80, 40), Y=(230, 170, 80), S=(240, 200, 150), E=E, P=P), [
        (7, 'SSSSSSSSSSSSPS..'), (8, '.SSSSSSSSSSSSS..')])
    c += creature([
        '...EE....EE.....',
        '..EPPE..EPPE....',
        '..GGGGGGGGGG....',
        '.GGGGGGGGGGGG...',
        '.GGRRRRRRRRGG...',
        'GGGGGGGGGGGGGG..',
        'GGLLLLLLLLLLGG..',
        'GG.LLLLLLLL.GG..',
        'GGG........GGG..',
    ], legend(G=(60, 170, 80), L=(170, 230, 140), R=(200, 60, 60), E=E, P=P), [
        (6, '.GLLLLLLLLLLG...'), (7, 'GG.LLLLLLLL.GG..'), (8, 'G............G..')])
    c += creature([
        '................',
        '.....RRRR.......',
        '....RRRRRR......',
        '....RREPRRYY....',
        '.WW.RRRRRRYYY...',
        'WWWWRRRRRR......',
        '.WWWWWRRRR......',
        '...WWWWRRR......',
        '.....RR.........',
        '.....Y.Y........',
    ], legend(R=(60, 120, 220), W=(150, 190, 250), Y=(250, 190, 40), E=E, P=P), [
        (4, '....RRRRRRYYY...'), (5, '.WWWRRRRRR......'), (6, 'WWWWWWRRRR......'),
        (7, 'WWW..WWRRR......'), (3, '....RREPRRYY....')])
    c += creature([
        '....RRRRRRR.....',
        '..RRWRRRRWRRR...',
        '.RRRRRRRWRRRRR..',
        '.RWRRRRRRRRWRR..',
        '..CCCCCCCCCC....',
        '....SSSSSS......',
        '....SEPSEP......',
        '....SSSSSS......',
        '....SSSSSS......',
        '....S....S......',
        '...SS....SS.....',
    ], legend(R=(220, 40, 40), W=(255, 255, 255), C=(240, 220, 190), S=(250, 240, 220),
              E=E, P=P), [
        (9, '.....S..S.......'), (10, '....SS..SS......')])
    c += creature([
        '....WW..WW......',
        '...WWWWWWWW.....',
        '....WWWWWW......',
        '.....YYYYY......',
        '...YYBBYYBBY....',
        '..EPYYBBYYBB>...',
        '...YYBBYYBBY....',
        '.....YYYYY......',
    ], legend(W=(210, 230, 255), Y=(250, 210, 40), B=(40, 30, 30), E=E, P=P,
              **{'>': (40, 30, 30)}), [
        (0, '................'), (1, '...WWWWWWWW.....'), (2, '..WWWW..WWWW....')])
    c += creature([
        '................',
        '..........PP....',
        '.........PKKP...',
        '........KKEPK...',
        '.......KKKKKK...',
        '..KKK.KKK..KK...',
        '.KKKKKKK........',
        'KKK..KKK........',
    ], legend(K=(230, 120, 150), E=E, P=P), [
        (4, '.......KKKKKK...'), (5, '.......KK..KK...'), (6, '.KKKKKKK.KK.....'),
        (7, 'KKKKKKKKKK......')])
    c += creature([
        '................',
        '.......OOO......',
        '......OOOOO.....',
        '.O...OOOOOOOO...',
        '.OO.OOOOOOOEPO..',
        '.OOOOOWWOOOOOOO.',
        '.OOOOOWWOOOOOO..',
        '.OO.OOOOOOOOO...',
        '.O...OOOOOOO....',
        '.......OOO......',
    ], legend(O=(250, 140, 40), W=(255, 220, 160), E=E, P=P), [
        (3, '.....OOOOOOOO...'), (4, 'OOO.OOOOOOOEPO..'), (5, '.OOOOOWWOOOOOOO.'),
        (6, '.OOOOOWWOOOOOO..'), (7, 'OOO.OOOOOOOOO...'), (8, '.....OOOOOOO....')])
    return c


def episode5_creatures():
    """Machines of a space station: robot, drone, spark ball, turret, mine, saucer, eye bot,
    walker spider."""
    c = []
    c += creature([
        '.....A..........',
        '....MMMM........',
        '...MMMMMM.......',
        '...MREMRM.......',
        '...MMMMMM.......',
        '....MMMM........',
        '..DDDDDDDD......',
        '..DLDDDDLD......',
        '..DDDGGDDD......',
        '..DDDDDDDD......',
        '...M....M.......',
        '..MMM..MMM......',
    ], legend(A=(255, 60, 60), M=(170, 176, 190), R=(255, 60, 60), E=(255, 200, 200),
              D=(90, 110, 160), L=(255, 220, 80), G=(80, 230, 120)), [
        (0, '.....A.A........'), (10, '...M.....M......'), (11, '..MMM....MMM....')])
    c += creature([
        '..PPPPPPPPPPPP..',
        '.......PP.......',
        '....GGGGGGGG....',
        '...GGGGGGGGGG...',
        '...GGBBBBBBGG...',
        '...GGBLBBLBGG...',
        '....GGGGGGGG....',
        '.....Y....Y.....',
    ], legend(P=(200, 200, 210), G=(120, 130, 150), B=(30, 40, 60), L=(80, 240, 255),
              Y=(255, 200, 40)), [
        (0, '.....PPPPPP.....'), (7, '......Y..Y......')])
    c += creature([
        '.......Y........',
        '..Y...YWY...Y...',
        '...Y.BBBBB.Y....',
        '....BBWWWBB.....',
        '.YYBBWWWWWBBYY..',
        '....BBWWWBB.....',
        '...Y.BBBBB.Y....',
        '..Y...YWY...Y...',
        '.......Y........',
    ], legend(Y=(255, 250, 120), B=(80, 150, 255), W=(230, 245, 255)), [
        (1, 'Y.....YWY.....Y.'), (4, 'YY.BBWWWWWBB.YY.'), (7, 'Y.....YWY.....Y.'),
        (2, '.Y...BBBBB...Y..'), (6, '.Y...BBBBB...Y..')])
    c += creature([
        '................',
        '....RRR.........',
        '...RRRRR........',
        '..RRREPRRGGGGGG.',
        '..RRRRRRRGGGGGG.',
        '...RRRRR........',
        '....DDD.........',
        '...DDDDD........',
        '..DDDDDDD.......',
        '.DDDDDDDDD......',
    ], legend(R=(200, 60, 60), G=(120, 120, 130), D=(90, 94, 110), E=(255, 240, 120),
              P=(255, 140, 40), Y=(255, 250, 150)), [
        (3, '..RRREPRRGGGGGGY'), (4, '..RRRRRRRGGGGGGY')])
    c += creature([
        '.......S........',
        '....S..S..S.....',
        '.....BBBBB......',
        '....BBBBBBB.....',
        '.SSBBBBRBBBBSS..',
        '....BBBBBBB.....',
        '.....BBBBB......',
        '....S..S..S.....',
        '.......S........',
    ], legend(S=(150, 150, 160), B=(60, 64, 76), R=(255, 60, 40), Y=(255, 220, 60)), [
        (4, '.SSBBBBYBBBBSS..')])
    c += creature([
        '......GGG.......',
        '.....GWWWG......',
        '....GWWWWWG.....',
        '..MMMMMMMMMMM...',
        '.MLMMLMMLMMLMM..',
        '..MMMMMMMMMMM...',
        '....Y..Y..Y.....',
        '...Y...Y...Y....',
    ], legend(G=(120, 200, 255), W=(220, 245, 255), M=(170, 176, 190), L=(255, 80, 80),
              Y=(255, 240, 120)), [
        (4, '.MMLMMLMMLMMLM..'), (6, '.....Y..Y..Y....'), (7, '.....Y..Y..Y....')])
    c += creature([
        '.....MMMMM......',
        '...MMMMMMMMM....',
        '..MMWWWWWWWMM...',
        '..MWWWRRRWWWM...',
        '.MMWWRRPRRWWMM..',
        '..MWWWRRRWWWM...',
        '..MMWWWWWWWMM...',
        '...MMMMMMMMM....',
        '.....M...M......',
        '....MM...MM.....',
    ], legend(M=(130, 90, 170), W=(255, 255, 255), R=(230, 50, 60), P=(20, 20, 30)), [
        (3, '..MWWRRRWWWWM...'), (4, '.MMWRRPRRWWWMM..'), (5, '..MWWRRRWWWWM...')])
    c += creature([
        '................',
        '.....DDDDDD.....',
        '....DDRDDRDD....',
        '....DDDDDDDD....',
        '..L.DDDDDDDD.L..',
        '.L.L..LLLL..L.L.',
        'L...LL....LL...L',
        'L..L........L..L',
    ], legend(D=(70, 74, 90), R=(255, 60, 60), L=(150, 156, 170)), [
        (5, '..L.L.LLLL.L.L..'), (6, '.L...LL..LL...L.'), (7, '.L..L......L..L.')])
    return c


def episode6_creatures():
    """Creatures of a jungle planet: blob, cyclops, bat, tentacle plant, hopper, ghost,
    snapping plant, stone beetle."""
    c = []
    c += creature([
        '................',
        '.....BBBBB......',
        '...BBBBBBBBB....',
        '..BBBEPBBEPBB...',
        '..BBBBBBBBBBB...',
        '.BBLBBBBBBBBBB..',
        '.BBBBBMMMMBBBB..',
        'BBBBBBBBBBBBBBB.',
        'BBBBBBBBBBBBBBBB',
    ], legend(B=(230, 90, 200), L=(255, 180, 240), M=(120, 30, 90), E=E, P=P), [
        (1, '................'), (2, '....BBBBBBB.....'), (3, '..BBBEPBBEPBB...'),
        (5, 'BBBLBBBBBBBBBBB.')])
    c += creature([
        '.....OOOOO......',
        '...OOOOOOOOO....',
        '..OOOEEEEEOOO...',
        '..OOEEEPPEEOO...',
        '..OOOEEEEEOOO...',
        '...OOOOOOOOO....',
        '...OOOTTTTOO....',
        '....OOOOOOO.....',
        '...OO.....OO....',
        '..OO.......OO...',
        '.OOO.......OOO..',
    ], legend(O=(240, 150, 50), E=E, P=(40, 160, 60), T=(255, 255, 255)), [
        (8, '....OO...OO.....'), (9, '....OO...OO.....'), (10, '...OOO...OOO....')])
    c += creature([
        '................',
        'W..............W',
        'WW....K..K....WW',
        'WWW...KKKK...WWW',
        'WWWWWKRKKRKWWWWW',
        '.WWWWKKKKKKWWWW.',
        '..WW.KTKKTK.WW..',
        '.......KK.......',
    ], legend(W=(90, 60, 120), K=(60, 40, 80), R=(255, 220, 60), T=(255, 255, 255)), [
        (1, '................'), (2, '......K..K......'), (3, '......KKKK......'),
        (4, '..WWWKRKKRKWWW..'), (5, 'WWWWWWKKKKWWWWWW'), (6, 'WW...KTKKTK...WW')])
    c += creature([
        '..G.......G.....',
        '...G.....G......',
        '....G...G.......',
        '.....PPPP.......',
        '....PPEPPP......',
        '....PPPPPP......',
        '.....PPPP.......',
        '......GG........',
        '....G.GG.G......',
        '.....GGGG.......',
        '...SSSSSSSS.....',
    ], legend(G=(60, 180, 70), P=(200, 60, 140), S=(140, 100, 60), E=(255, 240, 120)), [
        (0, 'G...........G...'), (1, '.G.........G....'), (2, '...GG...GG......')])
    c += creature([
        '................',
        '....YYYYY.......',
        '...YYYYYYY......',
        '..YYYEPYYYY.....',
        '..YYYYYYYYYY....',
        '..RRYYYYYYY.....',
        '...YYYYYYY......',
        '....Y....Y......',
        '...YY...YY......',
    ], legend(Y=(240, 220, 60), R=(220, 60, 40), E=E, P=P), [
        (7, '..Y........Y....'), (8, '.YY........YY...'), (1, '................'),
        (2, '....YYYYY.......')])
    c += creature([
        '.....WWWWW......',
        '...WWWWWWWWW....',
        '..WWWWWWWWWWW...',
        '..WWPPWWWPPWW...',
        '..WWPPWWWPPWW...',
        '..WWWWWWWWWWW...',
        '..WWWWOOOWWWW...',
        '..WWWWWWWWWWW...',
        '..WWWWWWWWWWW...',
        '..WW.WWW.WWW....',
        '..W...W...W.....',
    ], legend(W=(220, 240, 240), P=(40, 50, 80), O=(100, 110, 140)), [
        (9, '...WWW.WWW.WW...'), (10, '....W...W...W...')])
    c += creature([
        '................',
        '..RRRRRRRRRR....',
        '.RRWRWRWRWRRR...',
        '.RR........RR...',
        '.RRWRWRWRWRRR...',
        '..RRRRRRRRRR....',
        '......GG........',
        '....LLGG........',
        '...LLL.GG.LL....',
        '.......GGLLL....',
        '......GGG.......',
    ], legend(R=(200, 40, 60), W=(255, 255, 255), G=(60, 160, 60), L=(100, 200, 80)), [
        (2, '.RRRRRRRRRRRR...'), (3, '.RRWRWRWRWRRR...'), (4, '.RRRRRRRRRRRR...')])
    c += creature([
        '................',
        '.....SSSSSS.....',
        '...SSSLSSSSSS...',
        '..SSSSSSSLSSSS..',
        '.SSSLSSSSSSSSSS.',
        'HHSSSSSSSSSSSSS.',
        'EPSSSSSSSSSSSS..',
        'HH.L..L..L..L...',
        '..L..L..L..L....',
    ], legend(S=(120, 140, 110), L=(180, 200, 160), H=(90, 100, 80), E=(255, 200, 40), P=P), [
        (7, 'HH..L..L..L..L..'), (8, '...L..L..L..L...')])
    return c


def gem(colour):
    g = tile()
    fill(g, poly([(4, 6), (6, 3), (10, 3), (12, 6), (8, 13)]), colour)
    fill(g, poly([(4, 6), (12, 6), (8, 13)]), shade(colour, -0.25))
    fill(g, poly([(6, 3), (8, 3), (6.5, 6), (5, 6)]), shade(colour, 0.55))
    return inked(g)


def keycard(colour):
    g = tile()
    box(g, 2, 4, 13, 11, colour)
    box(g, 4, 6, 7, 9, shade(colour, 0.6))
    hline(g, 9, 12, 7, shade(colour, -0.4))
    hline(g, 9, 11, 9, shade(colour, -0.4))
    return inked(g)


def key_item(colour):
    g = tile()
    fill(g, ring(5, 8, 1.3, 3.3), colour)
    box(g, 8, 7, 14, 8, colour)
    box(g, 11, 9, 11, 10, colour)
    box(g, 13, 9, 13, 11, colour)
    return inked(g)


def drop(colour):
    g = tile()
    fill(g, union(disc(8, 10, 4), poly([(4.3, 9), (8, 1.5), (11.7, 9)])), colour)
    fill(g, disc(6.5, 9.5, 1.2), shade(colour, 0.6))
    return inked(g)


def candy(colour):
    g = tile()
    box(g, 4, 6, 11, 9, colour)
    fill(g, poly([(4, 7.5), (1, 5), (1, 10)]), shade(colour, 0.3))
    fill(g, poly([(12, 7.5), (15, 5), (15, 10)]), shade(colour, 0.3))
    hline(g, 5, 10, 6, shade(colour, 0.5))
    return inked(g)


def soda():
    g = tile()
    box(g, 5, 3, 10, 14, (220, 40, 40))
    box(g, 5, 7, 10, 10, (255, 255, 255))
    hline(g, 5, 10, 3, (200, 200, 210))
    vline(g, 6, 4, 13, (255, 120, 120))
    return inked(g)


def cake():
    g = tile()
    box(g, 2, 8, 13, 14, (240, 200, 140))
    box(g, 2, 8, 13, 9, (255, 240, 250))
    hline(g, 2, 13, 11, (200, 60, 90))
    vline(g, 8, 3, 7, (255, 255, 255))
    fill(g, disc(8, 2.5, 1), (255, 180, 40))
    return inked(g)


def battery():
    g = tile()
    box(g, 3, 5, 12, 11, (60, 60, 70))
    box(g, 13, 7, 14, 9, (180, 180, 190))
    box(g, 4, 6, 9, 10, (80, 230, 100))
    return inked(g)


def bolt_item():
    g = tile()
    fill(g, disc(8, 5, 3.5), (190, 196, 210))
    fill(g, poly([(6, 2.5), (10, 2.5), (11.5, 5), (10, 7.5), (6, 7.5), (4.5, 5)]), (150, 156, 170))
    box(g, 7, 8, 8, 14, (190, 196, 210))
    for y in (9, 11, 13):
        put(g, 8, y, (120, 126, 140))
    return inked(g)


def fruit(colour, leaf=(60, 170, 60)):
    g = tile()
    fill(g, union(disc(6, 9.5, 4), disc(10, 9.5, 4)), colour)
    fill(g, disc(5.5, 8, 1.2), shade(colour, 0.6))
    fill(g, seg(8, 6, 9, 2, 0.5), (120, 80, 40))
    fill(g, poly([(9, 3.5), (13, 2), (11, 5)]), leaf)
    return inked(g)


def ammo(colour):
    g = tile()
    box(g, 3, 5, 12, 11, colour)
    box(g, 12, 6, 13, 10, shade(colour, -0.3))
    fill(g, disc(7.5, 8, 1.6), (255, 240, 120))
    return inked(g)


def extra_life(helmet):
    g = tile()
    fill(g, union(disc(5.5, 6, 3), disc(10.5, 6, 3), poly([(2.5, 7), (13.5, 7), (8, 13.5)])),
         helmet)
    fill(g, disc(5, 5, 1), shade(helmet, 0.6))
    return inked(g)


def star_item(colour):
    import math
    g = tile()
    pts = []
    for i in range(10):
        r = 7 if i % 2 == 0 else 3
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((8 + r * math.cos(a), 8.5 + r * math.sin(a)))
    fill(g, poly(pts), colour)
    fill(g, disc(7, 7, 1), shade(colour, 0.6))
    return inked(g)


def sprite_sheet(episode):
    suit, helmet = {4: ((230, 200, 60), (220, 40, 40)), 5: ((80, 140, 230), (230, 230, 240)),
                    6: ((90, 180, 90), (250, 150, 40))}[episode]
    heroes = [hero(suit, helmet, k) for k in ('stand', 'walk', 'jump', 'shoot')]
    row1 = heroes + [mirror(h) for h in heroes]
    creatures = {4: episode4_creatures, 5: episode5_creatures, 6: episode6_creatures}[episode]()
    if episode == 4:
        items = [gem((230, 40, 40)), gem((250, 220, 40)), gem((60, 110, 240)), gem((60, 200, 90)),
                 drop((80, 180, 255)), candy((140, 80, 40)), soda(), extra_life(helmet)]
    elif episode == 5:
        items = [keycard((230, 40, 40)), keycard((250, 220, 40)), keycard((60, 110, 240)),
                 keycard((60, 200, 90)), battery(), bolt_item(), ammo((110, 120, 200)),
                 extra_life(helmet)]
    else:
        items = [key_item((230, 40, 40)), key_item((250, 220, 40)), key_item((60, 110, 240)),
                 key_item((60, 200, 90)), fruit((230, 50, 60)), fruit((250, 170, 40)),
                 star_item((250, 230, 80)), cake()]
    return row1 + creatures + items


# ---------------------------------------------------------------- files

def compose(tiles, columns):
    rows = (len(tiles) + columns - 1) // columns
    sheet = grid(columns * T, rows * T)
    for i, t in enumerate(tiles):
        oy, ox = divmod(i, columns)
        for y in range(T):
            for x in range(T):
                sheet[oy * T + y][ox * T + x] = t[y][x]
    return sheet


def rgba(v):
    if v is None:
        return (0, 0, 0, 0)
    return tuple(v) + (255,) if len(v) == 3 else tuple(v)


def png_bytes(g):
    """An 8-bit RGBA PNG, rows top-down, filter 0 on every row."""
    h, w = len(g), len(g[0])
    raw = bytearray()
    for row in g:
        raw.append(0)
        for v in row:
            raw += bytes(rgba(v))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def preview(g, scale=4):
    """Enlarged, transparency as a checkerboard, a faint line between the cells."""
    h, w = len(g), len(g[0])
    out = grid(w * scale, h * scale)
    for y in range(h * scale):
        for x in range(w * scale):
            v = g[y // scale][x // scale]
            if v is None:
                v = (150, 150, 150) if ((x // 8) + (y // 8)) % 2 else (110, 110, 110)
            if (x % (T * scale) == 0 or y % (T * scale) == 0):
                v = shade(v, -0.3)
            out[y][x] = v
    return out


def check(condition, text):
    if not condition:
        sys.exit('draw_samples: ' + text)


def main(argv):
    out, view = HERE, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == '--out' and args:
            out = args.pop(0)
        elif a == '--preview' and args:
            view = args.pop(0)
        else:
            sys.exit(__doc__)

    tiles, row_lengths = tile_sheet()
    check(all(n == 16 for n in row_lengths), 'a row of the tile sheet does not hold 16 tiles: %s'
          % row_lengths)
    for n, t in enumerate(tiles, 1):
        check(len(t) == T and all(len(r) == T for r in t), 'tile %d is not 16 x 16' % n)
        transparent = sum(v is None for r in t for v in r)
        if n <= LAST_BACKGROUND:
            check(transparent == 0, 'background tile %d has transparent pixels' % n)
        else:
            check(transparent > 0, 'foreground tile %d has no transparent pixel' % n)
    sheets = [('tiles.png', compose(tiles, 16))]
    for episode in (4, 5, 6):
        sprites = sprite_sheet(episode)
        check(len(sprites) == 32, 'episode %d has %d sprites, not 32' % (episode, len(sprites)))
        for i, s in enumerate(sprites):
            check(len(s) == T and all(len(r) == T for r in s), 'sprite %d is not 16 x 16' % i)
            check(any(v is None for r in s for v in r), 'sprite %d has no transparency' % i)
        sheets.append(('Keen%d/sprites.png' % episode, compose(sprites, 8)))

    for name, g in sheets:
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(png_bytes(g))
        if view:
            os.makedirs(view, exist_ok=True)
            with open(os.path.join(view, name.replace('/', '-')), 'wb') as f:
                f.write(png_bytes(preview(g)))


if __name__ == '__main__':
    main(sys.argv[1:])
