#!/usr/bin/env python3
"""Draws the upgrade screen's icons (assets/Sprites/upgrade_*.png) with the drawing primitives of
make_hud_sprites.py: power (a lightning bolt), range (rings round a dot), capacity (a crate), the
"can upgrade" arrow and the vehicle switch (a truck with a turn arrow). White on transparent, to
be tinted by the Image colour.
Usage: upgrade_sprites.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_hud_sprites import WHITE, box, circle, polygon, render, ring, subtract, union  # noqa: E402
from generator import png_file, run  # noqa: E402


def power(size=128):
    bolt = polygon([(74, 6), (28, 72), (58, 72), (46, 122), (100, 50), (68, 50), (84, 6)])
    return render(size, [(bolt, WHITE)])


def range_(size=128):
    c = size / 2
    return render(size, [(union(circle(c, c, 13), ring(c, c, 34, 6), ring(c, c, 56, 5)), WHITE)])


def capacity(size=128):
    crate = box(64, 70, 52, 44, 8)
    # Slats cut into the face, and a lid band on top.
    cuts = union(box(64, 58, 40, 4), box(64, 82, 40, 4), box(64, 70, 4, 30))
    lid = box(64, 22, 58, 10, 5)
    return render(size, [(union(subtract(crate, cuts), lid), WHITE)])


def arrow(size=128):
    head = polygon([(64, 6), (118, 64), (84, 64), (84, 122), (44, 122), (44, 64), (10, 64)])
    return render(size, [(head, WHITE)])


def vehicle(size=128):
    cargo = box(46, 74, 38, 24, 6)
    cab = box(100, 80, 20, 18, 6)
    window = box(104, 74, 9, 7, 2)
    wheels = union(circle(30, 102, 13), circle(98, 102, 13))
    hubs = union(circle(30, 102, 5), circle(98, 102, 5))
    # Two arrows over the cargo, one each way: "the next model".
    right = union(box(50, 22, 26, 5), polygon([(74, 10), (92, 22), (74, 34)]))
    left = union(box(62, 42, 26, 5), polygon([(38, 30), (20, 42), (38, 54)]))
    shape = subtract(union(cargo, subtract(cab, window), wheels, right, left), hubs)
    return render(size, [(shape, WHITE)])


def main():
    run(__doc__, [
        ("Sprites/upgrade_power.png", png_file(128, power)),
        ("Sprites/upgrade_range.png", png_file(128, range_)),
        ("Sprites/upgrade_capacity.png", png_file(128, capacity)),
        ("Sprites/upgrade_arrow.png", png_file(128, arrow)),
        ("Sprites/upgrade_vehicle.png", png_file(128, vehicle)),
    ])


if __name__ == "__main__":
    main()
