#!/usr/bin/env python3
"""Writes the layout of the shop screen (assets/Scenes/Shop.json): a portrait canvas with a
1080 x 1920 reference resolution holding a panel that slides in from the right, two pages of
3 x 2 skin slots in a horizontal scroll view, the page dots, the UNLOCK RANDOM button with the
price, the "+100" video button and the close button.
Usage: shop_screen.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""

from make_screen_layouts import fill, image, node, rect, text
from generator import json_file, run

PAGE = 1080
COLUMNS, ROWS = 3, 2
SLOTS = 12
SLOT_W, SLOT_H = 300, 400
DOT_OFF = "#121633"  # the colour of a dot whose page is not shown (red 0.07, green 0.086, blue 0.2)


def button(target, handler, graphic, normal="#FFFFFF", disabled="#8E8E93"):
    return {"type": "Button", "targetGraphic": graphic, "normalColor": normal, "pressedColor": "#C7C7CC",
            "disabledColor": disabled, "onClick": [{"target": target, "method": handler}]}


def tinted(sprite, sliced=False, id=None, raycast=True):
    """A white picture that its button tints."""
    i = image(sprite, "#FFFFFF", sliced=sliced, raycast=raycast)
    if id:
        i["id"] = id
    return i


def burst(id):
    # The celebration when a skin is equipped: glints and coins thrown up, falling back.
    return {"type": "ParticleSystem", "id": id, "playOnAwake": False, "duration": 0.2, "burst": 48,
            "startLifetime": [0.6, 1.1], "startSpeed": [500, 1100], "startSize": [26, 56],
            "startRotation": [0, 360], "rotationSpeed": [-360, 360], "spread": 70, "direction": [0, 1, 0],
            "gravity": [0, -2200, 0], "drag": 0.6, "shapeRadius": 60, "unscaledTime": True,
            "startColors": ["#FFE14D", "#FFFFFF", "#FF7AD9", "#7AD7FF"],
            "colorOverLife": ["#FFFFFFFF", "#FFFFFFFF", "#FFFFFF00"], "sizeOverLife": [0.6, 1, 0.4],
            "texture": "Sprites/fx_spark"}


def slot(k):
    page, at = divmod(k, COLUMNS * ROWS)
    row, col = divmod(at, COLUMNS)
    # Anchored at the content's top-left corner: x / 1080, rounded down, is the slot's page.
    x = page * PAGE + PAGE / 2 + (col - 1) * 340
    y = -240 - row * 450
    s = f"slot{k}"
    return node(f"Slot {k + 1}", [
        rect((0, 1), (0, 1), (x, y), (SLOT_W, SLOT_H)),
        {"type": "CharacterItemView", "id": s, "image": f"{s}Picture", "selectButton": f"{s}Select",
         "selectedIcon": f"{s}Selected", "unknown": f"{s}Unknown", "panel": f"{s}Panel", "particle": f"{s}Burst"},
    ], [
        node("Panel", [fill()], [
            node("Card", [fill(), image("Sprites/ui_rounded", "#3D4F8F", sliced=True, raycast=False)]),
            node("Well", [rect((0.5, 1), (0.5, 1), (0, -20), (260, 260), pivot=(0.5, 1)),
                          image("Sprites/ui_rounded", "#2A3870", sliced=True, raycast=False)]),
            node("Picture", [rect((0.5, 1), (0.5, 1), (0, -30), (240, 240), pivot=(0.5, 1)),
                             image("Sprites/skin_01", raycast=False)], id=f"{s}PictureNode"),
            node("Unknown", [rect((0.5, 1), (0.5, 1), (0, -20), (260, 260), pivot=(0.5, 1))], [
                node("Mark", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)),
                              image("Sprites/shop_question", "#FFFFFF70", raycast=False)]),
            ], id=f"{s}Unknown", active=False),
            node("Select", [rect((0.5, 0), (0.5, 0), (0, 24), (240, 86), pivot=(0.5, 0)),
                            tinted("Sprites/ui_rounded", sliced=True, id=f"{s}SelectImage"),
                            button(s, "Select", f"{s}SelectImage", normal="#34C759")], [
                node("Label", [fill(), text("SELECT", 40, raycastTarget=False)]),
            ], id=f"{s}Select"),
            node("Selected", [rect((0.5, 0), (0.5, 0), (0, 24), (240, 86), pivot=(0.5, 0)),
                              dict(image("Sprites/ui_rounded", "#FFCD00", sliced=True, raycast=False), id=f"{s}Selected")], [
                node("Label", [fill(), text("EQUIPPED", 36, color="#5A3A00", raycastTarget=False)]),
            ], active=False),
        ], id=f"{s}Panel"),
        node("Burst", [rect((0.5, 0.5), (0.5, 0.5), (0, 40), (10, 10)), burst(f"{s}Burst")]),
    ])


def picture_ids(slot_node):
    """The Picture node's image needs the id the view refers to."""
    for child in slot_node["children"][0]["children"]:
        if child["name"] == "Picture":
            child["components"][1]["id"] = child.pop("id").replace("PictureNode", "Picture")
    return slot_node


