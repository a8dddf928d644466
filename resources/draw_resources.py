#!/usr/bin/env python3
"""Draws the editor's cursors and icons and writes them as the files tesmar.rc names.

The pictures are made here, from shapes and small pixel maps, so that they can be changed
in one place and the binary files never need an image editor. Run it from anywhere with
plain python3 (no extra modules); it rewrites, beside this script:

  cursors/*.cur          seven 32 x 32 monochrome cursors, hotspots as tesmar.rc lists them
  icons/actionicons.bmp  the 20 action icons, 16 x 16 each, side by side (320 x 16, 24 bits,
                         background 0xFF00FF)
  icons/tesmar.ico       the program icon, 32 x 32 and 16 x 16 (32 bits, with AND mask)

The output is byte-for-byte the same on every run, so the committed files only change when a
drawing does. `--out DIR` writes into DIR instead (to compare with what is committed), and
`--png DIR` also writes 4x-enlarged PNG previews there when ImageMagick's `convert` exists.
"""

import math
import os
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

FUCHSIA = (255, 0, 255)   # the image list's background (clFuchsia); never used in a drawing
INK = (24, 24, 28)        # outline of every icon, so it reads on dark and light maps


# ---------------------------------------------------------------- pixel grids and shapes
# A shape is a predicate on a pixel centre (x + 0.5, y + 0.5); drawing fills every pixel of a
# grid whose centre it holds. Grids are lists of rows; None is a transparent pixel.

def grid(w, h, value=None):
    return [[value] * w for _ in range(h)]


def rect(x0, y0, x1, y1):
    """The pixels x0..x1, y0..y1 (inclusive)."""
    return lambda px, py: x0 <= px - 0.5 <= x1 and y0 <= py - 0.5 <= y1


def disc(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out):
    return lambda px, py: r_in * r_in < (px - cx) ** 2 + (py - cy) ** 2 <= r_out * r_out


def seg(x0, y0, x1, y1, r):
    """A stroke of half-width r from (x0, y0) to (x1, y1), round ends."""
    def inside(px, py):
        dx, dy = x1 - x0, y1 - y0
        t = ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy or 1)
        t = max(0.0, min(1.0, t))
        return (px - x0 - t * dx) ** 2 + (py - y0 - t * dy) ** 2 <= r * r
    return inside


def poly(points):
    """Even-odd fill of a polygon given in pixel-edge coordinates."""
    def inside(px, py):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > py) != (by > py):
                if px < ax + (py - ay) * (bx - ax) / (by - ay):
                    hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda px, py: any(s(px, py) for s in shapes)


def minus(a, b):
    return lambda px, py: a(px, py) and not b(px, py)


def fill(g, shape, value):
    for y, row in enumerate(g):
        for x in range(len(row)):
            if shape(x + 0.5, y + 0.5):
                row[x] = value


def art(g, x0, y0, rows, legend):
    """Pixel map: each character of rows names a value in legend; ' ' and '.' leave a pixel."""
    for dy, line in enumerate(rows):
        for dx, ch in enumerate(line):
            if ch not in ' .':
                g[y0 + dy][x0 + dx] = legend[ch]


def outline(g, value, diagonal=False):
    """Gives every empty pixel that touches a drawn one the value (a one-pixel border)."""
    h, w = len(g), len(g[0])
    near = [(-1, 0), (1, 0), (0, -1), (0, 1)]
    if diagonal:
        near += [(-1, -1), (1, -1), (-1, 1), (1, 1)]
    border = []
    for y in range(h):
        for x in range(w):
            if g[y][x] is None and any(0 <= x + dx < w and 0 <= y + dy < h and
                                       g[y + dy][x + dx] is not None for dx, dy in near):
                border.append((x, y))
    for x, y in border:
        g[y][x] = value


def layer(g, top):
    """Puts the drawn pixels of grid top over g."""
    for y, row in enumerate(top):
        for x, v in enumerate(row):
            if v is not None:
                g[y][x] = v


