#!/usr/bin/env python3
"""Writes assets/Scenes/Gameplay.json, the gameplay screen: camera rig, tornado with its vehicles,
level root with the navigation surface, and the HUD. Run after editing; the game only reads the JSON.
Usage: gameplay_screen.py [--out ASSETS_DIR]   (default: the assets/ folder of this repository)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "uigen"))
from generator import json_file, run  # noqa: E402

UI, TORNADO, EFFECT, BACKGROUND = 5, 11, 9, 10
# Enumerations are written by name, as the game declares them (the reader takes numbers too).
TYPE_CAR = ["Car", "Magnet", "Hole"]
CLEAR_SOLID_COLOR, CLEAR_DEPTH = "SolidColor", "Depth"


def node(name, components=None, children=None, **kw):
    n = {"name": name}
    n.update(kw)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def mesh(name, mesh_path, material, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), shadows=True, **kw):
    return node(name, [{"type": "MeshFilter", "mesh": mesh_path},
                       {"type": "MeshRenderer", "materials": [material], "castShadows": shadows,
                        "receiveShadows": shadows}],
                position=list(position), rotation=list(rotation), scale=list(scale), **kw)


def particles(name, material, burst, lifetime, speed, size, spread, gravity, colors, over_life, drag=0.0, radius=0.0,
              size_over_life=(1,), position=(0, 0, 0), spin=None):
    """A one-shot particle burst in world space, played when its node is shown."""
    system = {"type": "ParticleSystem", "material": material, "burst": burst, "duration": 0.1,
              "startLifetime": list(lifetime), "startSpeed": list(speed), "startSize": list(size),
              "startRotation": [0, 360], "spread": spread, "gravity": list(gravity), "drag": drag,
              "shapeRadius": radius, "startColors": colors, "colorOverLife": over_life,
              "sizeOverLife": list(size_over_life), "simulationSpace": "World"}
    if spin:
        system["rotationSpeed"] = list(spin)
    return node(name, [system], position=list(position), layer=EFFECT)


def voxel(name, asset, voxel_size, position=(0, 0, 0), rotation=(0, 0, 0), **kw):
    return node(name, [{"type": "VoxModelView", "asset": asset, "scale": voxel_size}],
                position=list(position), rotation=list(rotation), **kw)


def rect(anchor_min, anchor_max, pivot, pos, size, id=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if id:
        r["id"] = id
    return r


def text(value, size, id=None, color="#FFFFFF", align="MiddleCenter", outline=None, bold=True, shadow=False):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
         "font": "Fonts/DejaVuSans-Bold" if bold else "Fonts/DejaVuSans", "raycastTarget": False}
    if outline:
        t["outlineWidth"] = 4
        t["outlineColor"] = outline
    if shadow:
        t["shadowOffset"] = [4, -4]
        t["shadowColor"] = "#00000080"
    if id:
        t["id"] = id
    return t


def image(color="#FFFFFF", sprite="Sprites/ui_rounded", id=None, sliced=True, raycast=False, **kw):
    i = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    if sliced and sprite == "Sprites/ui_rounded":
        i.update({"imageType": "Sliced", "border": [28, 28, 28, 28], "pixelsPerUnit": 1})
    i.update(kw)
    if id:
        i["id"] = id
    return i


def centre(pos, size, id=None):
    return rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), pos, size, id)


def top(pos, size, id=None, x=0.5):
    return rect((x, 1), (x, 1), (0.5, 1), pos, size, id)


# --- The tornado -------------------------------------------------------------------------------

def spinners():
    # Sucked objects ride one of these while they fly in: they sit inside the funnel and turn.
    return node("Spinners", [{"type": "EffectParent"}], [
        node("Spinner 1", position=[0, 1.2, 0]),
        node("Spinner 2", position=[0, 2.0, 0]),
        node("Spinner 3", position=[0, 2.8, 0]),
    ])


# Layers of the load shown on a vehicle: a full trunk holds ten, but a heap higher than this
# hides the cab from the game camera (tests/game/gameplay/tornado/TrunkHeapTest.cpp measures it).
HEAP_LAYERS = 2


def vehicle(name, type_car, model, voxel_size, trunk_pos, trunk_x, trunk_z, active=True):
    trunk = node("Trunk", [{"type": "TrunkController", "scaleFragment": 0.2, "localScaleX": trunk_x,
                            "localScaleZ": trunk_z, "heapLayers": HEAP_LAYERS}], position=list(trunk_pos))
    return node(name, [{"type": "CarController", "typeCar": TYPE_CAR[type_car]}],
                [voxel("Model", model, voxel_size, rotation=(0, 0, 0), id=f"model{type_car}"), trunk, spinners()],
                active=active)


def arrow(name, id, material):
    # Points along +z of its node; the tornado turns the node towards its target.
    return node(name, children=[
        mesh("Shaft", "Meshes/Cube", material, position=(0, 0, 1.3), scale=(0.18, 0.06, 0.9), shadows=False),
        mesh("Head", "Meshes/Cone", material, position=(0, 0, 2.0), rotation=(90, 0, 0), scale=(0.5, 0.5, 0.5),
             shadows=False),
    ], id=id, active=False, position=[0, 0.15, 0])


def looping_particles(name, material, rate, lifetime, speed, size, spread, colors, over_life, radius,
                      size_over_life=(1,), gravity=(0, 0, 0), drag=0.0, position=(0, 0, 0), max_particles=60):
    """A steady stream of particles carried by its (spinning) node: they orbit with it."""
    return node(name, [{"type": "ParticleSystem", "material": material, "loop": True, "duration": 1,
                        "rateOverTime": rate, "maxParticles": max_particles, "startLifetime": list(lifetime),
                        "startSpeed": list(speed), "startSize": list(size), "startRotation": [0, 360],
                        "spread": spread, "gravity": list(gravity), "drag": drag, "shapeRadius": radius,
                        "startColors": colors, "colorOverLife": over_life,
                        "sizeOverLife": list(size_over_life), "simulationSpace": "Local"}],
                position=list(position), layer=EFFECT)


def funnel():
    # Two see-through swirling walls, flaring towards the top, whose bands scroll up and round
    # (Shaders/TornadoFunnel: nearly clear where they face the camera, over the play area);
    # bands of debris that turn at staggered speeds (fx1, one band per height) with specks
    # orbiting among them; dust whirling round the foot (fx2).
    shells = [
        mesh("Shell", "Meshes/Funnel", "Materials/TornadoFunnel", position=(0, 2.3, 0),
             scale=(3.6, 4.4, 3.6), shadows=False, layer=EFFECT, id="funnelShell"),
        mesh("Core", "Meshes/Funnel", "Materials/TornadoFunnelCore", position=(0, 2.05, 0),
             scale=(2.3, 4.0, 2.3), shadows=False, layer=EFFECT, id="funnelCore"),
    ]
    fx1 = []
    bands = [(0.45, 0.9), (0.75, 1.7), (1.05, 2.6), (1.4, 3.5)]
    for i, (radius, y) in enumerate(bands):
        bits = []
        for k in range(3 + i):
            angle = 6.2832 * k / (3 + i) + 0.7 * i
            bits.append(mesh(f"Bit {k + 1}", "Meshes/Cube", "Materials/TornadoDust",
                             position=(round(radius * math.cos(angle), 3), round(0.15 * (k % 2), 3),
                                       round(radius * math.sin(angle), 3)),
                             rotation=(25 * k, 40 * k, 15), scale=(0.14, 0.14, 0.14), shadows=False, layer=EFFECT))
        if i % 2 == 1:
            bits.append(looping_particles("Specks", "Materials/ParticleSoft", rate=10, lifetime=(0.6, 1.1),
                                          speed=(0.2, 0.6), size=(0.1, 0.2), spread=180, radius=radius,
                                          colors=["#8C857A", "#B9B2A6"],
                                          over_life=["#FFFFFF00", "#FFFFFFE0", "#FFFFFF00"]))
        fx1.append(node(f"Band {i + 1}", children=bits, id=f"fx1_{i}", position=[0, y, 0], layer=EFFECT))
    fx2 = [
        node("Dust", children=[
            mesh(f"Dust {k}", "Meshes/Cube", "Materials/TornadoDust",
                 position=(1.1 * c, 0.25 + 0.15 * (k % 2), 1.1 * s), rotation=(0, 30 * k, 20),
                 scale=(0.22, 0.22, 0.22), shadows=False, layer=EFFECT)
            for k, (c, s) in enumerate([(1, 0), (0.5, 0.87), (-0.5, 0.87), (-1, 0), (-0.5, -0.87), (0.5, -0.87)])
        ], id="fx2_0", layer=EFFECT),
        node("Dust Cloud", children=[
            looping_particles("Cloud", "Materials/ParticleSoft", rate=16, lifetime=(0.9, 1.5), speed=(0.4, 1.0),
                              size=(0.45, 0.9), spread=75, radius=0.8, colors=["#B9B2A6"],
                              over_life=["#FFFFFF00", "#FFFFFF90", "#FFFFFF00"], size_over_life=(0.6, 1.5),
                              gravity=(0, 0.4, 0), drag=0.8, position=(0, 0.1, 0)),
        ], id="fx2_1", layer=EFFECT),
    ]
    return node("FX", children=shells + fx1 + fx2, id="fx")


def tornado():
    # The bomb's explosion: a flash of fire, sparks and a cloud of smoke, played when the node is
    # shown (the tornado shows it when it dies).
    explosion = node("Bomb Effect", children=[
        particles("Fire", "Materials/ParticleSoft", burst=70, lifetime=(0.35, 0.8), speed=(4, 11), size=(1.0, 2.2),
                  spread=180, gravity=(0, 2, 0), drag=2.5, radius=0.6, colors=["#FFF3B0", "#FFB300", "#FF6A1A"],
                  over_life=["#FFFFFFFF", "#FF8A3DE0", "#80202000"], size_over_life=[0.6, 1.3, 0.4],
                  position=(0, 0.8, 0)),
        particles("Sparks", "Materials/ParticleSpark", burst=40, lifetime=(0.5, 1.0), speed=(8, 16), size=(0.25, 0.5),
                  spread=80, gravity=(0, -20, 0), drag=0.5, colors=["#FFFFFF", "#FFE14D"],
                  over_life=["#FFFFFFFF", "#FFD54FFF", "#FF6A1A00"], position=(0, 0.6, 0)),
        particles("Smoke", "Materials/ParticleSoft", burst=30, lifetime=(1.0, 1.8), speed=(1.5, 4), size=(1.6, 3.0),
                  spread=70, gravity=(0, 1.5, 0), drag=1.2, radius=0.8, colors=["#4A4A52", "#2E2E34"],
                  over_life=["#FFFFFF00", "#FFFFFFC0", "#FFFFFF00"], size_over_life=[0.5, 1.4], position=(0, 1.0, 0)),
        # Chunks of board and crate thrown high, tumbling, falling back.
        particles("Debris", "Materials/ParticleChunk", burst=45, lifetime=(0.9, 1.4), speed=(6, 13), size=(0.16, 0.34),
                  spread=65, gravity=(0, -24, 0), drag=0.3, radius=0.5,
                  colors=["#6B4A2B", "#8A6A45", "#4A4A52", "#3A2A1E", "#A0522D"],
                  over_life=["#FFFFFFFF", "#FFFFFFFF", "#FFFFFF00"], position=(0, 0.5, 0), spin=(-720, 720)),
    ], id="bombEffect", active=False, layer=EFFECT)

    return node("Tornado", [
        {"type": "Tornado", "id": "tornado", "typeCar": TYPE_CAR[0],
         "fx1": ["fx1_0", "fx1_1", "fx1_2", "fx1_3"], "fx2": ["fx2_0", "fx2_1"], "fx": "fx",
         "bombEffect": "bombEffect", "body": "tornadoBody", "variableJoystick": "joystick",
         "fullWarning": "fullWarning", "fullArrow": "fullArrow", "upgradeArrow": "upgradeArrow",
         "effectTextParent": "effectTexts"},
        # Dresses the funnel, its debris and dust and the vehicles in the equipped skin's look.
        {"type": "TornadoSkin", "funnel": ["funnelShell"], "core": ["funnelCore"],
         "bands": ["fx1_0", "fx1_1", "fx1_2", "fx1_3"], "dust": ["fx2_0", "fx2_1"],
         "vehicles": ["model0", "model1", "model2"]},
        {"type": "NavMeshAgent", "radius": 0.45, "height": 2, "speed": 8, "acceleration": 60,
         "angularSpeed": 720, "stoppingDistance": 0, "avoidance": False, "updateRotation": False},
        {"type": "Rigidbody", "id": "tornadoBody", "isKinematic": True, "useGravity": False},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.8, "center": [0, 0.6, 0]},
    ], [
        funnel(),
        # The load sits on the pickup's box floor and the truck's deck (both 4 cells up), three by three.
        vehicle("Pickup", 0, "Voxels/pickup.vorn", 0.07, (0, 0.28, -0.35), 0.6, 0.6),
        vehicle("Magnet Truck", 1, "Voxels/magnet_truck.vorn", 0.07, (0, 0.28, -0.35), 0.6, 0.6, active=True),
        vehicle("Hole", 2, "Voxels/hole.vorn", 0.07, (0, 0.05, 0), 1.0, 1.0, active=True),
        arrow("Full Arrow", "fullArrow", "Materials/ArrowRed"),
        arrow("Upgrade Arrow", "upgradeArrow", "Materials/ArrowGreen"),
        node("Effect Texts", id="effectTexts", position=[0, 3.2, 0]),
        explosion,
    ], id="tornadoNode", layer=TORNADO, position=[0, 0, 0])


# --- Cameras and the world ---------------------------------------------------------------------

def camera_rig():
    return node("Camera Rig", [{"type": "CameraFollow", "target": "tornadoNode", "offset": [0, 0, 0],
                                "smoothTime": 0.2}], [
        node("Main Camera", [{"type": "Camera", "id": "camera", "fieldOfView": 42, "depth": 0,
                              "nearClipPlane": 0.3, "farClipPlane": 200, "cullingMask": -1 & ~(1 << UI),
                              "clearFlags": CLEAR_DEPTH, "backgroundColor": "#4DB0DB"}],
             tag="MainCamera", position=[0, 13, -13], rotation=[45, 0, 0]),
        node("Sun", [{"type": "Light", "color": "#FFF4E0", "intensity": 1.0, "ambientColor": "#8A93A8"}],
             rotation=[50, -35, 0]),
        node("Shadow Camera", [
            {"type": "Camera", "orthographic": True, "orthographicSize": 13, "depth": -2, "nearClipPlane": 1,
             "farClipPlane": 60, "cullingMask": 1 | (1 << 8) | (1 << 12) | (1 << 13) | (1 << TORNADO),
             "clearFlags": CLEAR_SOLID_COLOR, "backgroundColor": "#FFFFFF"},
            {"type": "ShadowCaster", "shader": "Shaders/ShadowDepth", "shadowBias": 0.005, "shadowStrength": 0.45},
        ], position=[9.72, 19.15, -8.16], rotation=[50, -35, 0]),
    ])


def background():
    # The ground around the board, tinted with the level's background colour; below the board's
    # underside so that it never covers it.
    return mesh("Background", "Meshes/Plane", "Materials/Background", position=(0, -0.6, 0), scale=(40, 1, 40),
                shadows=False, id="backgroundNode", layer=BACKGROUND)


# --- The HUD -----------------------------------------------------------------------------------

def badge(name, id, label, colour, y, count):
    return node(name, [rect((0, 1), (0, 1), (0, 1), (30, y), (260, 96)),
                       image(colour),
                       {"type": "CountingTimer", "countTimer": f"{id}Timer", "timer": 300}], [
        node("Label", [rect((0, 0.5), (0, 0.5), (0, 0.5), (18, 0), (120, 80)),
                       text(label, 40, outline="#00000080")]),
        node("Time", [rect((1, 0.5), (1, 0.5), (1, 0.5), (-14, 0), (130, 80)),
                      text("05:00" if count else "ON", 38, id=f"{id}Timer", outline="#00000080")]),
    ], id=id, active=False, scale=[0, 0, 0])


def button(name, rt, label, method, colour="#FFFFFF", label_size=40, argument=None, label_colour="#1E2746",
           target="gameplayScene", label_id=None):
    call = {"target": target, "method": method}
    if argument is not None:
        call["argument"] = argument
    return node(name, [rt, image(colour, raycast=True, id=f"{name.replace(' ', '')}Image"),
                       {"type": "Button", "targetGraphic": f"{name.replace(' ', '')}Image", "onClick": [call]}], [
        node("Label", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                       text(label, label_size, color=label_colour, id=label_id)]),
    ])


def hud():
    # Floating texts ("+5$") stay below the bar and its level circles (TextCeiling).
    bar = node("Progress", [top((0, -200), (640, 56)), {"type": "TextCeiling"}], [
        node("Back", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), image("#00000066")]),
        node("Fill", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, -16)),
                      image("#FFFFFF", sprite="Sprites/ui_rounded", sliced=False, id="fillImage", imageType="Filled",
                            fillMethod="Horizontal", fillOrigin=0, fillAmount=0)]),
        node("Current", [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                         image("#FFCD00", sprite="Sprites/ui_circle", sliced=False)], [
            node("Shadow", [rect((0, 0), (1, 1), (0.5, 0.5), (3, -3), (0, 0)),
                            text("1", 52, id="currentLevelTextShadow", color="#00000066")]),
            node("Number", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("1", 52, id="currentLevelText")]),
        ]),
        node("Next", [rect((1, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                      image("#9AA3B5", sprite="Sprites/ui_circle", sliced=False, id="nextImage")], [
            node("Shadow", [rect((0, 0), (1, 1), (0.5, 0.5), (3, -3), (0, 0)),
                            text("2", 52, id="nextLevelTextShadow", color="#00000066")]),
            node("Number", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text("2", 52, id="nextLevelText")]),
        ]),
    ])
    play_hud = [
        bar,
        # Under the bar's level circles and between the bonus badges and SKIP.
        # Five quick taps on the caption turn developer mode on (not in release builds).
        node("Level Name", [top((0, -295), (480, 64)),
                            dict(text("1. Level", 40, id="levelName", outline="#00000066"), raycastTarget=True),
                            {"type": "DeveloperTap", "developerSwitch": "developerSwitch"}]),
        badge("Capacity Bonus", "capBonus", "CAP", "#3FA9F5", -340, True),
        badge("Power Bonus", "powerBonus", "PWR", "#F5613F", -450, True),
        badge("Sell Bonus", "sellBonus", "SELL", "#3FC35F", -560, False),
        button("Restart", rect((0, 1), (0, 1), (0, 1), (30, -40), (120, 120)), "\u21BB", "Restart", argument=0,
               label_size=64),
        # Below the level caption on the right: the top right is the coin panel's, the bar's end the badge's.
        button("Skip", rect((1, 1), (1, 1), (1, 1), (-30, -350), (200, 96)), "SKIP \u25B6", "Skip",
               colour="#FFCD00", label_size=36),
        # Narrow enough to pass between the bonus badges on the left and SKIP on the right.
        # The trunk's load over its room, at the bottom between the developer buttons.
        node("Trunk Counter", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (300, 84)), image("#00000066"),
                               {"type": "TrunkCounter", "tornado": "tornado", "text": "trunkCounterText"}], [
            node("Label", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                           text("0 / 0", 44, id="trunkCounterText", outline="#00000080")]),
        ]),
        node("Full Warning", [top((0, -360), (480, 120)), image("#E53935E6")], [
            node("Label", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                           dict(text("FULL! GO SELL", 60, outline="#5A0000"), bestFit=True, minSize=30, maxSize=60)]),
        ], id="fullWarning", active=False),
    ]
    joystick = node("Joystick", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                 {"type": "Joystick", "id": "joystick", "background": "joyBase", "handle": "joyKnob",
                                  "radius": 120, "floating": True, "hideWhenReleased": True}], play_hud + [
        node("Base", [rect((0, 0), (0, 0), (0.5, 0.5), (540, 420), (300, 300), id="joyBase"),
                      image("#FFFFFF88", sprite="Sprites/ui_ring", sliced=False)], [
            node("Knob", [centre((0, 0), (130, 130), id="joyKnob"),
                          image("#FFFFFFCC", sprite="Sprites/ui_circle", sliced=False)]),
        ]),
    ], active=False)
    return node("HUD", [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                         "sortOrder": -10}], [
        joystick,
        # Confetti over the screen when a level is won (the controller plays it with the message).
        node("Win Confetti", [rect((0.5, 1), (0.5, 1), (0.5, 0.5), (0, 60), (10, 10)), {
            "type": "ParticleSystem", "id": "winConfetti", "playOnAwake": False, "duration": 0.6,
            "burst": 90, "rateOverTime": 120, "startLifetime": [2.2, 3.2], "startSpeed": [150, 450],
            "startSize": [22, 40], "startRotation": [0, 360], "rotationSpeed": [-400, 400], "spread": 35,
            "direction": [0, -1, 0], "gravity": [0, -500, 0], "drag": 0.4, "shapeRadius": 520,
            "startColors": ["#FF3B30", "#FFCD00", "#34C759", "#2B7BD8", "#AF52DE", "#FF7AD9"],
            "colorOverLife": ["#FFFFFFFF", "#FFFFFFFF", "#FFFFFF00"], "maxParticles": 400}]),
        node("Message", [centre((0, 100), (1000, 220)),
                         text("", 150, id="messageText", color="#FFE14D", outline="#7A3B00")], scale=[0, 0, 0]),
        # Shown in developer mode only (DeveloperSwitch): previous and next level, control type.
        node("Developer", children=[
            button("Prev", rect((0, 0), (0, 0), (0, 0), (30, 30), (100, 80)), "<", "Restart", argument=-1),
            button("Next", rect((0, 0), (0, 0), (0, 0), (150, 30), (100, 80)), ">", "Restart", argument=1),
            button("Control Type", rect((1, 0), (1, 0), (1, 0), (-30, 30), (120, 80)), "1", "SwitchControlType",
                   label_size=36, target="gameplay", label_id="controlTypeText"),
        ], id="developerTools", active=False),
        node("Touch Dot", [centre((0, 0), (60, 60)), image("#FFFFFFAA", sprite="Sprites/ui_circle", sliced=False,
                                                         id="touchDot")], active=False),
    ])


def screen():
    gameplay = {
        "type": "Gameplay", "id": "gameplay", "camera": "camera", "messageText": "messageText",
        "winEffect": "winConfetti",
        "tornado": "tornado", "brokenGroup": "broken", "levelName": "levelName",
        "background": "backgroundRenderer", "currentLevelText": "currentLevelText",
        "currentLevelTextShadow": "currentLevelTextShadow", "nextLevelText": "nextLevelText",
        "nextLevelTextShadow": "nextLevelTextShadow", "fillImage": "fillImage", "nextImage": "nextImage",
        "controlTypeText": "controlTypeText", "touchDot": "touchDot", "navMeshSurface": "navSurface",
        "dataConfigSO": "DataConfig", "sellBonus": "sellBonus", "powerBonus": "powerBonus", "capBonus": "capBonus",
    }
    rig = camera_rig()
    ground = background()
    # The background renderer needs an id of its own for the controller's reference.
    ground["components"][1]["id"] = "backgroundRenderer"
    return {"nodes": [node("Gameplay", [
        {"type": "GameplayScene", "id": "gameplayScene", "gameplay": "gameplay"},
        gameplay,
        {"type": "DeveloperSwitch", "id": "developerSwitch", "levelButtons": "developerTools"},
    ], [
        node("Level Root", [{"type": "NavMeshSurface", "id": "navSurface", "layerMask": 1 << 14, "agentRadius": 0.45, "agentHeight": 2,
                             "agentMaxClimb": 0.2, "cellSize": 0.15, "cellHeight": 0.1}]),
        node("Broken", id="broken"),
        tornado(),
        rig,
        ground,
        hud(),
    ])]}


if __name__ == "__main__":
    run(__doc__, [("Scenes/Gameplay.json", json_file(screen, ensure_ascii=False))])
