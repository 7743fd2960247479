#!/usr/bin/env python3
"""Writes the developer overlay (assets/Templates/DevOverlay.json) and the tuning panel's slider
row (assets/Templates/TuningSlider.json). The gameplay screen instantiates the overlay only in
developer mode (vorn --dev): a canvas above the screens with the frame-rate label, the TUNE
toggle and the tuning panel, whose rows are copies of the slider row.
Usage: dev_overlay.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""

from make_screen_layouts import image, node, rect, text
from generator import json_file, run

PANEL = "#1E2746E6"
ACCENT = "#FFCD00"
ROW_HEIGHT = 120
ROWS = 4  # the options the overlay registers: speed, startRange, capacity, timeScale


def labelled_button(name, node_id, label, amin, pos, size, colour="#3A4A7A"):
    # UITuning listens to these itself: no binding in the layout.
    return node(name, [rect(amin, amin, pos, size, pivot=(0.5, 0)), image("Sprites/ui_rounded", colour, sliced=True),
                       {"type": "Button", "id": node_id}], [
        node("Label", [rect((0, 0), (1, 1), (0, 0), (0, 0)), text(label, 40, raycastTarget=False)]),
    ])


def overlay():
    content_height = ROWS * ROW_HEIGHT
    panel_height = 110 + content_height + 140
    return node("DevOverlay", [
        # Above every screen, below the splash and the loading cover.
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0, "sortOrder": 50},
        {"type": "UITuning", "id": "tuning", "toggleHide": "tuneToggle", "btnSave": "saveButton",
         "btnLoad": "loadButton", "TunningPanel": "tuningPanel", "sliderTemplate": "Templates/TuningSlider",
         "content": "tuningContent"},
        {"type": "DeveloperTunings", "tuning": "tuning"},
    ], [
        node("FPS", [rect((0.5, 1), (0.5, 1), (0, -36), (220, 64), pivot=(0.5, 1)),
                     image("Sprites/ui_rounded", "#00000099", sliced=True, raycast=False),
                     {"type": "FPS", "fpsText": "fpsText"}], [
            node("Label", [rect((0, 0), (1, 1), (0, 0), (0, 0)), text("-- FPS", 36, id="fpsText", raycastTarget=False)]),
        ]),
        node("Tune", [rect((0.5, 0), (0.5, 0), (0, 30), (240, 90), pivot=(0.5, 0)),
                      image("Sprites/ui_rounded", PANEL, sliced=True),
                      {"type": "Toggle", "id": "tuneToggle", "isOn": True, "graphic": "tuneOn"}], [
            node("On", [rect((0, 0), (1, 0), (0, 0), (-24, 8), pivot=(0.5, 0)),
                        dict(image("Sprites/ui_rounded", ACCENT, sliced=True, raycast=False), id="tuneOn")]),
            node("Label", [rect((0, 0), (1, 1), (0, 0), (0, 0)), text("TUNE", 40, raycastTarget=False)]),
        ]),
        node("Panel", [rect((0.5, 0), (0.5, 0), (0, 140), (1040, panel_height), pivot=(0.5, 0)),
                       image("Sprites/ui_rounded", PANEL, sliced=True)], [
            node("Title", [rect((0, 1), (1, 1), (0, -20), (0, 70), pivot=(0.5, 1)),
                           text("TUNING", 44, color=ACCENT, raycastTarget=False)]),
            node("Content", [rect((0, 1), (1, 1), (0, -110), (-40, content_height), pivot=(0.5, 1))],
                 id="tuningContent"),
            labelled_button("Save", "saveButton", "SAVE", (0.3, 0), (0, 30), (300, 90)),
            labelled_button("Load", "loadButton", "LOAD", (0.7, 0), (0, 30), (300, 90)),
        ], id="tuningPanel"),
    ])


def slider_row():
    # Name | slider | value, across the panel's content.
    return node("Row", [
        rect((0, 1), (1, 1), (0, 0), (0, ROW_HEIGHT), pivot=(0.5, 1)),
        {"type": "UISlider", "txtName": "name", "slider": "slider", "txtNumb": "value"},
    ], [
        node("Name", [rect((0, 0), (0, 1), (0, 0), (300, 0), pivot=(0, 0.5)),
                      text("option", 36, "MiddleLeft", id="name", raycastTarget=False)]),
        node("Slider", [rect((0, 0.5), (1, 0.5), (80, 0), (-480, 56)),
                        image("Sprites/ui_rounded", "#0B1024", sliced=True),
                        {"type": "Slider", "id": "slider", "fillRect": "fill", "handleRect": "handle"}], [
            node("FillArea", [rect((0, 0), (1, 1), (0, 0), (-20, -20))], [
                node("Fill", [rect((0, 0), (1, 1), (0, 0), (0, 0), id="fill"),
                              image("Sprites/ui_rounded", "#0A84FF", sliced=True, raycast=False)]),
            ]),
            node("HandleArea", [rect((0, 0), (1, 1), (0, 0), (-70, 0))], [
                node("Handle", [rect((0, 0), (0, 1), (0, 0), (70, 24), id="handle"),
                                image("Sprites/ui_circle", "#FFFFFF", raycast=False)]),
            ]),
        ]),
        node("Value", [rect((1, 0.5), (1, 0.5), (0, 0), (150, 80), pivot=(1, 0.5)),
                       text("0", 36, "MiddleRight", id="value", raycastTarget=False)]),
    ])


def main():
    run(__doc__, [
        ("Templates/DevOverlay.json", json_file(lambda: {"nodes": [overlay()]})),
        ("Templates/TuningSlider.json", json_file(lambda: {"nodes": [slider_row()]})),
    ])


if __name__ == "__main__":
    main()
