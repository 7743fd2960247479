#!/usr/bin/env python3
"""Writes the game's levels: assets/Levels/<Name>.json for every level of the catalogue below, the
catalogue assets/NewLevelList.csv, and the sell machine, money bill and money text templates
(assets/Templates/{SellMachine,Money,EffectText}.json). Each level is furnished from its world's
entry in assets/Themes.json (road, props); the game paints it from the same entry.

Run from anywhere after changing a recipe:
  python3 tools/levelgen/levelgen.py [--out ASSETS_DIR] [--map DIR] [--recipes FILE.json]
The game only reads the JSON it writes; the build does not run this. Placement is seeded per
level, so the same recipes always give the same files. A step that finds no room, a missing model,
an unknown theme or a level over its piece budget is a line on stderr and exit code 1, and then
nothing is written.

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
BOMB_GAP = 1.8         # ... but bombs, which the tornado steers round, keep clear of everything
BOMB_ROAD_GAP = 0.8    # and of the road (whose reserve asks only 0.3 of its neighbours)
TRIGGER_LAYER = 0      # zones: the tornado (layer 11) ignores the piece, obstacle and stickman layers
PIECE_LIMIT = 15000    # what the voxel world handles comfortably in one level

# --- Voxel models ------------------------------------------------------------------------------


def model_cells(name):
    """The filled cells (x, y, z) of Voxels/<name>.vorn, or None when the file is missing."""
    path = os.path.join(ASSETS, "Voxels", name + ".vorn")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"VORN":
        raise LevelError(f"{path}: not a compact voxel file")
    (count,) = struct.unpack_from("<i", data, 4)
    cells = set()
    for i in range(count):
        x, z, y, c = data[8 + 4 * i: 12 + 4 * i]
        if c:
            cells.add((x, y, z))
    return cells


MODELS = {}
NEIGHBOURS = ((1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1))


def model(name):
    """Bounds (xm, xM, ym, yM, zm, zM) of a model, or None when it is missing."""
    if name not in MODELS:
        cells = model_cells(name)
        if cells:
            xs, ys, zs = zip(*cells)
            # A static voxel object makes pieces of the cells that show (one face open at least).
            shown = sum(1 for (x, y, z) in cells
                        if any((x + dx, y + dy, z + dz) not in cells for dx, dy, dz in NEIGHBOURS))
            MODELS[name] = ((min(xs), max(xs), min(ys), max(ys), min(zs), max(zs)), shown, len(cells))
        else:
            MODELS[name] = None
    return MODELS[name][0] if MODELS[name] else None


def model_pieces(name, loose=False):
    """Pieces a model gives: the cells that show for a static object, all of them when loose."""
    model(name)
    return MODELS[name][2 if loose else 1]


def footprint(name, rot):
    """World size (x, z) of a static voxel object turned by rot degrees (multiples of 90)."""
    b = model(name)
    w, d = (b[1] - b[0] + 1) * CELL, (b[5] - b[4] + 1) * CELL
    return (d, w) if rot % 180 else (w, d)


class LevelError(Exception):
    """A recipe or input the generator cannot honour; main() prints it and exits non-zero."""


def load_themes(path=None):
    """The themes of Themes.json by id, with the fallback's id."""
    path = path or os.path.join(ASSETS, "Themes.json")
    with open(path) as f:
        doc = json.load(f)
    themes = {t["id"]: t for t in doc["themes"]}
    if doc.get("fallback") not in themes:
        raise LevelError(f"{path}: the fallback theme '{doc.get('fallback')}' is not one of {sorted(themes)}")
    return themes, doc["fallback"]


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
# The tornado's trigger (a sphere of radius 0.8 at 0.6) reaches 1.4 straight up and less off its
# centre: a stack of bills stops below that and goes on beside itself.
MONEY_STACK_HEIGHT = 1.2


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
    if model("sell_machine") is not None:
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
        "upgradePos": "upgradePos", "stackHeight": MONEY_STACK_HEIGHT,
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


