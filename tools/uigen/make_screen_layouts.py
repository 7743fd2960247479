#!/usr/bin/env python3
"""Writes the layouts of the home screen and the global HUD (assets/Scenes/Home.json and
GlobalUI.json). Both are portrait canvases with a 1080 x 1920 reference resolution.
Usage: make_screen_layouts.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
from generator import json_file, run

BOLD = "Fonts/DejaVuSans-Bold"


def rect(amin, amax, pos, size, pivot=(0.5, 0.5), **extra):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    r.update(extra)
    return r


def fill():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def text(value, size, align="MiddleCenter", color="#FFFFFF", **extra):
    t = {"type": "Text", "text": value, "font": BOLD, "fontSize": size, "alignment": align, "color": color,
         "wrap": False}
    t.update(extra)
    return t


def image(sprite=None, color="#FFFFFF", sliced=False, raycast=True):
    i = {"type": "Image", "color": color}
    if sprite:
        i["sprite"] = sprite
    if sliced:
        i.update({"imageType": "Sliced", "border": [28, 28, 28, 28], "pixelsPerUnit": 1})
    if not raycast:
        i["raycastTarget"] = False
    return i


def node(name, components, children=(), **extra):
    n = {"name": name}
    n.update(extra)
    n["components"] = components
    if children:
        n["children"] = list(children)
    return n


def button(handler):
    return {"type": "Button", "onClick": [{"target": "home", "method": handler}]}


def round_button(name, handler, amin, pos, icon, color):
    """A round button with a white icon."""
    return node(name, [rect(amin, amin, pos, (150, 150)), image("Sprites/ui_circle", color), button(handler)], [
        node("Shadow", [rect((0.5, 0.5), (0.5, 0.5), (0, -8), (150, 150)), image("Sprites/ui_circle", "#00000040", raycast=False)]),
        node("Face", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), image("Sprites/ui_circle", color, raycast=False)]),
        node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (88, 88)), image(icon, "#FFFFFF", raycast=False)]),
    ])


def bonus_button(name, node_id, handler, x, color, word):
    """A rewarded-video bonus card: a big "x2" over the word ("x2 CAPACITY") and a video badge."""
    return node(name, [rect((0.5, 0), (0.5, 0), (x, 430), (300, 300)), image("Sprites/ui_rounded", color, sliced=True),
                       button(handler)], [
        node("Shade", [rect((0, 0), (1, 0), (0, 0), (0, 90), pivot=(0.5, 0)),
                       image("Sprites/ui_rounded", "#00000030", sliced=True, raycast=False)]),
        node("Times", [rect((0, 1), (1, 1), (0, -45), (0, 150), pivot=(0.5, 1)),
                       text("x2", 120, shadowColor="#00000066", shadowOffset=[0, -6])]),
        node("Label", [rect((0, 0), (1, 0), (0, 45), (-20, 70)), text(word, 48)]),
        node("VideoBadge", [rect((1, 1), (1, 1), (10, 10), (100, 100), pivot=(1, 1)),
                            image("Sprites/ui_circle", "#FF3B30", raycast=False)], [
            node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (62, 62)), image("Sprites/hud_video", raycast=False)]),
        ]),
    ], id=node_id)


def home():
    screen = node("Home", [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0, "sortOrder": 0},
        {"type": "CanvasGroup", "id": "group"},
        {"type": "UIHome", "id": "home", "aliveAfterClose": True, "canvasGroup": "group", "levelText": "levelText",
         "bttSell": "bttSell", "bttPower": "bttPower", "bttCap": "bttCap"},
    ], [
        # No full-screen picture: the level shows through, and a tap on it starts play.
        round_button("Settings", "Settings", (0, 1), (115, -115), "Sprites/hud_gear", "#5856D6"),
        round_button("Rate", "Rate", (0, 1), (115, -290), "Sprites/hud_star", "#FF9500"),
        node("Shop", [rect((1, 1), (1, 1), (-40, -190), (300, 130), pivot=(1, 1)),
                      image("Sprites/ui_rounded", "#AF52DE", sliced=True), button("Shop")], [
            node("Icon", [rect((0, 0.5), (0, 0.5), (60, 4), (80, 80)), image("Sprites/hud_bag", raycast=False)]),
            node("Label", [rect((0, 0), (1, 1), (50, 0), (-100, 0)), text("SHOP", 52)]),
        ]),
        node("Level", [rect((0, 1), (1, 1), (0, -430), (-80, 170)),
                       text("LEVEL 1", 140, outlineWidth=6, outlineColor="#1E2746", shadowColor="#00000080",
                            shadowOffset=[0, -10], id="levelText")]),
        node("TapToPlay", [rect((0, 0), (1, 0), (0, 860), (-80, 120)),
                           text("TAP TO PLAY", 84, outlineWidth=4, outlineColor="#1E2746", shadowColor="#00000066",
                                shadowOffset=[0, -6])]),
        bonus_button("CapacityBonus", "bttCap", "OnButtonCapBonus", -340, "#34C759", "CAPACITY"),
        bonus_button("PowerBonus", "bttPower", "OnButtonPowerBonus", 0, "#FF9500", "POWER"),
        bonus_button("SellBonus", "bttSell", "OnButtonSellBonus", 340, "#2B7BD8", "SELL"),
    ])
    return {"nodes": [screen]}


def global_ui():
    screen = node("GlobalUI", [
        # Above the screens, so the coins stay in sight over the shop and the upgrades.
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0, "sortOrder": 5},
        {"type": "UIGlobal", "aliveAfterClose": True, "coinText": "coinText", "coinTextShadow": "coinTextShadow",
         "coinTransform": "coinPanel"},
    ], [
        # The band that slides: shown at (0, 0), out of sight at (0, 150).
        node("CoinInfo", [rect((0, 1), (1, 1), (0, 0), (0, 150), pivot=(0.5, 1), id="coinPanel")], [
            node("Panel", [rect((1, 0.5), (1, 0.5), (-40, 0), (340, 110), pivot=(1, 0.5)),
                           image("Sprites/ui_rounded", "#00000080", sliced=True)], [
                node("Coin", [rect((0, 0.5), (0, 0.5), (10, 0), (96, 96), pivot=(0, 0.5)),
                              image("Sprites/hud_coin", raycast=False)]),
                node("CoinTextShadow", [rect((0, 0), (1, 1), (59, -5), (-140, 0)),
                                        text("0", 64, "MiddleLeft", "#00000099", id="coinTextShadow")]),
                node("CoinText", [rect((0, 0), (1, 1), (55, 0), (-140, 0)),
                                  text("0", 64, "MiddleLeft", "#FFFFFF", id="coinText")]),
            ]),
        ]),
    ])
    return {"nodes": [screen]}


def main():
    run(__doc__, [
        ("Scenes/Home.json", json_file(home)),
        ("Scenes/GlobalUI.json", json_file(global_ui)),
    ])


if __name__ == "__main__":
    main()
