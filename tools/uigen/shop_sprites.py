#!/usr/bin/env python3
"""Draws the shop's pictures (assets/Sprites/skin_*.png, shop_*.png) and the particle sprites
(assets/Sprites/fx_*.png).

Each skin's picture is a little tornado in the colours of its look in assets/SkinLooks.json: the
funnel and its core, the debris bands, the dust at its foot and the vehicle's paint, so the
picture shows what the player gets in the game.
Usage: shop_sprites.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
import json
import math
import os
import sys

import make_hud_sprites as hud
from make_hud_sprites import box, circle, polygon, render, subtract, union
from generator import GeneratorError, png_file, run

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
SIZE = 160


def colour(text, alpha=None):
    """'#RRGGBB' or '#RRGGBBAA' to (r, g, b, a)."""
    t = text.lstrip("#")
    r, g, b = int(t[0:2], 16), int(t[2:4], 16), int(t[4:6], 16)
    a = int(t[6:8], 16) if len(t) == 8 else 255
    return (r, g, b, a if alpha is None else alpha)


def mix(c, other, t):
    return tuple(int(round(c[i] + (other[i] - c[i]) * t)) for i in range(3)) + (c[3],)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def skin_picture(look):
    funnel = colour(look["funnel"], 235)
    core = colour(look.get("core", look["funnel"]), 245)
    dust = colour(look["dust"], 230)
    bands = [colour(b, 255) for b in look.get("bands", [])] or [dust]
    paint = colour(look["paint"], 255) if "paint" in look else (236, 236, 240, 255)
    layers = [(ellipse(80, 134, 52, 12), dust[:3] + (150,))]
    # The funnel: swirls stacked from the wide top to the narrow foot, shade and core alternating.
    for i in range(6):
        cy = 22 + i * 19
        rx = 62 - i * 9.5
        ry = 12 - i * 1.2
        shade = mix(funnel, (0, 0, 0), 0.18) if i % 2 else funnel
        layers.append((ellipse(80 + (4 if i % 2 else -3), cy, rx, ry), shade))
        layers.append((ellipse(80 + (4 if i % 2 else -3), cy - 2, rx * 0.55, ry * 0.45), core))
    # Debris flying round it, one band colour per height.
    for k, (x, y, s) in enumerate([(22, 34, 7), (138, 30, 6), (30, 70, 6), (128, 66, 7), (44, 100, 5),
                                    (114, 98, 6), (62, 12, 5), (104, 14, 5)]):
        layers.append((box(x, y, s, s, 1.5), bands[k % len(bands)]))
    # Dust puffs at the foot.
    for x, y, r in [(40, 132, 9), (58, 138, 8), (104, 138, 8), (122, 132, 9)]:
        layers.append((circle(x, y, r), dust))
    # The vehicle it carries, in its paint.
    layers.append((box(80, 146, 30, 9, 4), paint))
    layers.append((box(88, 138, 12, 6, 3), mix(paint, (255, 255, 255), 0.45)))
    layers.append((circle(62, 155, 5), (40, 40, 48, 255)))
    layers.append((circle(98, 155, 5), (40, 40, 48, 255)))
    return render(SIZE, layers)


def question(size=160):
    """The placeholder of a skin not yet owned: a white question mark."""
    c = size / 2
    hook = subtract(hud.ring(c, 58, 30, 11), box(c - 26, 66, 26, 14))
    stem = box(c, 98, 11, 16, 4)
    return render(size, [(union(hook, stem), hud.WHITE), (circle(c, 132, 12), hud.WHITE)])


def lock(size=128):
    body = box(64, 80, 40, 32, 8)
    shackle = subtract(hud.ring(64, 48, 24, 7), box(64, 66, 40, 18))
    keyhole = union(circle(64, 76, 8), box(64, 90, 4, 10))
    return render(size, [(subtract(union(body, shackle), keyhole), hud.WHITE)])


def close_cross(size=128):
    c = size / 2
    arm = box(0, 0, 48, 10, 5)
    rot = lambda a: (lambda x, y: arm((x - c) * math.cos(a) + (y - c) * math.sin(a),
                                      -(x - c) * math.sin(a) + (y - c) * math.cos(a)))
    return render(size, [(union(rot(math.pi / 4), rot(-math.pi / 4)), hud.WHITE)])


def dice(size=128):
    body = box(64, 64, 52, 52, 14)
    pips = [circle(64 + dx, 64 + dy, 9) for dx, dy in [(-24, -24), (24, -24), (0, 0), (-24, 24), (24, 24)]]
    return render(size, [(subtract(body, union(*pips)), hud.WHITE)])


def soft_dot(size=64):
    """A round particle that fades to its edge (white, tinted by the particle colour)."""
    c = size / 2
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            d = math.hypot(px + 0.5 - c, py + 0.5 - c) / c
            a = max(0.0, 1 - d) ** 1.6
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return rows


def spark(size=64):
    """A four-pointed glint."""
    c = size / 2
    pts = []
    for i in range(8):
        r = 30 if i % 2 == 0 else 7
        a = -math.pi / 2 + i * math.pi / 4
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    return render(size, [(polygon(pts), hud.WHITE)])


def skins_and_looks():
    """(image name, look) of every skin of assets/ShopData.json, its look from SkinLooks.json."""
    try:
        with open(os.path.join(ROOT, "assets", "SkinLooks.json")) as f:
            looks = json.load(f)["looks"]
        with open(os.path.join(ROOT, "assets", "ShopData.json")) as f:
            skins = json.load(f)["nodes"][0]["components"][0]["characterSkins"]
    except (OSError, ValueError, KeyError, IndexError) as e:
        raise GeneratorError(f"cannot read the skins and their looks: {e!r}")
    by_id = {look["id"]: look for look in looks}
    for skin in skins:
        if skin["id"] not in by_id:
            raise GeneratorError("no look for skin " + skin["id"] + " in SkinLooks.json")
    return [(skin["image"], by_id[skin["id"]]) for skin in skins]


def main():
    hud.SS = 3  # the pictures are large; 3 x 3 samples are smooth enough
    try:
        skins = skins_and_looks()
    except GeneratorError as e:
        sys.exit(f"shop_sprites.py: {e}")
    run(__doc__, [(f"Sprites/{image}.png", png_file(SIZE, skin_picture, look)) for image, look in skins] + [
        (f"Sprites/{name}.png", png_file(size, draw, size))
        for name, size, draw in (("shop_question", 160, question), ("shop_lock", 128, lock),
                                 ("shop_close", 128, close_cross), ("shop_dice", 128, dice),
                                 ("fx_soft", 64, soft_dot), ("fx_spark", 64, spark))
    ])


if __name__ == "__main__":
    main()
