#!/usr/bin/env python3
"""Writes the layout of the upgrade screen (assets/Scenes/Upgrade.json): a portrait 1080 x 1920
canvas with a panel along the bottom edge, so the tornado and the upgrade pad stay in view in the
middle of the screen. The panel holds three cards (power, range, capacity), each with its icon,
"Level n", what the statistic gives now, the price with a coin, the "can upgrade" arrow and the
video badge that covers the price at video levels, and the vehicle-switch button.
Uses the helpers of make_screen_layouts.py; the icons come from upgrade_sprites.py.
Usage: upgrade_screen.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_screen_layouts import fill, image, node, rect, text  # noqa: E402
from generator import json_file, run  # noqa: E402

PANEL_HEIGHT = 660
CARD = (320, 440)
CARD_GAP = 345
# A disabled card is tinted a dull grey (the tint multiplies its colour).
DISABLED = [0.42, 0.42, 0.48, 1]


def click(method, button_id):
    return {"type": "Button", "id": button_id, "onClick": [{"target": "upgrade", "method": method}],
            "disabledColor": DISABLED}


def fitted(value, size, align="MiddleCenter", **extra):
    """A label that shrinks to fit its box (prices and values can grow long)."""
    return text(value, size, align, bestFit=True, minSize=18, maxSize=size, **extra)


def badge(name, node_id, icon, icon_colour):
    """A white round badge standing out of a card's top right corner, whatever the card's colour."""
    return node(name, [rect((1, 1), (1, 1), (-18, 18), (96, 96), pivot=(1, 1)),
                       image("Sprites/ui_circle", "#FFFFFF", raycast=False)], [
        node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (60, 60)), image(icon, icon_colour, raycast=False)]),
    ], id=node_id)


def card(name, stat, x, colour, icon, method):
    lower = stat.lower()
    return node(name, [rect((0.5, 0), (0.5, 0), (x, 50), CARD, pivot=(0.5, 0)),
                       image("Sprites/ui_rounded", colour, sliced=True), click(method, lower + "Button")], [
        node("Shade", [rect((0, 0), (1, 0), (0, 0), (0, 130), pivot=(0.5, 0)),
                       image("Sprites/ui_rounded", "#00000038", sliced=True, raycast=False)]),
        node("IconBack", [rect((0.5, 1), (0.5, 1), (0, -22), (120, 120), pivot=(0.5, 1)),
                          image("Sprites/ui_circle", "#FFFFFF40", raycast=False)], [
            node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (84, 84)), image(icon, raycast=False)]),
        ]),
        node("Name", [rect((0, 1), (1, 1), (0, -150), (-24, 56), pivot=(0.5, 1)),
                      fitted(stat.upper(), 46, shadowColor="#00000066", shadowOffset=[0, -4])]),
        node("Level", [rect((0, 1), (1, 1), (0, -204), (-24, 48), pivot=(0.5, 1)),
                       fitted("Level 1", 40, id=lower + "Lv")]),
        node("Info", [rect((0, 1), (1, 1), (0, -254), (-24, 40), pivot=(0.5, 1)),
                      fitted("", 32, color="#FFFFFFCC", id=lower + "Info")]),
        # The price row sits on the shade band at the bottom.
        node("Coin", [rect((0, 0), (0, 0), (34, 65), (72, 72), pivot=(0, 0.5)), image("Sprites/hud_coin", raycast=False)]),
        node("Price", [rect((0, 0), (1, 0), (44, 65), (-130, 80)),
                       fitted("0", 54, "MiddleLeft", id=lower + "Price", shadowColor="#00000080",
                              shadowOffset=[0, -4])]),
        # At a video level the badge covers the price: this level comes with a rewarded video.
        node("Video", [rect((0, 0), (1, 0), (0, 14), (-28, 102), pivot=(0.5, 0)),
                       image("Sprites/ui_rounded", "#FF3B30", sliced=True, raycast=False)], [
            node("Icon", [rect((0, 0.5), (0, 0.5), (24, 0), (70, 70), pivot=(0, 0.5)),
                          image("Sprites/hud_video", raycast=False)]),
            node("Label", [rect((0, 0), (1, 1), (44, 0), (-110, 0)), fitted("FREE", 46)]),
        ], id="ads" + stat),
        badge("Arrow", "updateArrow" + stat, "Sprites/upgrade_arrow", "#22B04A"),
    ])


def switch_button():
    return node("Switch", [rect((1, 1), (1, 1), (-40, -22), (330, 104), pivot=(1, 1)),
                           image("Sprites/ui_rounded", "#AF52DE", sliced=True), click("OnMktUpdate", "mktButton")], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (20, 0), (80, 80), pivot=(0, 0.5)),
                      image("Sprites/upgrade_vehicle", raycast=False)]),
        node("Label", [rect((0, 0), (1, 1), (46, 0), (-120, 0)), fitted("VEHICLE", 42)]),
    ])


def upgrade():
    refs = {"power": "powerButton", "range": "rangeButton", "capacity": "capacityButton",
            "mkt": "mktButton", "panel": "panel", "dataConfigSO": "DataConfig"}
    for stat in ("power", "range", "capacity"):
        cap = stat.capitalize()
        refs.update({stat + "Price": stat + "Price", stat + "Lv": stat + "Lv", stat + "Info": stat + "Info",
                     "updateArrow" + cap: "updateArrow" + cap, "ads" + cap: "ads" + cap})
    screen = node("Upgrade", [
        # Above the play HUD and the home screen, below the global HUD's coin counter.
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0, "sortOrder": 2},
        dict({"type": "UIUpgrade", "id": "upgrade", "aliveAfterClose": True}, **refs),
    ], [
        node("Panel", [rect((0, 0), (1, 0), (0, 0), (0, PANEL_HEIGHT), pivot=(0.5, 0), id="panel")], [
            # Not a touch target: a press between the cards still steers the tornado off the pad.
            node("Backdrop", [fill(), image("Sprites/ui_rounded", "#1E2746E0", sliced=True, raycast=False)]),
            node("Title", [rect((0, 1), (0, 1), (50, -22), (560, 104), pivot=(0, 1)),
                           text("UPGRADES", 64, "MiddleLeft", outlineWidth=4, outlineColor="#0E1430")]),
            switch_button(),
            card("Power", "Power", -CARD_GAP, "#FF9500", "Sprites/upgrade_power", "OnClickUpdatePower"),
            card("Range", "Range", 0, "#2B7BD8", "Sprites/upgrade_range", "OnClickUpdateRange"),
            card("Capacity", "Capacity", CARD_GAP, "#34C759", "Sprites/upgrade_capacity", "OnClickUpdateCapacity"),
        ]),
    ])
    return {"nodes": [screen]}


def main():
    run(__doc__, [
        ("Scenes/Upgrade.json", json_file(upgrade)),
    ])


if __name__ == "__main__":
    main()