class LevelBuilder:
    def __init__(self, recipe, themes):
        self.r = recipe
        self.theme = themes[recipe["theme"]] if recipe.get("theme") in themes else None
        if self.theme is None:
            raise LevelError(f"level {recipe['name']}: unknown theme '{recipe.get('theme')}' (themes: {sorted(themes)})")
        self.errors = []
        self.step = "the fixed parts"
        self.paint_slot = 0
        self.rng = random.Random(recipe["id"] * 7919)
        self.children = []
        self.pieces = 0
        self.counts = {}
        w, zmin, zmax = recipe["width"], recipe["zmin"], recipe["zmax"]
        self.width, self.zmin, self.zmax = w, zmin, zmax
        self.placer = Placer(w, zmin, zmax, self.rng)
        self.names = {}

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
        # "sides": one side picked at random, else the other one.
        order = [where]
        if where == "sides":
            order = self.rng.choice([["left", "right"], ["right", "left"]])
        at = None
        for region in order:
            at = at or self.placer.place(size, self.region(region), tries=1500, gap=gap)
        if at is None:
            self.errors.append(f"{self.step}: found no room for a {size[0]:.1f} x {size[1]:.1f} footprint in '{where}'")
        return at

    def paint(self):
        """The theme's palette slot for the next box, pillar or pile: the game colours it."""
        slot = self.paint_slot
        self.paint_slot += 1
        return {"type": "ThemePaint", "slot": slot}

    # --- fixed parts ---
    def board(self):
        depth = self.zmax - self.zmin
        self.children.append(node("Board", [{"type": "LevelBoard", "width": self.width, "depth": depth,
                                             "thickness": 0.2, "tileSize": 1.0}],
                                  position=[0, 0, round((self.zmin + self.zmax) / 2, 3)],
                                  # The navigation mesh is built on this layer only: objects standing
                                  # on the board are broken by the tornado, not walked round.
                                  layer=14))

    def road(self):
        """A road from behind the start to the next zone: flat markings, nothing to collide with."""
        z0, z1 = self.zmin + 0.3, self.zmax - 0.3
        length = z1 - z0
        parts = [cube("Asphalt", self.theme["road"], (0, 0.005, (z0 + z1) / 2), (2.6, 0.01, length))]
        z = z0 + 0.8
        while self.theme["road"] == "Materials/LitRoad" and z < z1 - 0.8:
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
            self.errors.append(f"{self.step}: there is no Voxels/{name}.vorn")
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
        self.count("static vox", model_pieces(name))
        if broken:
            # A marker on one corner: that part lies in pieces from the start.
            cx, cz = x + size[0] / 2 * self.rng.choice([-1, 1]) * 0.8, z + size[1] / 2 * self.rng.choice([-1, 1]) * 0.8
            self.children.append(node(self.name("Broken"), [{"type": "AutoBreak", "radius": broken}],
                                      position=r3((cx, 0, cz))))
            self.count("auto break")
        return at

    def group(self, kind, name, scale, factory, where="any", extra_size=0.0, children=None, y=None, painted=False):
        sx, sy, sz = scale
        at = self.spot((sx + extra_size, sz + extra_size), where)
        if at is None:
            return None
        x, z = at
        comps = [{"type": kind}, factory] + ([self.paint()] if painted else [])
        n = node(self.name(name), comps, children, position=r3((x, sy / 2 if y is None else y, z)), scale=r3(scale))
        if children is not None:
            del n["scale"]
        self.children.append(n)
        return at

    def box_stack(self, scale, where="any", inside=False, dynamic=False, **flags):
        factory = {"type": "FragmentBox", "fragmentTemplate": "Templates/CubeFragment"}
        if inside:
            factory["inside"] = True
        factory.update(flags)
        kind = "DynamicGroup" if dynamic else "StaticGroup"
        if self.group(kind, "Wall" if dynamic else "Box", scale, factory, where, painted=True):
            self.count("dynamic box" if dynamic else "static box", box_pieces(*scale, inside=inside))

    def pillar(self, diameter, height, where="any", segments=8, spheres=False):
        factory = {"type": "FragmentPillar", "fragmentTemplate":
                   "Templates/SphereFragment" if spheres else "Templates/CubeFragment",
                   "segmentCount": segments}
        kind = "DynamicGroup" if spheres else "StaticGroup"
        if self.group(kind, "Ring" if spheres else "Pillar", (diameter, height, diameter), factory, where, painted=True):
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
                      {"type": "FragmentCollection"}, where, children=kids, y=0, painted=True):
            self.count("collection", len(kids))

    def loose_vox(self, name, where="any"):
        if model(name) is None:
            return
        b = model(name)
        size = ((b[1] - b[0] + 1) * CELL, (b[5] - b[4] + 1) * CELL)
        y = (b[2] + b[3]) * 0.1 + 0.1
        if self.group("DynamicGroup", "Loose " + name.replace("_", " "), (size[0], 0, size[1]),
                      {"type": "DynamicVox", "asset": f"Voxels/{name}.vorn"}, where, children=[], y=y):
            self.count("dynamic vox", model_pieces(name, loose=True))

    # --- actors ---
    # Heights that put each actor template on the ground: the stickman's capsule and the
    # obstacle's cube are centred on their nodes, the bomb is a ball of 0.6.
    ACTOR_Y = {"stickman": 0.5, "bomb": 0.3, "obstacle": 0.5}

    def actor(self, template, kind, where="any", size=0.8, components=None, name=None, scale=None, y=None):
        # A bomb keeps well away from everything and from the road: the tornado steers round
        # bombs, and one between two others (or beside the road) would hem it in.
        gap = BOMB_GAP if kind == "bomb" else ACTOR_GAP
        if kind == "bomb":
            size += 2 * BOMB_ROAD_GAP
        at = self.spot((size, size), where, gap=gap)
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
        for i, step in enumerate(r["steps"]):
            fn, args = step[0], list(step[1:])
            self.step = f"step {i + 1} ({' '.join(str(a) for a in step if not isinstance(a, dict))})"
            kwargs = {}
            if args and isinstance(args[-1], dict):
                kwargs, args = args[-1], args[:-1]
            if fn not in self.STEPS:
                self.errors.append(f"{self.step}: '{fn}' is not a step (steps: {', '.join(self.STEPS)})")
                continue
            getattr(self, fn)(*args, **kwargs)
        budget = r.get("budget", PIECE_LIMIT)
        if self.pieces > budget:
            self.errors.append(f"about {self.pieces} pieces, over its budget of {budget}")
        root = node(r["name"], [{"type": "Level"}, {"type": "LevelTheme", "theme": r["theme"]}], self.children)
        return {"nodes": [root]}

    STEPS = ("static_vox", "box_stack", "pillar", "pile", "loose_vox", "actor", "patrol", "spinner")


