#!/usr/bin/env python3
"""Writes the game's levels: assets/Levels/<Name>.json for every level below, the catalogue
assets/NewLevelList.csv, and the sell machine, money bill and money text templates
(assets/Templates/{SellMachine,Money,EffectText}.json).

Run from anywhere after changing a recipe:  python3 tools/levelgen/levelgen.py [--out ASSETS_DIR] [--map DIR]
The game only reads the JSON it writes; the build does not run this. Placement is seeded per
level, so the same recipes always give the same files.

Frame of a level: the tornado starts at the origin and the camera looks along +z, so a level's
board runs from a little behind the start (-z) to its far end (+z), where the next-level zone
waits. The sell machine stands on the left of the start with its intake facing it. Every object
keeps a gap of at least GAP to every other one and to the reserved areas (start, machine, zone), so
the tornado's navigation agent can get round everything even while the objects still stand.
"""
import json
import math
import os
import random
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

CELL = 0.2             # world units per voxel cell of a level's voxel objects
GAP = 1.8              # free ground between two footprints (the agent is 0.9 across)
EDGE = 0.6             # free ground between a footprint and the board's edge
ACTOR_GAP = 1.0        # actors and movers get by with less: they come last, into what is left
TRIGGER_LAYER = 0      # zones: the tornado (layer 11) ignores the piece, obstacle and stickman layers
PIECE_LIMIT = 15000    # what the voxel world handles comfortably in one level

# --- Voxel models ------------------------------------------------------------------------------


def model_info(name):
    """Bounds (xm, xM, ym, yM, zm, zM) of Voxels/<name>.vorn, or None when the file is missing."""
    path = os.path.join(ASSETS, "Voxels", name + ".vorn")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"VORN":
        raise SystemExit(f"{path}: not a compact voxel file")
    (count,) = struct.unpack_from("<i", data, 4)
    xs, ys, zs = [], [], []
    for i in range(count):
        x, z, y, c = data[8 + 4 * i: 12 + 4 * i]
        if c:
            xs.append(x), ys.append(y), zs.append(z)
    return (min(xs), max(xs), min(ys), max(ys), min(zs), max(zs))


MODELS = {}


def model(name):
    if name not in MODELS:
        MODELS[name] = model_info(name)
    return MODELS[name]


def footprint(name, rot):
    """World size (x, z) of a static voxel object turned by rot degrees (multiples of 90)."""
    b = model(name)
    w, d = (b[1] - b[0] + 1) * CELL, (b[5] - b[4] + 1) * CELL
    return (d, w) if rot % 180 else (w, d)


# Pieces each model gives as a static voxel object (hidden cells are not pieces), measured with
# vorn-tool level-info; used only for the budget printed at the end.
PIECES = {"barrel": 170, "car": 476, "crate": 218, "fence": 174, "house": 1842, "lamp_post": 78, "rock": 257,
          "tree": 451}

# --- Layout helpers ----------------------------------------------------------------------------


def node(name, components=None, children=None, **kw):
    n = {"name": name}
    n.update(kw)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def r3(v):
    return [round(float(a), 3) for a in v]


def cube(name, material, position, scale, rotation=(0, 0, 0), shadows=False, **kw):
    """A plain drawn box without a collider (markings, pads, the machine's parts)."""
    return node(name, [{"type": "MeshFilter", "mesh": "Meshes/Cube"},
                       {"type": "MeshRenderer", "materials": [material], "castShadows": shadows,
                        "receiveShadows": True}],
                position=r3(position), rotation=r3(rotation), scale=r3(scale), **kw)


def trigger_box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": r3(size), "center": r3(center)}


# --- Templates ---------------------------------------------------------------------------------

BILL_SIZE = (0.42, 0.1, 0.7)
MONEY_AREA = 2.0  # sizeMoneyArea: side of the square the bills are stacked on
MONEY_ROWS, MONEY_COLUMNS = 3, 3


def money_template():
    # SetPosGo places a bill by its local scale, so the scale is the bill's size; the drawn cube
    # and the trigger box are unit-sized children of it.
    band = (1.02, 1.04, 0.25)
    return {"nodes": [node("Money", [trigger_box((1, 1, 1))], [
        cube("Bill", "Materials/MoneyGreen", (0, 0, 0), (1, 1, 1), shadows=True),
        cube("Band", "Materials/LitYellow", (0, 0, 0), band),
    ], tag="Money", layer=TRIGGER_LAYER, scale=r3(BILL_SIZE))]}


