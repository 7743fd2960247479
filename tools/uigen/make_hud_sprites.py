#!/usr/bin/env python3
"""Draws the home screen's and the HUD's sprites (assets/Sprites/hud_*.png).

Shapes are signed distance functions sampled 4 x 4 per pixel for smooth edges. Icons are white
on transparent, to be tinted by the Image colour; the coin is drawn in its own colours.
Usage: make_hud_sprites.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
import math
import struct
import zlib
from generator import png_file, run

SS = 4  # samples per pixel along each axis


def png_bytes(size, pixels):
    """The PNG file of a size x size picture; pixels: list of rows of (r, g, b, a) tuples, 0-255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def render(size, layers):
    """layers: list of (distance(x, y) in pixels, colour (r, g, b, a)); later layers on top."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    c = [0.0, 0.0, 0.0, 0.0]
                    for dist, col in layers:
                        if dist(x, y) <= 0:
                            a = col[3] / 255.0
                            for i in range(3):
                                c[i] = col[i] / 255.0 * a + c[i] * (1 - a)
                            c[3] = a + c[3] * (1 - a)
                    for i in range(4):
                        acc[i] += c[i]
            n = SS * SS
            a = acc[3] / n
            if a <= 0:
                row.append((255, 255, 255, 0))
            else:
                row.append(tuple(int(round(min(1, acc[i] / n / a) * 255)) for i in range(3)) + (int(round(a * 255)),))
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def box(cx, cy, hw, hh, radius=0.0):
    def d(x, y):
        qx = abs(x - cx) - (hw - radius)
        qy = abs(y - cy) - (hh - radius)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return d


def polygon(points):
    """Inside test of a convex or star polygon (even-odd), as a distance sign only."""
    def d(x, y):
        inside = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                inside = not inside
        return -1 if inside else 1
    return d


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


WHITE = (255, 255, 255, 255)


def coin(size=128):
    c = size / 2
    return render(size, [
        (circle(c, c, c - 2), (196, 120, 8, 255)),        # rim
        (circle(c, c - 3, c - 10), (255, 205, 0, 255)),   # face
        (ring(c, c - 3, c - 26, 3.5), (232, 163, 23, 255)),  # embossed ring
        (box(c, c - 3, 7, 24, 5), (232, 163, 23, 255)),   # embossed bar
        (subtract(circle(c - 18, c - 26, 14), circle(c - 12, c - 20, 14)), (255, 244, 190, 220)),  # shine
    ])


def video(size=128):
    body = box(52, 64, 40, 30, 10)
    lens = polygon([(96, 64), (122, 40), (122, 88)])
    play = polygon([(42, 48), (42, 80), (68, 64)])
    return render(size, [(subtract(union(body, lens), play), WHITE)])


def gear(size=128):
    c = size / 2
    teeth = [box(c, c, 11, 58, 4)]
    for k in range(1, 4):
        a = k * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        base = box(0, 0, 11, 58, 4)
        teeth.append(lambda x, y, ca=ca, sa=sa, base=base: base((x - c) * ca + (y - c) * sa, -(x - c) * sa + (y - c) * ca))
    shape = subtract(union(circle(c, c, 44), *teeth), circle(c, c, 18))
    return render(size, [(shape, WHITE)])


def star(size=128):
    c = size / 2
    pts = []
    for i in range(10):
        r = 60 if i % 2 == 0 else 25
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((c + r * math.cos(a), c + 4 + r * math.sin(a)))
    return render(size, [(polygon(pts), WHITE)])


def bag(size=128):
    body = box(64, 78, 46, 40, 10)
    handle = subtract(ring(64, 40, 22, 6), box(64, 58, 40, 18))
    return render(size, [(union(body, handle), WHITE)])


def main():
    run(__doc__, [
        ("Sprites/hud_coin.png", png_file(128, coin)),
        ("Sprites/hud_video.png", png_file(128, video)),
        ("Sprites/hud_gear.png", png_file(128, gear)),
        ("Sprites/hud_star.png", png_file(128, star)),
        ("Sprites/hud_bag.png", png_file(128, bag)),
    ])


if __name__ == "__main__":
    main()