def shade(c, f):
    """c lightened (f > 0) towards white or darkened (f < 0) towards black."""
    if f >= 0:
        return tuple(round(v + (255 - v) * f) for v in c)
    return tuple(round(v * (1 + f)) for v in c)


# ---------------------------------------------------------------- cursors
# Monochrome: W white, B black, None transparent. Each drawing is a white body with a black
# border (seen on dark and light maps alike) and black details inside.
W, B = 'W', 'B'


def body(shape, size=32):
    """A white shape with a black border, on its own grid."""
    g = grid(size, size)
    fill(g, shape, W)
    outline(g, B, diagonal=True)
    return g


def cursor_draw():
    # A pencil lying from its tip at (2, 14) up to the right, in a frame of along/across axes.
    ux, uy = 1 / math.sqrt(2), -1 / math.sqrt(2)     # along the pencil, tip to end
    vx, vy = 1 / math.sqrt(2), 1 / math.sqrt(2)      # across it
    tx, ty = 2.5, 14.5                               # centre of the tip pixel

    def at(u, v):
        return (tx + u * ux + v * vx, ty + u * uy + v * vy)

    half = 2.3
    outline_pts = [at(0.6, 0), at(5, -half), at(16, -half), at(16.8, 0), at(16, half), at(5, half)]
    g = body(poly(outline_pts))

    def band(u0, u1):
        return poly([at(u0, -half - 1), at(u1, -half - 1), at(u1, half + 1), at(u0, half + 1)])
    fill(g, minus(band(-1, 2.2), lambda px, py: g[int(py)][int(px)] is None), B)  # the lead
    fill(g, minus(band(5, 5.8), lambda px, py: g[int(py)][int(px)] is None), B)   # the cut wood
    fill(g, minus(band(12.6, 13.6), lambda px, py: g[int(py)][int(px)] is None), B)  # ferrule
    g[14][2] = B
    return g


FINGERS_OPEN = [(4, 4), (7, 1), (10, 1), (13, 3)]    # (left interior column, top row)


def hand(open_hand):
    # Four fingers (up, or curled over the palm when the hand grabs) and a thumb; the one-pixel
    # gaps between the fingers become black lines through the border.
    g = grid(32, 32)
    shapes = []
    if open_hand:
        for x, top in FINGERS_OPEN:
            shapes.append(union(rect(x, top + 1, x + 1, 8), disc(x + 1, top + 1, 1)))
        shapes.append(seg(1.5, 7.5, 4.5, 11.5, 1.2))             # thumb, spread out
    else:
        for x, _ in FINGERS_OPEN:
            shapes.append(union(rect(x, 6, x + 1, 8), disc(x + 1, 6, 1)))
        shapes.append(seg(2.5, 9.5, 4.5, 11.5, 1.2))             # thumb, folded in
    shapes.append(rect(4, 8, 14, 13))                            # palm
    shapes.append(poly([(4, 13), (15, 13), (14, 16), (13, 17), (6, 17), (5, 16)]))
    fill(g, union(*shapes), W)
    outline(g, B, diagonal=True)
    if not open_hand:
        for x, _ in FINGERS_OPEN:                               # knuckle creases
            g[8][x] = B
    return g


def cursor_pick():
    # An eyedropper lying from its tip at (0, 16) up to the right, drawn on the pixel diagonal:
    # t runs along it (0 at the tip pixel, half a step per pixel), a across it (0 on its axis).
    g = grid(32, 32)
    for y in range(32):
        for x in range(32):
            a, t = abs(x + y - 16), (x - y + 16) / 2.0
            if t < 1.5 and a <= 1:
                g[y][x] = B                                    # the tip
            elif t < 4 and a <= 1:
                g[y][x] = W if a == 0 else B                   # the nozzle
            elif 4 <= t < 9 and a <= 2:
                g[y][x] = W if a < 2 and t >= 6.5 else B       # glass, colour drawn up into it
            elif 9 <= t < 10.5 and a <= 3:
                g[y][x] = B                                    # the collar
            elif 10.5 <= t <= 15.5 and a <= 2.5 - max(0.0, t - 14.0):
                g[y][x] = B                                    # the rubber bulb
    g[9][8] = g[8][9] = W                                      # light on the collar
    outline(g, W)                                              # a rim that shows on black
    return g