def effect_text_template():
    # The tornado turns the text node 180 degrees about y; the label turns back so that it reads
    # from the camera's side, and leans towards the camera, which looks down at about 52 degrees.
    label = node("Label", [{"type": "WorldText", "id": "label", "text": "+0$", "fontSize": 0.9, "pixelSize": 64,
                            "color": "#7CFF6B", "outlineColor": "#1E4D14", "outlineWidth": 0.06}],
                 rotation=[52, 180, 0])
    # Coins thrown up from the collected bill; world space, so they stay behind as the text rises.
    # Their lives end before the text hides itself (0.5 s), which also hides them.
    coins = node("Coins", [{"type": "ParticleSystem", "material": "Materials/ParticleCoin", "burst": 12, "duration": 0.1,
                            "startLifetime": [0.3, 0.45], "startSpeed": [5, 9], "startSize": [0.35, 0.55],
                            "spread": 35, "gravity": [0, -30, 0], "shapeRadius": 0.3, "simulationSpace": "World",
                            "colorOverLife": ["#FFFFFFFF", "#FFFFFFFF", "#FFFFFF80"], "sizeOverLife": [0.7, 1, 0.8]}],
                 position=[0, -2.2, 0], layer=9)
    return {"nodes": [node("EffectText", [{"type": "EffectText", "text": "label"}], [label, coins], layer=9)]}


# Sell machine, in its own frame: the intake (and the selling zone) faces local -z, the money
# stack lies on its +x side and the upgrade pad on its -x side. Sizes in world units.
MACHINE_HALF = 0.9
SELL_ZONE = (2.2, 2.0, 1.9)      # x, y, z of the selling trigger
SELL_ZONE_Z = -(MACHINE_HALF + 0.15 + SELL_ZONE[2] / 2)
MONEY_X = MACHINE_HALF + 0.5 + MONEY_AREA / 2
UPGRADE_ZONE = (1.9, 2.0, 1.9)
UPGRADE_POS = (-(MACHINE_HALF + 0.6 + UPGRADE_ZONE[0] / 2), 0, -0.9)
# The template's whole footprint in its frame: (x min, x max, z min, z max).
MACHINE_EXTENT = (UPGRADE_POS[0] - UPGRADE_ZONE[0] / 2, MONEY_X + MONEY_AREA / 2,
                  SELL_ZONE_Z - SELL_ZONE[2] / 2, max(MACHINE_HALF, MONEY_AREA / 2))


def sell_machine_template():
    body_parts = []
    if model("sell_machine"):
        b = model("sell_machine")
        span = max(b[1] - b[0] + 1, b[5] - b[4] + 1)
        scale = round(2 * MACHINE_HALF / span, 4)
        body_parts.append(node("Model", [{"type": "VoxModelView", "asset": "Voxels/sell_machine.vorn",
                                          "scale": scale}]))
    else:
        body_parts += [
            cube("Body", "Materials/LitBlue", (0, 0.8, 0), (1.8, 1.6, 1.8), shadows=True),
            cube("Hopper", "Materials/LitYellow", (0, 1.75, -0.2), (1.5, 0.3, 1.2), shadows=True),
            cube("Mouth", "Materials/LitDark", (0, 1.0, -0.91), (1.1, 0.7, 0.04)),
        ]
    # Solid, so that the navigation mesh goes round the machine; layer 0 keeps it clear of the
    # piece layers.
    machine = node("Machine", [{"type": "BoxCollider", "size": [2 * MACHINE_HALF, 1.8, 2 * MACHINE_HALF],
                                "center": [0, 0.9, 0]}],
                   body_parts + [node("End Pos", id="endPos", position=[0, 1.0, 0])], id="machine")

    sell_zone = node("Sell Zone", [trigger_box(SELL_ZONE, (0, SELL_ZONE[1] / 2, 0))], [
        cube("Pad", "Materials/Glow", (0, 0.02, 0), (SELL_ZONE[0], 0.03, SELL_ZONE[2])),
        cube("Arrow", "Materials/LitYellow", (0, 0.04, 0.2), (0.3, 0.02, 0.9)),
    ], tag="Sell", layer=TRIGGER_LAYER, position=[0, 0, round(SELL_ZONE_Z, 3)])
    sell_pos = node("Sell Pos", id="sellPos", position=[0, 0, round(SELL_ZONE_Z, 3)])

    # Bills leave the machine's side, ride the conveyor and land on the stack (SetPosGo lays a
    # layer column by column from its -x, +z corner). Conveyor ends are local to moneyParent.
    conveyor_start = (-(MONEY_X - MACHINE_HALF), 0.9, 0)
    conveyor_end = (-MONEY_AREA / 2 + 0.2, 0.3, 0)
    money = node("Money Area", children=[
        cube("Mat", "Materials/GlowGreen", (0, 0.02, 0), (MONEY_AREA, 0.03, MONEY_AREA)),
        cube("Conveyor", "Materials/LitDark", ((conveyor_start[0] + conveyor_end[0]) / 2, 0.45, 0),
             (abs(conveyor_end[0] - conveyor_start[0]) + 0.3, 0.08, 0.6), rotation=(0, 0, -12)),
        node("Conveyor Start", id="conveyorStart", position=r3(conveyor_start)),
        node("Conveyor End", id="conveyorEnd", position=r3(conveyor_end)),
    ], id="moneyParent", position=[round(MONEY_X, 3), 0, 0])

    upgrade = node("Upgrade Zone", [trigger_box(UPGRADE_ZONE, (0, UPGRADE_ZONE[1] / 2, 0))], [
        cube("Pad", "Materials/LitBlue", (0, 0.02, 0), (UPGRADE_ZONE[0], 0.03, UPGRADE_ZONE[2])),
        cube("Plus H", "Materials/LitWhite", (0, 0.04, 0), (0.9, 0.02, 0.25)),
        cube("Plus V", "Materials/LitWhite", (0, 0.04, 0), (0.25, 0.02, 0.9)),
    ], tag="Upgrade", layer=TRIGGER_LAYER, position=r3(UPGRADE_POS))
    upgrade_pos = node("Upgrade Pos", id="upgradePos", position=r3(UPGRADE_POS))

    machine_component = {
        "type": "SellMachine", "machine": "machine", "endPos": "endPos", "moneyPref": "Templates/Money",
        "moneyParent": "moneyParent", "moneyConveyerStart": "conveyorStart", "moneyConveyerEnd": "conveyorEnd",
        "sizeMoneyArea": MONEY_AREA, "row": MONEY_ROWS, "columb": MONEY_COLUMNS, "sellPos": "sellPos",
        "upgradePos": "upgradePos",
    }
    return {"nodes": [node("SellMachine", [machine_component],
                           [machine, sell_zone, sell_pos, money, upgrade, upgrade_pos])]}