# --- The levels --------------------------------------------------------------------------------
# Each recipe: id (catalogue order), name, theme (an id of Themes.json), board width and z range
# (the start is at z 0), optionally a piece budget, and the steps that fill it, in order (earlier
# steps get the better spots). The catalogue's recipes come from one difficulty curve over the list:
# boards, props, bombs, stickmen and movers grow with the level; every fifth level is a short bonus
# round of boxes and piles with nothing to fear.

WORLDS = [
    ("suburb", ["Maple Lane", "Picket Row", "Cul-de-Sac", "Oak Avenue", "Yard Sale"]),
    ("farm", ["Hay Fields", "Red Barn", "Windmill Hill", "Cow Pasture", "Harvest"]),
    ("park", ["Fountain Square", "Playground", "Rose Walk", "Picnic Lawn", "Kite Day"]),
    ("harbour", ["Dockside", "Palm Beach", "Container Yard", "Fish Market", "Beach Party"]),
    ("downtown", ["Main Street", "Bus Depot", "Rush Hour", "Skyline"]),
]
LAST = sum(len(names) for _, names in WORLDS)


def props(theme, kind, k, rng):
    """k props of one kind of the theme, taking turns through its list from a seeded start."""
    names = theme["props"][kind]
    start = rng.randrange(len(names))
    return [names[(start + j) % len(names)] for j in range(k)]