def cursor_fill():
    # A paint bucket tipped to the left, pouring: the stream ends in a drop at (4, 18).
    g = grid(32, 32)
    bucket = poly([(5.5, 7.0), (12.0, 1.5), (19.5, 9.0), (13.5, 15.5)])
    fill(g, bucket, W)
    outline(g, B, diagonal=True)
    fill(g, seg(6.5, 7.0, 12.5, 2.0, 0.6), B)                   # the open rim
    stream = union(seg(5.5, 7.5, 4.5, 15.0, 1.0), disc(4.5, 16.5, 1.6), disc(4.5, 17.8, 0.7))
    edge = grid(32, 32)
    fill(edge, stream, W)
    outline(edge, W, diagonal=True)                             # so the paint shows on black
    layer(g, edge)
    fill(g, stream, B)
    g[18][4] = B
    return g


def cursor_select():
    # A thin cross whose centre (2, 2) is the hotspot, and a dashed frame being drawn from it.
    g = grid(32, 32)
    fill(g, union(rect(2, 0, 2, 11), rect(0, 2, 11, 2)), B)
    outline(g, W)
    g[2][2] = B
    for x in range(6, 21):                                      # dashes two on, two off
        for y in (6, 17):
            g[y][x] = B if (x - 6) % 4 < 2 else W
    for y in range(7, 17):
        for x in (6, 20):
            g[y][x] = B if (y - 6) % 4 < 2 else W
    return g


def cursor_action():
    # A map pin whose point (9, 17) is the hotspot: round head with a hole, tapering point.
    g = grid(32, 32)
    fill(g, union(disc(9.5, 6.5, 5.6), poly([(5.0, 9.5), (14.0, 9.5), (9.5, 17.6)])), W)
    outline(g, B, diagonal=True)
    fill(g, disc(9.5, 6.5, 2.2), B)
    g[17][9] = B
    return g


CURSORS = [
    # number, resource name, file, hotspot (x, y), drawing
    (1, 'DRAWCURSOR', 'draw.cur', (2, 14), cursor_draw),
    (2, 'DRAGCURSOR', 'drag.cur', (9, 9), lambda: hand(False)),
    (3, 'HANDCURSOR', 'hand.cur', (9, 9), lambda: hand(True)),
    (4, 'PICKCURSOR', 'pick.cur', (0, 16), cursor_pick),
    (5, 'FILLCURSOR', 'fill.cur', (4, 18), cursor_fill),
    (6, 'SELECTCURSOR', 'select.cur', (2, 2), cursor_select),
    (7, 'ACTIONCURSOR', 'action.cur', (9, 17), cursor_action),
]


# ---------------------------------------------------------------- action icons (16 x 16)

def icon():
    return grid(16, 16)


def finish(g):
    outline(g, INK)
    return g


def icon_no_image():
    # Stretched over a cell whose value has no image: a red box crossed out, with strokes two
    # pixels wide so that it stays visible at half zoom.
    red = (235, 40, 40)
    g = icon()
    fill(g, minus(rect(1, 1, 14, 14), rect(3, 3, 12, 12)), red)
    for i in range(3, 13):
        step = 1 if i < 8 else -1                              # both diagonals, two pixels wide,
        for x in (i, i + step, 15 - i, 15 - i - step):         # meeting in a 2 x 2 middle
            g[i][x] = red
    return g