# --- Level pieces ------------------------------------------------------------------------------


class Placer:
    """Keeps the footprints placed so far and finds room for new ones."""

    def __init__(self, width, zmin, zmax, rng):
        self.x0, self.x1 = -width / 2 + EDGE, width / 2 - EDGE
        self.z0, self.z1 = zmin + EDGE, zmax - EDGE
        self.rng = rng
        self.rects = []  # (x0, x1, z0, z1, gap) of everything placed or reserved
        self.reserved = 0  # the first `reserved` rects are the kept-free areas

    def reserve(self, x0, x1, z0, z1, gap):
        """Keeps an area free; objects stay `gap` away from it (GAP from each other)."""
        self.rects.append((x0, x1, z0, z1, gap))
        self.reserved += 1

    def fits(self, x0, x1, z0, z1, gap=GAP):
        if x0 < self.x0 or x1 > self.x1 or z0 < self.z0 or z1 > self.z1:
            return False
        return all(x1 + min(g, gap) <= a0 or b1 + min(g, gap) <= x0 or z1 + min(g, gap) <= c0 or d1 + min(g, gap) <= z0
                   for a0, b1, c0, d1, g in self.rects)

    def place(self, size, region, tries=600, gap=GAP):
        """A free spot for a footprint of size (w, d) whose centre lies in region
        (x0, x1, z0, z1), or None. It keeps `gap` (at most) from everything else."""
        w, d = size
        rx0, rx1, rz0, rz1 = region
        for _ in range(tries):
            x = round(self.rng.uniform(rx0, rx1) * 10) / 10
            z = round(self.rng.uniform(rz0, rz1) * 10) / 10
            rect = (x - w / 2, x + w / 2, z - d / 2, z + d / 2)
            if self.fits(*rect, gap=gap):
                self.rects.append(rect + (gap,))
                return x, z
        return None


def box_pieces(sx, sy, sz, inside=False):
    nx, ny, nz = (math.ceil(round(s / 0.2, 4)) for s in (sx, sy, sz))
    if inside or min(nx, ny, nz) <= 2:
        return nx * ny * nz
    return nx * ny * nz - (nx - 2) * (ny - 2) * (nz - 2)


def pillar_pieces(h, segments=8):
    return math.ceil(abs(h / 0.25)) * segments


BOX_COLOURS = ["#FFBD00", "#F28A2E", "#E0463C", "#3D7FDB", "#6CBF4A", "#B46CD9", "#FFFFFF"]