def target_pieces(number, bonus=False):
    """The pieces a level is sized for: the bot clears faster as it buys upgrades, so later
    levels hold more, and a bonus level about a third of its neighbours."""
    t = (number - 1) / (LAST - 1)
    return int(round((1050 + 1650 * t) * (0.4 if bonus else 1)))


class Recipe:
    """Steps gathered against a piece target: a prop that would overrun its share is left for a
    smaller one of the same kind, or out."""

    def __init__(self, number, name, theme, rng, bonus=False):
        self.number, self.name, self.theme, self.rng = number, name, theme, rng
        self.target = target_pieces(number, bonus)
        self.bonus = bonus
        self.steps, self.pieces = [], 0

    def add(self, step, pieces, share=1.0):
        if self.pieces + pieces > self.target * share:
            return False
        self.steps.append(step)
        self.pieces += pieces
        return True

    def props(self, kind, k, where, share, broken_first=False, **flags):
        """k props of a kind; the first lies partly in pieces from the start when broken_first."""
        for j, n in enumerate(props(self.theme, kind, k, self.rng)):
            extra = dict(flags, broken=0.6) if broken_first and j == 0 else flags
            for m in [n] + sorted(self.theme["props"][kind], key=model_pieces):
                step = ("static_vox", m, where(len(self.steps))) + ((dict(extra),) if extra else ())
                if self.add(step, model_pieces(m), share):
                    break

    def done(self, width, zmin, zmax):
        return dict(id=self.number, name=self.name, theme=self.theme["id"], width=width, zmin=zmin, zmax=zmax,
                    budget=int(self.target * 1.1), bonus=self.bonus, steps=self.steps)


def bonus_recipe(number, name, theme, rng):
    # Small, open, and all boxes, pillars and piles: the pieces come apart at a touch.
    r = Recipe(number, name, theme, rng, bonus=True)
    r.add(("box_stack", (1.2, 1.0, 1.2), "far"), box_pieces(1.2, 1.0, 1.2))
    r.add(("pile", "any", {"levels": 3}), 15)
    r.add(("pillar", 1.2, 1.5, "any"), pillar_pieces(1.5))
    r.add(("box_stack", (1.0, 0.8, 1.0), "near"), box_pieces(1.0, 0.8, 1.0))
    r.add(("pile", "any", {"levels": 3, "dynamic": True}), 15)
    r.add(("pillar", 1.6, 1.0, "any", {"spheres": True}), pillar_pieces(1.0))
    r.props("small", 4, lambda i: "any", 1.0)
    r.steps.append(("actor", "Templates/Stickman", "stickman", "any"))
    return r.done(18, -6, 14)