def arrow(g, x0, y0, colour, up=False):
    """A 6 x 8 arrow pointing down (or up) with its top-left corner at (x0, y0)."""
    rows = ['  AA  ', '  AA  ', '  AA  ', '  AA  ', 'AAAAAA', ' AAAA ', '  AA  ', '      ']
    if up:
        rows = ['  AA  ', ' AAAA ', 'AAAAAA', '  AA  ', '  AA  ', '  AA  ', '  AA  ', '      ']
    art(g, x0, y0, rows, {'A': colour})


def icon_doorway(leave, right_edge):
    # A doorway's ends: green for the entrance, orange for the exit; the bracket stands on the
    # side of the doorway this cell ends (left edge x1, right edge x2); the arrow goes in
    # (down) for the entrance and out (up) for the exit.
    colour = (232, 110, 30) if leave else (40, 170, 70)
    white = (255, 255, 255)
    g = icon()
    fill(g, rect(1, 1, 14, 14), INK)
    fill(g, rect(2, 2, 13, 13), colour)
    for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
        g[y][x] = None
    bracket = ['WWW', 'W  ', 'W  ', 'W  ', 'W  ', 'W  ', 'W  ', 'WWW']
    if right_edge:
        art(g, 10, 4, [row[::-1] for row in bracket], {'W': white})
        arrow(g, 3, 4, white, up=leave)
    else:
        art(g, 3, 4, bracket, {'W': white})
        arrow(g, 7, 4, white, up=leave)
    return g


def icon_no_action():
    # Activation 0 ("-No action-"): a grey "not" sign.
    grey = (170, 170, 176)
    g = icon()
    fill(g, ring(8, 8, 4.2, 6.6), grey)
    fill(g, seg(4.2, 11.8, 11.8, 4.2, 1.1), grey)
    return finish(g)


def icon_collide():
    # Activation 1 ("Collide with player"): the player, with a burst where he touches.
    g = icon()
    skin, shirt, helmet = (250, 205, 160), (220, 50, 50), (250, 210, 40)
    fill(g, disc(7.5, 5.5, 2.6), skin)
    fill(g, rect(5, 2, 9, 3), helmet)
    fill(g, rect(4, 3, 10, 3), helmet)
    fill(g, union(rect(4, 9, 10, 12), disc(5.5, 9.5, 1.5), disc(9.5, 9.5, 1.5)), shirt)
    fill(g, rect(5, 13, 6, 14), (60, 90, 200))
    fill(g, rect(8, 13, 9, 14), (60, 90, 200))
    spark = (255, 240, 90)
    art(g, 11, 5, ['  S ', 'S S ', ' SSS', 'SSS ', ' S S', ' S  '], {'S': spark})
    return finish(g)


BRICK, BRICK_DARK = (190, 110, 60), (120, 64, 30)


def block(g, x0, y0, x1, y1):
    """A blocking tile seen edge-on: bricks."""
    fill(g, rect(x0, y0, x1, y1), BRICK)
    for x in range(x0, x1 + 1):
        g[y0][x] = shade(BRICK, 0.35)
    for y in range(y0 + 2, y1 + 1, 3):
        for x in range(x0, x1 + 1):
            g[y][x] = BRICK_DARK
    for y in range(y0 + 1, y1 + 1):
        row = (y - y0 - 1) // 3
        for x in range(x0 + (2 if row % 2 else 5), x1 + 1, 6):
            g[y][x] = BRICK_DARK


def icon_pogo():
    # Activation 2 ("Pogo"): a pogo stick bouncing on a block.
    g = icon()
    block(g, 1, 12, 14, 14)
    art(g, 3, 1, [
        'GGMMMMGG',
        '...MM...',
        '...MM...',
        '...MM...',
        '.MMMMMM.',
        '...MM...',
        '..S..S..',
        '...SS...',
        '..S..S..',
        '...MM...',
    ], {'G': (230, 60, 60), 'M': (205, 210, 220), 'S': (255, 225, 60)})
    return finish(g)