class LevelBuilder:
    def __init__(self, recipe):
        self.r = recipe
        self.rng = random.Random(recipe["id"] * 7919)
        self.children = []
        self.pieces = 0
        self.counts = {}
        w, zmin, zmax = recipe["width"], recipe["zmin"], recipe["zmax"]
        self.width, self.zmin, self.zmax = w, zmin, zmax
        self.placer = Placer(w, zmin, zmax, self.rng)
        self.names = {}
        self.unplaced = 0

    def name(self, base):
        k = self.names.get(base, 0)
        self.names[base] = k + 1
        return f"{base} {k + 1}"

    def count(self, kind, pieces=0):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        self.pieces += pieces

    # Regions, as centre ranges: the whole board, its far half, its sides.
    def region(self, where):
        x0, x1, z0, z1 = self.placer.x0, self.placer.x1, self.placer.z0, self.placer.z1
        mid = (z0 + z1) / 2
        return {
            "any": (x0, x1, z0, z1),
            "far": (x0, x1, mid, z1),
            "near": (x0, x1, z0, mid),
            "left": (x0, x0 + (x1 - x0) * 0.3, z0, z1),
            "right": (x1 - (x1 - x0) * 0.3, x1, z0, z1),
        }[where]

    def spot(self, size, where, gap=GAP):
        if where == "sides":
            where = self.rng.choice(["left", "right"])
        at = self.placer.place(size, self.region(where), gap=gap)
        if at is None:
            self.unplaced += 1
        return at

    # --- fixed parts ---
    def board(self):
        depth = self.zmax - self.zmin
        self.children.append(node("Board", [{"type": "LevelBoard", "width": self.width, "depth": depth,
                                             "thickness": 0.2, "tileSize": 1.0,
                                             "color": self.r.get("board", "#E9D9B8")}],
                                  position=[0, 0, round((self.zmin + self.zmax) / 2, 3)],
                                  # The navigation mesh is built on this layer only: objects standing
                                  # on the board are broken by the tornado, not walked round.
                                  layer=14))

    def road(self):
        """A road from behind the start to the next zone: flat markings, nothing to collide with."""
        z0, z1 = self.zmin + 0.3, self.zmax - 0.3
        length = z1 - z0
        parts = [cube("Asphalt", "Materials/LitRoad", (0, 0.005, (z0 + z1) / 2), (2.6, 0.01, length))]
        z = z0 + 0.8
        while z < z1 - 0.8:
            parts.append(cube(f"Line {len(parts)}", "Materials/LitRoadLine", (0, 0.012, z + 0.4), (0.14, 0.01, 0.8)))
            z += 2.0
        self.children.append(node("Road", children=parts))

    def start_area(self):
        self.placer.reserve(-1.5, 1.5, -1.5, 1.5, 1.0)
        # The road stays clear so that the way to the next zone is always open.
        self.placer.reserve(-1.3, 1.3, self.zmin, self.zmax, 0.3)

    def sell_machine(self):
        # Left of the start, intake towards it: turned -90 degrees, local -z points to world +x,
        # local +x to world +z.
        ex0, ex1, ez0, ez1 = MACHINE_EXTENT
        cx = -self.width / 2 + EDGE + ez1 + 0.2  # its back (local +z, world -x) near the left edge
        cz = 0.6
        self.placer.reserve(cx - ez1, cx - ez0, cz + ex0, cz + ex1, 1.2)
        self.children.append({"template": "Templates/SellMachine", "name": "Sell Machine",
                              "position": r3((cx, 0, cz)), "rotation": [0, -90, 0]})
        self.count("sell machine")

    def next_zone(self):
        z = self.zmax - 2.4
        self.placer.reserve(-1.6, 1.6, z - 1.6, z + 1.6, 1.0)
        # Hidden by the level at start and shown once the win share has been captured.
        self.children.append(node("NextLevel", [trigger_box((3, 2, 3), (0, 1, 0)), {"type": "NextLevel"}], [
            cube("Pad", "Materials/Glow", (0, 0.03, 0), (3.0, 0.04, 3.0)),
            cube("Ring", "Materials/GlowGreen", (0, 0.6, 0), (3.1, 1.2, 3.1)),
            cube("Arrow Shaft", "Materials/LitWhite", (0, 0.06, -0.3), (0.35, 0.03, 1.2)),
            cube("Arrow Head", "Materials/LitWhite", (0, 0.06, 0.5), (0.7, 0.03, 0.5), rotation=(0, 45, 0)),
        ], tag="Next", layer=TRIGGER_LAYER, position=[0, 0, round(z, 3)]))

    # --- shapes ---
    def static_vox(self, name, where="any", rot=None, broken=None):
        if model(name) is None:
            print(f"  level {self.r['name']}: no Voxels/{name}.vorn yet, left out", file=sys.stderr)
            return None
        rot = self.rng.choice([0, 90, 180, 270]) if rot is None else rot
        size = footprint(name, rot)
        at = self.spot(size, where)
        if at is None:
            return None
        x, z = at
        n = node(self.name(name.replace("_", " ").title()), [{"type": "StaticVox", "asset": f"Voxels/{name}.vorn"}],
                 position=r3((x, 0, z)), rotation=[0, rot, 0])
        self.children.append(n)
        self.count("static vox", PIECES.get(name, 250))
        if broken:
            # A marker on one corner: that part lies in pieces from the start.
            cx, cz = x + size[0] / 2 * self.rng.choice([-1, 1]) * 0.8, z + size[1] / 2 * self.rng.choice([-1, 1]) * 0.8
            self.children.append(node(self.name("Broken"), [{"type": "AutoBreak", "radius": broken}],
                                      position=r3((cx, 0, cz))))
            self.count("auto break")
        return at

    def group(self, kind, name, scale, factory, where="any", extra_size=0.0, children=None, y=None):
        sx, sy, sz = scale
        at = self.spot((sx + extra_size, sz + extra_size), where)
        if at is None:
            return None
        x, z = at
        comps = [{"type": kind}, factory]
        n = node(self.name(name), comps, children, position=r3((x, sy / 2 if y is None else y, z)), scale=r3(scale))
        if children is not None:
            del n["scale"]
        self.children.append(n)
        return at

    def box_stack(self, scale, where="any", inside=False, dynamic=False, colour=None, **flags):
        colour = colour or self.rng.choice(BOX_COLOURS)
        factory = {"type": "FragmentBox", "fragmentTemplate": "Templates/CubeFragment", "color": colour}
        if inside:
            factory["inside"] = True
        factory.update(flags)
        kind = "DynamicGroup" if dynamic else "StaticGroup"
        if self.group(kind, "Wall" if dynamic else "Box", scale, factory, where):
            self.count("dynamic box" if dynamic else "static box", box_pieces(*scale, inside=inside))

    def pillar(self, diameter, height, where="any", segments=8, spheres=False, colour=None):
        factory = {"type": "FragmentPillar", "fragmentTemplate":
                   "Templates/SphereFragment" if spheres else "Templates/CubeFragment",
                   "segmentCount": segments}
        if colour:
            factory["color"] = colour
        kind = "DynamicGroup" if spheres else "StaticGroup"
        if self.group(kind, "Ring" if spheres else "Pillar", (diameter, height, diameter), factory, where):
            self.count("pillar", pillar_pieces(height, segments))

    def pile(self, where="any", dynamic=False, levels=3):
        """A pyramid of big cubes with a ball on top, placed by hand under a collection."""
        kids, size = [], 0.4
        for level in range(levels):
            n = levels - level
            for i in range(n):
                for k in range(n):
                    off = (n - 1) / 2
                    kids.append({"template": "Templates/CubeFragment", "name": f"Cube {len(kids)}",
                                 "position": r3(((i - off) * size * 1.05, size / 2 + level * size, (k - off) * size * 1.05)),
                                 "scale": [size, size, size]})
        kids.append({"template": "Templates/SphereFragment", "name": "Ball",
                     "position": r3((0, size / 2 + levels * size, 0)), "scale": [size, size, size]})
        extent = levels * size * 1.05
        if self.group("DynamicGroup" if dynamic else "StaticGroup", "Pile", (extent, 0, extent),
                      {"type": "FragmentCollection"}, where, children=kids, y=0):
            self.count("collection", len(kids))

    def loose_vox(self, name, where="any"):
        if model(name) is None:
            return
        b = model(name)
        size = ((b[1] - b[0] + 1) * CELL, (b[5] - b[4] + 1) * CELL)
        y = (b[2] + b[3]) * 0.1 + 0.1
        if self.group("DynamicGroup", "Loose " + name.replace("_", " "), (size[0], 0, size[1]),
                      {"type": "DynamicVox", "asset": f"Voxels/{name}.vorn"}, where, children=[], y=y):
            filled = {"barrel": 317, "crate": 343}.get(name, 300)
            self.count("dynamic vox", filled)

    # --- actors ---
    # Heights that put each actor template on the ground: the stickman's capsule and the
    # obstacle's cube are centred on their nodes, the bomb is a ball of 0.6.
    ACTOR_Y = {"stickman": 0.5, "bomb": 0.3, "obstacle": 0.5}

    def actor(self, template, kind, where="any", size=0.8, components=None, name=None, scale=None, y=None):
        at = self.spot((size, size), where, gap=ACTOR_GAP)
        if at is None:
            return None
        y = self.ACTOR_Y.get(kind, 0.0) if y is None else y
        n = {"template": template, "name": self.name(name or kind.title()), "position": r3((at[0], y, at[1]))}
        if scale:
            n["scale"] = r3(scale)
        if components:
            n["components"] = components
        self.children.append(n)
        self.count(kind)
        return at

    def patrol(self, where="any"):
        # The obstacle walks back and forth across open ground; its lane is kept free.
        dx = self.rng.choice([3.0, -3.0, 4.0, -4.0])
        at = self.spot((abs(dx) + 1.0, 1.0), where, gap=ACTOR_GAP)
        if at is None:
            return
        x, z = at
        self.children.append({"template": "Templates/Obstacle", "name": self.name("Patrol"),
                              "position": r3((x - dx / 2, self.ACTOR_Y["obstacle"], z)),
                              "components": [{"type": "PatrolBehavior", "Destination": [dx, 0, 0],
                                              "duration": round(self.rng.uniform(1.8, 2.8), 1)}]})
        self.count("obstacle")

    def spinner(self, where="any"):
        # A low bar that sweeps round its middle; its circle is kept free.
        self.actor("Templates/Obstacle", "obstacle", where, size=2.8, name="Spinner", scale=(2.6, 0.5, 0.4), y=0.25,
                   components=[{"type": "RotateBehavior", "duration": round(self.rng.uniform(1.5, 3.0), 1),
                                "clockWise": self.rng.random() < 0.5}])

    # --- the whole level ---
    def build(self):
        r = self.r
        self.board()
        self.road()
        self.start_area()
        self.sell_machine()
        self.next_zone()
        for step in r["steps"]:
            fn, args = step[0], step[1:]
            kwargs = {}
            if args and isinstance(args[-1], dict):
                kwargs, args = args[-1], args[:-1]
            getattr(self, fn)(*args, **kwargs)
        level = {"type": "Level"}
        if "background" in r:
            level["backgroundColor"] = r["background"]
        root = node(r["name"], [level], self.children)
        return {"nodes": [root]}


