#!/usr/bin/env python3
"""Writes the layouts of the settings, rating and exit popups (assets/Scenes/Settings.json,
Rate.json and Exit.json): portrait canvases with a 1080 x 1920 reference resolution, drawn above
the screens and the popup shield. Each is a white card with a coloured header and a round close
button at its top right; Settings and Rate pop in, Exit flies up from below.
Usage: settings_screens.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""

from make_screen_layouts import image, node, rect, text
from generator import json_file, run

# Above the screens (0), the HUD (5) and the popup shield (8).
POPUP_SORT_ORDER = 10
CARD_WIDTH = 860
INK = "#2A3150"
GREY = "#8A91A8"


def bind(target, method, argument=None):
    entry = {"target": target, "method": method}
    if argument is not None:
        entry["argument"] = argument
    return entry


def button(target, method, argument=None, **extra):
    b = {"type": "Button", "onClick": [bind(target, method, argument)]}
    b.update(extra)
    return b


def pill(color, raycast=True):
    """A capsule: the circle sprite sliced through its middle."""
    i = {"type": "Image", "sprite": "Sprites/ui_circle", "color": color, "imageType": "Sliced",
         "border": [64, 64, 64, 64], "pixelsPerUnit": 1}
    if not raycast:
        i["raycastTarget"] = False
    return i


def popup_root(name, screen, animation_node_children):
    return node(name, [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0,
         "sortOrder": POPUP_SORT_ORDER},
        screen,
    ], animation_node_children)


def card(height, header_color, title, target, close_method, animation, children):
    """The popup's card: a header band with the title, a close button, then `children`."""
    return node("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (CARD_WIDTH, height)),
                          image("Sprites/ui_rounded", "#FFFFFF", sliced=True), animation], [
        node("Shadow", [rect((0, 0), (1, 1), (0, -14), (0, 0)),
                        image("Sprites/ui_rounded", "#00000033", sliced=True, raycast=False)]),
        node("Face", [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                      image("Sprites/ui_rounded", "#FFFFFF", sliced=True, raycast=False)]),
        node("Header", [rect((0, 1), (1, 1), (0, 0), (0, 170), pivot=(0.5, 1)),
                        image("Sprites/ui_rounded", header_color, sliced=True, raycast=False)], [
            node("Title", [rect((0, 0), (1, 1), (0, 0), (-220, 0)),
                           text(title, 78, outlineWidth=4, outlineColor="#00000040")]),
        ]),
        node("Close", [rect((1, 1), (1, 1), (30, 30), (130, 130), pivot=(1, 1)),
                       image("Sprites/ui_circle", "#FF3B30"), button(target, close_method)], [
            node("Ring", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (130, 130)),
                          image("Sprites/ui_ring", "#FFFFFF", raycast=False)]),
            node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (62, 62)),
                          image("Sprites/popup_close", raycast=False)]),
        ]),
    ] + list(children))


def wide_button(name, y, color, label, target, method, icon=None, width=640, node_id=None, **extra):
    children = [node("Label", [rect((0, 0), (1, 1), (40 if icon else 0, 0), (-80 if icon else 0, 0)),
                               text(label, 60, outlineWidth=3, outlineColor="#00000030")])]
    if icon:
        children.insert(0, node("Icon", [rect((0, 0.5), (0, 0.5), (80, 0), (84, 84)), image(icon, raycast=False)]))
    components = [rect((0.5, 1), (0.5, 1), (0, y), (width, 150), id=node_id) if node_id else
                  rect((0.5, 1), (0.5, 1), (0, y), (width, 150)),
                  image("Sprites/ui_rounded", color, sliced=True), button(target, method)]
    return node(name, components, children, **extra)


def switch(name, toggle_id, method):
    """A large switch: a green pill reading ON with the knob right, or a grey one reading OFF with
    the knob left; the CustomToggle shows one of the two."""
    def face(face_name, node_id, color, word, knob_x, word_x):
        return node(face_name, [rect((0, 0), (1, 1), (0, 0), (0, 0)), pill(color, raycast=False)], [
            node("Word", [rect((0.5, 0.5), (0.5, 0.5), (word_x, 0), (150, 110)), text(word, 50)]),
            node("Knob", [rect((0.5, 0.5), (0.5, 0.5), (knob_x, 0), (104, 104)),
                          image("Sprites/ui_circle", "#FFFFFF", raycast=False)]),
        ], id=node_id)
    return node(name, [rect((1, 0.5), (1, 0.5), (-50, 0), (240, 120), pivot=(1, 0.5)),
                       pill("#00000000"), button("settings", method),
                       {"type": "CustomToggle", "id": toggle_id, "on": toggle_id + "On", "off": toggle_id + "Off"}], [
        face("On", toggle_id + "On", "#34C759", "ON", 60, -50),
        face("Off", toggle_id + "Off", "#B8BDCC", "OFF", -60, 45),
    ])


def option_row(name, y, icon, label, toggle_id, method, label_size=54):
    return node(name, [rect((0, 1), (1, 1), (0, y), (0, 170), pivot=(0.5, 1))], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (70, 0), (110, 110), pivot=(0, 0.5)),
                      image("Sprites/ui_circle", "#5856D6", raycast=False)], [
            node("Glyph", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (70, 70)), image(icon, raycast=False)]),
        ]),
        node("Label", [rect((0, 0), (1, 1), (105, 0), (-210, 0)), text(label, label_size, "MiddleLeft", INK)]),
        switch("Switch", toggle_id, method),
    ])


