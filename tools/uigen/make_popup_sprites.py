#!/usr/bin/env python3
"""Draws the icons of the settings, rating and exit popups (assets/Sprites/popup_*.png).

White on transparent, to be tinted by the Image colour; drawn with the signed-distance shapes
of make_hud_sprites.py.
Usage: make_popup_sprites.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
import math

from make_hud_sprites import WHITE, box, circle, polygon, render, ring, subtract, union
from generator import png_file, run


def rotated(shape_at_origin, cx, cy, degrees):
    """A shape drawn around (0, 0), turned by `degrees` and placed at (cx, cy)."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    return lambda x, y: shape_at_origin((x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca)


def close(size=128):
    bar = box(0, 0, 52, 11, 6)
    return render(size, [(union(rotated(bar, 64, 64, 45), rotated(bar, 64, 64, -45)), WHITE)])


def sound(size=128):
    body = box(30, 64, 14, 18, 3)
    cone = polygon([(36, 46), (64, 22), (64, 106), (36, 82)])
    right = lambda d: subtract(d, box(40, 64, 40, 64))  # keep the right half of a ring
    waves = union(right(ring(66, 64, 22, 6)), right(ring(66, 64, 42, 6)))
    return render(size, [(union(body, cone, waves), WHITE)])


def vibrate(size=128):
    phone = subtract(box(64, 64, 26, 46, 9), box(64, 64, 16, 36, 3))
    waves = union(box(22, 64, 5, 22, 4), box(8, 64, 4, 14, 3), box(106, 64, 5, 22, 4), box(120, 64, 4, 14, 3))
    return render(size, [(union(phone, waves), WHITE)])


def social(size=128):
    heart = union(circle(44, 50, 26), circle(84, 50, 26), polygon([(20, 62), (108, 62), (64, 110)]))
    return render(size, [(heart, WHITE)])


def no_ads(size=128):
    slash = rotated(box(0, 0, 50, 8), 64, 64, -45)
    return render(size, [(union(ring(64, 64, 48, 9), slash), WHITE)])


def power(size=128):
    arc = subtract(ring(64, 68, 40, 9), polygon([(64, 68), (30, 0), (98, 0)]))
    return render(size, [(union(arc, box(64, 40, 9, 30, 8)), WHITE)])


def main():
    run(__doc__, [
        ("Sprites/popup_close.png", png_file(128, close)),
        ("Sprites/popup_sound.png", png_file(128, sound)),
        ("Sprites/popup_vibrate.png", png_file(128, vibrate)),
        ("Sprites/popup_social.png", png_file(128, social)),
        ("Sprites/popup_noads.png", png_file(128, no_ads)),
        ("Sprites/popup_power.png", png_file(128, power)),
    ])


if __name__ == "__main__":
    main()