def level_recipe(number, name, theme, rng):
    t = (number - 1) / (LAST - 1)  # 0 on the first level, 1 on the last

    def grow(a, b):
        return int(round(a + (b - a) * t))

    r = Recipe(number, name, theme, rng)
    r.props("big", grow(1, 3), lambda i: "far", 0.5, rot=0)
    r.props("side", grow(2, 5), lambda i: "sides" if i < 4 else "any", 0.65)
    # Movers want open lanes, so they come before the small things.
    if number >= 3:
        r.steps += [("patrol", "any")] * grow(1, 3)
    if number >= 7:
        r.steps += [("spinner", "any")] * grow(0, 2)
    # Bombs next, while there is room to keep them clear of everything.
    if number >= 4:
        r.steps += [("actor", "Templates/Bomb", "bomb", "any")] * grow(1, 4)
    r.props("medium", grow(1, 4), lambda i: "any", 0.85, broken_first=number % 2 == 0)
    for k in range(grow(1, 2)):
        size = (1.2 + 0.2 * k, 1.0 + 0.2 * k, 1.2 + 0.2 * k)
        r.add(("box_stack", size, "any"), box_pieces(*size))
    for _ in range(grow(0, 2)):
        r.add(("pillar", 1.4, round(1.5 + t, 1), "any"), pillar_pieces(round(1.5 + t, 1)))
    if number % 3 == 0:
        r.add(("pile", "any", {"levels": 3 if t < 0.5 else 4}), 15 if t < 0.5 else 31)
    for n in props(theme, "loose", grow(0, 2), rng):
        r.add(("loose_vox", n, "any"), model_pieces(n, loose=True))
    r.props("small", grow(2, 6), lambda i: "any", 1.0)
    r.steps += [("actor", "Templates/Stickman", "stickman", "any")] * grow(1, 4)
    return r.done(2 * grow(8, 14), -grow(5, 13), grow(13, 18))


def catalogue(themes):
    levels, number = [], 0
    for theme_id, names in WORLDS:
        for name in names:
            number += 1
            rng = random.Random(number * 104729)
            make = bonus_recipe if number % 5 == 0 else level_recipe
            levels.append(make(number, name, themes[theme_id], rng))
    return levels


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


def parse_args(argv):
    usage = "usage: levelgen.py [--out ASSETS_DIR] [--map DIR] [--recipes FILE.json]"
    opts = {"out": ASSETS, "map": None, "recipes": None}
    args = list(argv)
    while args:
        if len(args) >= 2 and args[0] in ("--out", "--map", "--recipes"):
            opts[args[0][2:]] = args[1]
            args = args[2:]
        else:
            raise LevelError(usage)
    return opts


def main(argv=None):
    """Builds every level, then writes them all, or nothing at all when any recipe fails.
    --out DIR writes into another assets folder (default: the repository's assets/).
    --map DIR draws each level's footprints into DIR/<Name>.png.
    --recipes FILE takes the levels from a JSON list of recipes instead of the catalogue."""
    try:
        opts = parse_args(sys.argv[1:] if argv is None else argv)
        themes, _ = load_themes()
        if opts["recipes"]:
            with open(opts["recipes"]) as f:
                levels = json.load(f)
        else:
            levels = catalogue(themes)
        built, problems = [], []
        for recipe in levels:
            b = LevelBuilder(recipe, themes)
            doc = b.build()
            built.append((recipe, b, doc))
            problems += [f"level {recipe['id']} '{recipe['name']}': {e}" for e in b.errors]
    except (LevelError, OSError, ValueError, KeyError) as e:
        print(f"levelgen: {e}", file=sys.stderr)
        return 1
    for recipe, b, _ in built:
        summary = ", ".join(f"{v} {k}" for k, v in sorted(b.counts.items()))
        print(f"{recipe['id']:2} {recipe['name']:16} {recipe['theme']:9} about {b.pieces:6} pieces: {summary}")
    if problems:
        for p in problems:
            print(f"levelgen: {p}", file=sys.stderr)
        print(f"levelgen: {len(problems)} problem(s); nothing written", file=sys.stderr)
        return 1

    out, written = opts["out"], []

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
    rows = ["Id,Level,Theme,Notes"]
    for recipe, b, doc in built:
        write(f"Levels/{recipe['name']}.json", doc)
        if opts["map"]:
            os.makedirs(opts["map"], exist_ok=True)
            write_map(os.path.join(opts["map"], recipe["name"] + ".png"), b)
        summary = ", ".join(f"{v} {k}" for k, v in sorted(b.counts.items()))
        kind = "bonus; " if recipe.get("bonus") else ""
        rows.append(f"{recipe['id']},{recipe['name']},{recipe['theme']},\"{kind}about {b.pieces} pieces: {summary}\"")
    with open(os.path.join(out, "NewLevelList.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("wrote", len(written), "files and NewLevelList.csv into", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