def icon_jump():
    # Activation 3 ("Jumps"): a jump from below into a block.
    g = icon()
    block(g, 1, 1, 14, 4)
    fill(g, poly([(8, 5.5), (13, 10.5), (10, 10.5), (10, 14.5), (6, 14.5), (6, 10.5), (3, 10.5)]),
         (90, 200, 255))
    return finish(g)


def icon_step():
    # Activation 4 ("Step on"): a foot coming down onto a block.
    g = icon()
    block(g, 1, 11, 14, 14)
    boot = (120, 200, 90)
    fill(g, union(rect(5, 1, 9, 6), poly([(5, 6), (10, 6), (14, 8.5), (14, 9.5), (5, 9.5)])), boot)
    fill(g, rect(5, 9, 13, 9), shade(boot, -0.45))              # sole
    return finish(g)


def icon_trigger():
    # Activation 5 ("Trigger (by pressing the UP key)"): the Up key.
    g = icon()
    cap, edge = (225, 225, 230), (150, 150, 160)
    fill(g, rect(1, 1, 14, 14), cap)
    fill(g, rect(1, 12, 14, 14), edge)
    fill(g, rect(13, 1, 14, 14), edge)
    for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
        g[y][x] = None
    art(g, 4, 3, ['   AA   ', '  AAAA  ', ' AAAAAA ', 'AAAAAAAA', '   AA   ', '   AA   ',
                  '   AA   '], {'A': (30, 30, 40)})
    return finish(g)


COLOURS = {
    'red': (225, 35, 35),
    'blue': (45, 95, 235),
    'green': (35, 185, 60),
    'yellow': (245, 210, 30),
}


def icon_gem(colour):
    # Activations 6 to 9 (gems): a cut gem in the gem's colour.
    c = COLOURS[colour]
    g = icon()
    legend = {'H': shade(c, 0.75), 'L': shade(c, 0.4), 'M': c, 'D': shade(c, -0.4)}
    fill(g, poly([(8, 1), (14.6, 7.5), (14.6, 8.5), (8, 15), (1.4, 8.5), (1.4, 7.5)]), c)
    for y in range(16):
        for x in range(16):
            if g[y][x] is not None:
                # upper-left facets light, lower-right dark, a bright table at the top
                if x + y < 13:
                    g[y][x] = legend['L']
                elif x - y > 2 or x + y > 18:
                    g[y][x] = legend['D']
    fill(g, union(rect(6, 4, 7, 5), rect(5, 6, 5, 6)), legend['H'])
    return finish(g)


def icon_keycard(colour):
    # Activations 10 to 13 (keycards, used with Up): a card in the card's colour with its chip
    # and an Up arrow.
    c = COLOURS[colour]
    g = icon()
    fill(g, rect(1, 2, 14, 13), c)
    for x in range(1, 15):
        g[2][x] = shade(c, 0.4)
    for y in range(2, 14):
        g[y][1] = shade(c, 0.4)
    for x in range(2, 15):
        g[13][x] = shade(c, -0.45)
    for y in range(3, 14):
        g[y][14] = shade(c, -0.45)
    g[2][1] = g[2][14] = g[13][1] = g[13][14] = None
    fill(g, rect(3, 5, 5, 7), (205, 205, 215))                  # chip
    g[6][4] = (140, 140, 150)
    fill(g, rect(3, 10, 5, 10), shade(c, -0.3))                 # printed lines
    arrow_colour = (255, 255, 255) if colour != 'yellow' else (40, 40, 40)
    arrow(g, 7, 4, arrow_colour, up=True)
    return finish(g)


def icon_shot():
    # Activation 14 ("Shot by bullet"): a target hit in the middle.
    g = icon()
    red, white = (220, 30, 30), (250, 250, 250)
    fill(g, disc(8, 8, 6.9), red)
    fill(g, disc(8, 8, 5.0), white)
    fill(g, disc(8, 8, 3.2), red)
    fill(g, disc(8, 8, 1.5), white)
    return finish(g)