def shop():
    slots = [picture_ids(slot(k)) for k in range(SLOTS)]
    pages = (SLOTS + COLUMNS * ROWS - 1) // (COLUMNS * ROWS)
    dots = [node(f"Dot {p + 1}", [rect((0.5, 0.5), (0.5, 0.5), ((p - (pages - 1) / 2) * 70, 0), (40, 40)),
                                  dict(image("Sprites/ui_circle", "#FFFFFF" if p == 0 else DOT_OFF, raycast=False),
                                       id=f"dot{p}")])
            for p in range(pages)]
    panel = node("Panel", [rect((0, 0), (1, 1), (0, 0), (0, 0), id="panel")], [
        node("Card", [rect((0, 0), (1, 1), (0, -70), (-60, -320)), image("Sprites/ui_rounded", "#24305E", sliced=True)]),
        node("Title", [rect((0, 1), (1, 1), (0, -250), (0, 140), pivot=(0.5, 1)),
                       text("SHOP", 110, outlineWidth=6, outlineColor="#121633", shadowColor="#00000080",
                            shadowOffset=[0, -8])]),
        node("Close", [rect((1, 1), (1, 1), (-50, -230), (130, 130), pivot=(1, 1)),
                       tinted("Sprites/ui_circle", id="closeImage"), button("shop", "Close", "closeImage", normal="#FF3B30")], [
            node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (70, 70)), image("Sprites/shop_close", raycast=False)]),
        ]),
        # The pages: 1080 units wide each, side by side in the content; the view shows one.
        node("Pages", [rect((0, 1), (1, 1), (0, -400), (0, 960), pivot=(0.5, 1)),
                       image(None, "#00000001"), {"type": "RectMask"},
                       {"type": "ScrollView", "id": "scroll", "content": "content", "horizontal": True,
                        "vertical": False, "movementType": "Elastic", "inertia": True}], [
            node("Content", [rect((0, 0), (0, 1), (0, 0), (PAGE * pages, 0), pivot=(0, 0.5), id="content")], slots),
        ]),
        node("Dots", [rect((0.5, 1), (0.5, 1), (0, -1390), (400, 50))], dots),
        node("Unlock", [rect((0.5, 0), (0.5, 0), (-140, 280), (600, 200)),
                        tinted("Sprites/ui_rounded", sliced=True, id="unlockImage"),
                        dict(button("shop", "UnlockRandom", "unlockImage", normal="#34C759", disabled="#6E6E78"),
                             id="unlockButton")], [
            node("Dice", [rect((0, 0.5), (0, 0.5), (28, 0), (84, 84), pivot=(0, 0.5)),
                          image("Sprites/shop_dice", raycast=False)]),
            node("Label", [rect((0, 1), (1, 1), (55, -22), (-130, 90), pivot=(0.5, 1)),
                           text("UNLOCK RANDOM", 46, shadowColor="#00000066", shadowOffset=[0, -4], raycastTarget=False)]),
            node("Price", [rect((0.5, 0), (0.5, 0), (55, 24), (300, 76), pivot=(0.5, 0))], [
                node("Coin", [rect((0, 0.5), (0, 0.5), (40, 0), (68, 68), pivot=(0, 0.5)),
                              image("Sprites/hud_coin", raycast=False)]),
                node("Amount", [rect((0, 0), (1, 1), (70, 0), (-120, 0)),
                                text("200", 60, "MiddleLeft", shadowColor="#00000066", shadowOffset=[0, -4],
                                     raycastTarget=False, id="priceText")]),
            ]),
        ]),
        node("Video", [rect((0.5, 0), (0.5, 0), (310, 280), (240, 200)),
                       tinted("Sprites/ui_rounded", sliced=True, id="videoImage"),
                       button("shop", "WatchAd", "videoImage", normal="#FF9500")], [
            node("Badge", [rect((0.5, 1), (0.5, 1), (0, -22), (84, 84), pivot=(0.5, 1)),
                           image("Sprites/hud_video", raycast=False)]),
            node("Amount", [rect((0, 0), (1, 0), (-28, 26), (-56, 70), pivot=(0.5, 0)),
                            text("+100", 52, shadowColor="#00000066", shadowOffset=[0, -4], raycastTarget=False)]),
            node("Coin", [rect((1, 0), (1, 0), (-16, 33), (54, 54), pivot=(1, 0)), image("Sprites/hud_coin", raycast=False)]),
        ]),
    ])
    screen = node("Shop", [
        # Over the home screen, under the HUD (sort order 5) so the coins stay in sight.
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0, "sortOrder": 2},
        {"type": "UIShop", "id": "shop", "aliveAfterClose": True, "animation": "panel", "priceText": "priceText",
         "unlockRandomButton": "unlockButton", "scroll": "scroll", "dots": [f"dot{p}" for p in range(pages)],
         "characterItems": [f"slot{k}" for k in range(SLOTS)]},
    ], [
        # Dims the level and keeps taps from reaching the home screen below.
        node("Shade", [fill(), image(None, "#0A0E24B0")]),
        panel,
    ])
    return {"nodes": [screen]}


def main():
    run(__doc__, [
        ("Scenes/Shop.json", json_file(shop)),
    ])


if __name__ == "__main__":
    main()