def settings():
    screen = {"type": "UISettings", "id": "settings", "aliveAfterClose": True, "animation": "pop",
              "sfxToggle": "sfxToggle", "vibrateToggle": "vibrateToggle", "antiAliasToggle": "antiAliasToggle",
              "noAdsButton": "noAdsButton",
              "fbButton": "fbButton"}
    pop = {"type": "PopupPoppingAnimation", "id": "pop", "popup": "settings", "duration": 0.3}
    body = card(1230, "#5856D6", "SETTINGS", "settings", "Close", pop, [
        option_row("Sound", -210, "Sprites/popup_sound", "SOUND", "sfxToggle", "ToggleSfx"),
        option_row("Vibration", -400, "Sprites/popup_vibrate", "VIBRATION", "vibrateToggle", "ToogleVibration"),
        option_row("Smoothing", -590, "Sprites/hud_star", "SMOOTHING", "antiAliasToggle", "ToggleAntiAlias",
                   label_size=46),
        node("Divider", [rect((0, 1), (1, 1), (0, -780), (-120, 6)), image(color="#E3E6EE", raycast=False)]),
        wide_button("NoAds", -890, "#FF9500", "NO ADS", "settings", "NoAds", "Sprites/popup_noads",
                    node_id="noAdsButton"),
        wide_button("Social", -1070, "#2B7BD8", "FOLLOW US", "settings", "FB", "Sprites/popup_social",
                    node_id="fbButton"),
    ])
    return {"nodes": [popup_root("Settings", screen, [body])]}


def rate():
    screen = {"type": "UIRate", "id": "rate", "aliveAfterClose": True, "animation": "pop",
              "thankButton": "thankButton", "buttons": ["rateQuestion", "rateStars", "rateLater"]}
    pop = {"type": "PopupPoppingAnimation", "id": "pop", "popup": "rate", "duration": 0.3}
    stars = []
    for value in range(1, 6):
        x = (value - 3) * 150
        stars.append(node("Star%d" % value, [rect((0.5, 0.5), (0.5, 0.5), (x, 0), (140, 140)),
                                              image("Sprites/hud_star", "#FFB800"), button("rate", "Rate", value)], [
            node("Shine", [rect((0.5, 0.5), (0.5, 0.5), (0, 6), (92, 92)),
                           image("Sprites/hud_star", "#FFE066", raycast=False)]),
        ]))
    body = card(800, "#FF9500", "RATE US", "rate", "Close", pop, [
        node("Question", [rect((0, 1), (1, 1), (0, -200), (-120, 170), pivot=(0.5, 1)),
                          text("Enjoying Vorn?\nTap a star to rate it.", 56, color=INK, wrap=True)], id="rateQuestion"),
        node("Stars", [rect((0, 1), (1, 1), (0, -400), (0, 160), pivot=(0.5, 1))], stars, id="rateStars"),
        wide_button("Later", -600, "#B8BDCC", "NOT NOW", "rate", "Close", node_id=None, width=480, id="rateLater"),
        node("Thanks", [rect((0.5, 1), (0.5, 1), (0, -470), (640, 260)),
                        image("Sprites/ui_rounded", "#34C759", sliced=True),
                        button("rate", "Close", id="thankButton")], [
            node("Label", [rect((0, 0), (1, 1), (0, 0), (-40, 0)),
                           text("THANK YOU!", 76, outlineWidth=4, outlineColor="#00000030")]),
        ], active=False),
    ])
    return {"nodes": [popup_root("Rate", screen, [body])]}


def exit_prompt():
    screen = {"type": "UIExit", "id": "exit", "aliveAfterClose": True, "animation": "fly"}
    fly = {"type": "PopupFlyingAnimation", "id": "fly", "popup": "exit", "target": "exitPanel",
           "from": [0, -1500], "to": [0, 0], "duration": 0.5}
    body = card(760, "#FF3B30", "QUIT GAME?", "exit", "Back", fly, [
        node("Icon", [rect((0.5, 1), (0.5, 1), (0, -260), (150, 150)),
                      image("Sprites/popup_power", "#FF3B30", raycast=False)]),
        node("Message", [rect((0, 1), (1, 1), (0, -350), (-120, 150), pivot=(0.5, 1)),
                         text("Your progress is saved.", 54, color=GREY, wrap=True)]),
        node("Quit", [rect((0.5, 0), (0.5, 0), (-180, 140), (320, 150)),
                      image("Sprites/ui_rounded", "#FF3B30", sliced=True), button("exit", "Exit")], [
            node("Label", [rect((0, 0), (1, 1), (0, 0), (0, 0)), text("QUIT", 64)]),
        ]),
        node("Stay", [rect((0.5, 0), (0.5, 0), (180, 140), (320, 150)),
                      image("Sprites/ui_rounded", "#34C759", sliced=True), button("exit", "Back")], [
            node("Label", [rect((0, 0), (1, 1), (0, 0), (0, 0)), text("STAY", 64)]),
        ]),
    ])
    body["id"] = "exitPanel"
    return {"nodes": [popup_root("Exit", screen, [body])]}


def main():
    run(__doc__, [
        ("Scenes/Settings.json", json_file(settings)),
        ("Scenes/Rate.json", json_file(rate)),
        ("Scenes/Exit.json", json_file(exit_prompt)),
    ])


if __name__ == "__main__":
    main()