ACTION_ICONS = [
    # (image index, meaning, drawing)
    (0, 'no image for this value', icon_no_image),
    (1, 'doorway entrance, x1', lambda: icon_doorway(False, False)),
    (2, 'doorway entrance, x2', lambda: icon_doorway(False, True)),
    (3, 'doorway exit, x1', lambda: icon_doorway(True, False)),
    (4, 'doorway exit, x2', lambda: icon_doorway(True, True)),
    (5, 'activation 0, no action', icon_no_action),
    (6, 'activation 1, collide with player', icon_collide),
    (7, 'activation 2, pogo', icon_pogo),
    (8, 'activation 3, jumps', icon_jump),
    (9, 'activation 4, step on', icon_step),
    (10, 'activation 5, trigger (Up)', icon_trigger),
    (11, 'activation 6, red gem', lambda: icon_gem('red')),
    (12, 'activation 7, blue gem', lambda: icon_gem('blue')),
    (13, 'activation 8, green gem', lambda: icon_gem('green')),
    (14, 'activation 9, yellow gem', lambda: icon_gem('yellow')),
    (15, 'activation 10, red keycard', lambda: icon_keycard('red')),
    (16, 'activation 11, blue keycard', lambda: icon_keycard('blue')),
    (17, 'activation 12, green keycard', lambda: icon_keycard('green')),
    (18, 'activation 13, yellow keycard', lambda: icon_keycard('yellow')),
    (19, 'activation 14, shot by bullet', icon_shot),
]


# ---------------------------------------------------------------- program icon

def main_icon(size):
    # A patch of level (sky, grass, bricks) on a rounded tile, with a bold yellow K over it.
    s = size / 32.0
    g = grid(size, size)
    sky, grass = (70, 140, 225), (60, 180, 70)
    fill(g, minus(rect(1, 1, size - 2, size - 2),
                  union(*[disc(cx, cy, 0.6) for cx in (1.5, size - 1.5) for cy in (1.5, size - 1.5)])),
         sky)
    ground = round(22 * s)
    fill(g, rect(1, ground, size - 2, ground + max(1, round(2 * s)) - 1), grass)
    block(g, 1, ground + max(1, round(2 * s)), size - 2, size - 2)
    for cx, cy in ((1, 1), (size - 2, 1), (1, size - 2), (size - 2, size - 2)):
        g[cy][cx] = None
    outline(g, INK)
    yellow = (255, 214, 40)
    k = grid(size, size)
    w = 2.2 * s if size >= 32 else 1.2
    fill(k, union(rect(round(7 * s), round(4 * s), round(11 * s) - (0 if size >= 32 else 1),
                       round(24 * s) - 1),
                  seg(11 * s, 16 * s, 22 * s, 5.5 * s, w),
                  seg(12.5 * s, 13 * s, 23 * s, 23 * s, w)), yellow)
    outline(k, INK, diagonal=size >= 32)
    layer(g, k)
    return g


# ---------------------------------------------------------------- file writers