def repeat(n, *step):
    return [step] * n


# --- The levels --------------------------------------------------------------------------------
# Each recipe: id (catalogue order), name, board width and z range (the start is at z 0), the
# background colour and the steps that fill it, in order (earlier steps get the better spots).

LEVELS = [
    # Small and friendly: a yard with a fence, a few small things and one box.
    dict(id=1, name="Alpha", width=14, zmin=-5, zmax=12, steps=[
        ("static_vox", "fence", "far", {"rot": 0}),
        *repeat(2, "static_vox", "traffic_cone", "near"),
        *repeat(2, "static_vox", "bush", "any"),
        ("static_vox", "mailbox", "any"),
        ("static_vox", "lamp_post", "right"),
        ("box_stack", (1.0, 1.0, 1.0), "far", {"colour": "#FFBD00"}),
        ("pile", "near", {"levels": 2}),
    ]),
    dict(id=2, name="Beta", width=16, zmin=-5, zmax=14, background="#5AB8D6", steps=[
        ("static_vox", "car", "far", {"rot": 90, "broken": 0.6}),
        ("static_vox", "fence", "far", {"rot": 0}),
        *repeat(2, "static_vox", "bush", "any"),
        ("static_vox", "bench", "any"),
        ("static_vox", "hydrant", "near"),
        ("static_vox", "lamp_post", "any"),
        ("pillar", 1.2, 1.5, "any"),
        ("pile", "any"),
    ]),
    dict(id=3, name="Gamma", width=18, zmin=-6, zmax=15, background="#62C2E0", steps=[
        ("static_vox", "small_house", "far", {"rot": 180}),
        ("static_vox", "tree", "sides"),
        *repeat(2, "static_vox", "fence", "far", {"rot": 0}),
        *repeat(3, "static_vox", "bush", "any"),
        ("static_vox", "mailbox", "any"),
        *repeat(2, "static_vox", "traffic_cone", "any"),
        ("box_stack", (1.2, 1.0, 1.2), "any"),
        ("pile", "any", {"dynamic": True}),
        ("loose_vox", "barrel", "any"),
    ]),
    # Stickmen and a patrolling obstacle arrive.
    dict(id=4, name="Delta", width=20, zmin=-6, zmax=16, background="#4DB0DB", board="#DCE8C4", steps=[
        ("static_vox", "small_house", "far", {"rot": 180}),
        *repeat(2, "static_vox", "tree", "sides"),
        ("static_vox", "car", "near", {"rot": 90}),
        *repeat(2, "static_vox", "fence", "any", {"rot": 90}),
        *repeat(2, "static_vox", "bench", "any"),
        ("static_vox", "hydrant", "any"),
        *repeat(2, "static_vox", "bush", "any"),
        ("box_stack", (1.4, 1.2, 1.4), "any", {"top": False}),
        ("pillar", 1.4, 2.0, "any"),
        ("patrol", "far"),
        *repeat(2, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    # The first bomb.
    dict(id=5, name="Epsilon", width=22, zmin=-8, zmax=16, background="#F2B880", board="#F3E2C0", steps=[
        ("static_vox", "house", "far", {"rot": 180}),
        *repeat(2, "static_vox", "tree", "sides"),
        ("static_vox", "car", "any", {"broken": 0.5}),
        ("static_vox", "rock", "any"),
        *repeat(2, "static_vox", "lamp_post", "any"),
        *repeat(3, "static_vox", "traffic_cone", "any"),
        ("box_stack", (1.6, 1.2, 1.6), "any"),
        ("box_stack", (2.0, 0.6, 0.2), "any", {"dynamic": True}),
        ("pile", "any"),
        ("loose_vox", "barrel", "any"),
        ("actor", "Templates/Bomb", "bomb", "far"),
        ("patrol", "any"),
        *repeat(2, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    dict(id=6, name="Zeta", width=24, zmin=-10, zmax=16, background="#7DCFB6", board="#E4EBCF", steps=[
        ("static_vox", "house", "far", {"rot": 180}),
        ("static_vox", "small_house", "far", {"rot": 180}),
        *repeat(3, "static_vox", "tree", "sides"),
        *repeat(2, "static_vox", "car", "any"),
        *repeat(2, "static_vox", "fence", "any"),
        *repeat(2, "static_vox", "bench", "any"),
        *repeat(2, "static_vox", "hydrant", "any"),
        *repeat(3, "static_vox", "bush", "any"),
        ("pillar", 1.4, 2.5, "any", {"segments": 10}),
        ("pillar", 2.0, 1.0, "any", {"spheres": True, "segments": 12}),
        ("box_stack", (1.6, 1.6, 1.6), "any"),
        ("loose_vox", "crate", "any"),
        ("spinner", "any"),
        ("patrol", "far"),
        *repeat(2, "actor", "Templates/Bomb", "bomb", "any"),
        *repeat(3, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    dict(id=7, name="Eta", width=26, zmin=-12, zmax=16, background="#4DB0DB", steps=[
        *repeat(2, "static_vox", "house", "far", {"rot": 180}),
        ("static_vox", "small_house", "near"),
        *repeat(3, "static_vox", "tree", "sides"),
        *repeat(2, "static_vox", "car", "any", {"broken": 0.5}),
        ("static_vox", "rock", "any"),
        *repeat(2, "static_vox", "mailbox", "any"),
        *repeat(4, "static_vox", "traffic_cone", "any"),
        ("box_stack", (2.0, 1.4, 2.0), "any"),
        ("box_stack", (1.2, 0.6, 1.2), "any", {"inside": True}),
        ("pile", "any", {"levels": 4}),
        *repeat(2, "loose_vox", "barrel", "any"),
        *repeat(2, "patrol", "any"),
        ("spinner", "any"),
        *repeat(2, "actor", "Templates/Bomb", "bomb", "any"),
        *repeat(3, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    dict(id=8, name="Theta", width=28, zmin=-14, zmax=16, background="#F2B880", board="#F3E2C0", steps=[
        *repeat(2, "static_vox", "house", "far", {"rot": 180}),
        *repeat(2, "static_vox", "small_house", "any"),
        *repeat(4, "static_vox", "tree", "sides"),
        *repeat(3, "static_vox", "car", "any"),
        *repeat(3, "static_vox", "fence", "any"),
        *repeat(3, "static_vox", "lamp_post", "any"),
        *repeat(3, "static_vox", "bench", "any"),
        *repeat(4, "static_vox", "bush", "any"),
        *repeat(2, "pillar", 1.4, 2.5, "any"),
        ("box_stack", (2.0, 2.0, 2.0), "any"),
        ("box_stack", (3.0, 1.0, 0.2), "any", {"dynamic": True}),
        ("loose_vox", "crate", "any"),
        *repeat(2, "patrol", "any"),
        *repeat(2, "spinner", "any"),
        *repeat(3, "actor", "Templates/Bomb", "bomb", "any"),
        *repeat(4, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    dict(id=9, name="Iota", width=30, zmin=-16, zmax=16, background="#7DCFB6", board="#DCE8C4", steps=[
        *repeat(3, "static_vox", "house", "far", {"rot": 180}),
        *repeat(2, "static_vox", "small_house", "near"),
        *repeat(4, "static_vox", "tree", "sides"),
        *repeat(3, "static_vox", "car", "any", {"broken": 0.5}),
        *repeat(2, "static_vox", "rock", "any"),
        *repeat(4, "static_vox", "hydrant", "any"),
        *repeat(4, "static_vox", "traffic_cone", "any"),
        *repeat(3, "static_vox", "mailbox", "any"),
        ("box_stack", (2.0, 1.6, 2.0), "any"),
        ("box_stack", (1.4, 0.8, 1.4), "any", {"inside": True}),
        ("pillar", 2.0, 1.0, "any", {"spheres": True, "segments": 12}),
        ("pile", "any", {"levels": 4}),
        *repeat(2, "loose_vox", "barrel", "any"),
        *repeat(3, "patrol", "any"),
        *repeat(2, "spinner", "any"),
        *repeat(3, "actor", "Templates/Bomb", "bomb", "any"),
        *repeat(5, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    dict(id=10, name="Kappa", width=32, zmin=-18, zmax=16, background="#4DB0DB", steps=[
        *repeat(3, "static_vox", "house", "far", {"rot": 180}),
        *repeat(2, "static_vox", "small_house", "any"),
        *repeat(5, "static_vox", "tree", "sides"),
        *repeat(3, "static_vox", "car", "any"),
        *repeat(4, "static_vox", "fence", "any"),
        *repeat(3, "static_vox", "lamp_post", "any"),
        *repeat(4, "static_vox", "bench", "any"),
        *repeat(4, "static_vox", "bush", "any"),
        *repeat(2, "pillar", 1.6, 2.5, "any", {"segments": 10}),
        ("box_stack", (2.0, 2.0, 2.0), "any"),
        ("box_stack", (3.0, 1.2, 0.2), "any", {"dynamic": True}),
        *repeat(2, "loose_vox", "crate", "any"),
        *repeat(3, "patrol", "any"),
        *repeat(2, "spinner", "any"),
        *repeat(4, "actor", "Templates/Bomb", "bomb", "any"),
        *repeat(5, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
    # The whole town, at the voxel world's comfortable limit.
    dict(id=11, name="Lambda", width=34, zmin=-19, zmax=16, background="#F2B880", board="#F3E2C0", steps=[
        *repeat(3, "static_vox", "house", "far", {"rot": 180}),
        *repeat(2, "static_vox", "small_house", "any"),
        *repeat(5, "static_vox", "tree", "sides"),
        *repeat(4, "static_vox", "car", "any", {"broken": 0.5}),
        *repeat(1, "static_vox", "rock", "any"),
        *repeat(4, "static_vox", "hydrant", "any"),
        *repeat(5, "static_vox", "traffic_cone", "any"),
        *repeat(3, "static_vox", "mailbox", "any"),
        ("box_stack", (2.0, 2.0, 2.0), "any"),
        ("box_stack", (1.6, 1.0, 1.6), "any", {"inside": True}),
        *repeat(2, "pillar", 1.4, 2.5, "any"),
        ("pile", "any", {"levels": 4, "dynamic": True}),
        *repeat(2, "loose_vox", "barrel", "any"),
        *repeat(4, "patrol", "any"),
        *repeat(3, "spinner", "any"),
        *repeat(5, "actor", "Templates/Bomb", "bomb", "any"),
        *repeat(6, "actor", "Templates/Stickman", "stickman", "any"),
    ]),
]


def write_map(path, builder):
    """A top-down picture of a level's footprints (4 pixels a unit): reserved areas blue, objects
    orange, the board grey. For checking the spacing by eye; the game never reads it."""
    import zlib
    ppu = 4
    w, h = int(builder.width * ppu), int((builder.zmax - builder.zmin) * ppu)
    pixels = [[(233, 217, 184)] * w for _ in range(h)]
    for i, (x0, x1, z0, z1, gap) in enumerate(builder.placer.rects):
        colour = (61, 127, 219) if i < builder.placer.reserved else (242, 138, 46)
        for py in range(max(0, int((builder.zmax - z1) * ppu)), min(h, int((builder.zmax - z0) * ppu))):
            for px in range(max(0, int((x0 + builder.width / 2) * ppu)), min(w, int((x1 + builder.width / 2) * ppu))):
                pixels[py][px] = colour
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    # --out DIR writes into another assets folder (a scratch copy to try recipes on).
    # --map DIR draws each level's footprints into DIR/<Name>.png.
    out, maps = ASSETS, None
    args = sys.argv[1:]
    while args:
        if len(args) >= 2 and args[0] in ("--out", "--map"):
            if args[0] == "--out":
                out = args[1]
            else:
                maps = args[1]
            args = args[2:]
        else:
            raise SystemExit("usage: levelgen.py [--out ASSETS_DIR] [--map DIR]")
    written = []

    def write(rel, doc):
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        written.append(rel)

    write("Templates/Money.json", money_template())
    write("Templates/EffectText.json", effect_text_template())
    write("Templates/SellMachine.json", sell_machine_template())
    rows = ["Id,Level,Notes"]
    for recipe in LEVELS:
        b = LevelBuilder(recipe)
        doc = b.build()
        write(f"Levels/{recipe['name']}.json", doc)
        if maps:
            os.makedirs(maps, exist_ok=True)
            write_map(os.path.join(maps, recipe["name"] + ".png"), b)
        summary = ", ".join(f"{v} {k}" for k, v in sorted(b.counts.items()))
        rows.append(f"{recipe['id']},{recipe['name']},\"{summary}\"")
        print(f"{recipe['id']:2} {recipe['name']:8} about {b.pieces:6} pieces: {summary}")
        if b.unplaced:
            print(f"   {b.unplaced} steps found no room", file=sys.stderr)
        if b.pieces > PIECE_LIMIT:
            print(f"   over the {PIECE_LIMIT} piece budget", file=sys.stderr)
    with open(os.path.join(out, "NewLevelList.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("wrote", ", ".join(written), "and NewLevelList.csv")


if __name__ == "__main__":
    main()