def cur_bytes(g, hotspot):
    """A .cur file: one 32 x 32 1-bit image (XOR mask then AND mask, rows bottom-up)."""
    size = len(g)
    stride = (size + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for row in reversed(g):
        xb, ab = bytearray(stride), bytearray(stride)
        for x, v in enumerate(row):
            if v is None:
                ab[x // 8] |= 0x80 >> (x % 8)       # AND 1, XOR 0: the screen shows through
            elif v == W:
                xb[x // 8] |= 0x80 >> (x % 8)       # AND 0, XOR 1: white
        xor_rows.append(bytes(xb))
        and_rows.append(bytes(ab))
    masks = b''.join(xor_rows) + b''.join(and_rows)
    # height counts both masks
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 1, 0, len(masks), 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + masks
    # In a cursor's directory entry the planes and bit-count words carry the hotspot.
    entry = struct.pack('<BBBBHHII', size, size, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return struct.pack('<HHH', 0, 2, 1) + entry + image


def ico_bytes(images):
    """An .ico file of 32-bit images (alpha 0 or 255) with matching AND masks."""
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b'', b''
    for g in images:
        size = len(g)
        pixels = bytearray()
        mask = bytearray()
        stride = (size + 31) // 32 * 4
        for row in reversed(g):
            m = bytearray(stride)
            for x, v in enumerate(row):
                if v is None:
                    pixels += bytes([0, 0, 0, 0])
                    m[x // 8] |= 0x80 >> (x % 8)
                else:
                    pixels += bytes([v[2], v[1], v[0], 255])
            mask += m
        bmi = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask),
                          0, 0, 0, 0)
        body = bmi + bytes(pixels) + bytes(mask)
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return header + entries + bodies


def bmp_bytes(g):
    """A 24-bit bottom-up BMP file; transparent pixels are written as fuchsia."""
    h, w = len(g), len(g[0])
    stride = (w * 3 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(g):
        line = bytearray()
        for v in row:
            r, gr, b = v if v is not None else FUCHSIA
            line += bytes([b, gr, r])
        line += bytes(stride - len(line))
        data += line
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + bytes(data)


def png_preview(path, g, scale, mono):
    """An enlarged preview through ImageMagick (a PPM on stdin); transparency shown as grey."""
    h, w = len(g), len(g[0])
    out = bytearray(b'P6 %d %d 255\n' % (w, h))
    for row in g:
        for v in row:
            if v is None:
                out += bytes([128, 128, 128])
            elif mono:
                out += bytes([255, 255, 255] if v == W else [0, 0, 0])
            else:
                out += bytes(v)
    subprocess.run(['convert', 'ppm:-', '-scale', '%d%%' % (scale * 100), path],
                   input=bytes(out), check=True)


# ---------------------------------------------------------------- main

def check(condition, text):
    if not condition:
        sys.exit('draw_resources: ' + text)


def main(argv):
    out, png = HERE, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == '--out' and args:
            out = args.pop(0)
        elif a == '--png' and args:
            png = args.pop(0)
        else:
            sys.exit(__doc__)
    os.makedirs(os.path.join(out, 'cursors'), exist_ok=True)
    os.makedirs(os.path.join(out, 'icons'), exist_ok=True)
    if png:
        os.makedirs(png, exist_ok=True)
        png = png if shutil.which('convert') else None

    for number, name, file, hotspot, draw in CURSORS:
        g = draw()
        check(len(g) == 32 and all(len(r) == 32 for r in g), name + ' is not 32 x 32')
        check(g[hotspot[1]][hotspot[0]] is not None, name + "'s hotspot lies on no pixel")
        with open(os.path.join(out, 'cursors', file), 'wb') as f:
            f.write(cur_bytes(g, hotspot))
        if png:
            png_preview(os.path.join(png, file[:-4] + '.png'), g, 4, True)

    strip = grid(16 * len(ACTION_ICONS), 16)
    for index, meaning, draw in ACTION_ICONS:
        g = draw()
        check(len(g) == 16 and all(len(r) == 16 for r in g), meaning + ' is not 16 x 16')
        check(all(v != FUCHSIA for r in g for v in r), meaning + ' uses the background colour')
        for y in range(16):
            for x in range(16):
                strip[y][16 * index + x] = g[y][x]
    with open(os.path.join(out, 'icons', 'actionicons.bmp'), 'wb') as f:
        f.write(bmp_bytes(strip))
    if png:
        png_preview(os.path.join(png, 'actionicons.png'), strip, 4, False)

    icons = [main_icon(32), main_icon(16)]
    with open(os.path.join(out, 'icons', 'tesmar.ico'), 'wb') as f:
        f.write(ico_bytes(icons))
    if png:
        for g in icons:
            png_preview(os.path.join(png, 'tesmar%d.png' % len(g)), g, 4, False)


if __name__ == '__main__':
    main(sys.argv[1:])
