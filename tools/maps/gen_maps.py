#!/usr/bin/env python3
"""Builds the prison map scenes from the compact descriptions next to this file.

Each description (tools/maps/CRSceneN.json) gives the rooms, cells, doors, valves, sockets, ladder
spots, boxes, the maze, the boat, the hall, the bomb site, the escape zone, spawn and prop positions
of one map; this script turns it into the local scene "CRSceneN" and the worldwide one "CRSceneN_1".
Both variants come out of the same code path, so every positional list (valves, doors, ladders,
boxes) has the same hierarchy order in both; they differ in the session manager's mode and the
lobby layout of that mode.

    tools/maps/gen_maps.py           write assets/scenes/CRScene*.json
    tools/maps/gen_maps.py --check   fail when a committed scene is out of date
"""
import copy
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")
TEMPLATES = os.path.join(ROOT, "assets", "templates")
MAPS = ["CRScene1", "CRScene2", "CRScene3"]

LOCAL_WIFI, CLOUD_ONLINE = 0, 1
PROP_LADDER, PROP_VALVE = 4, 5
NOT_IN_USE = 255
LAYER_VALVE, LAYER_SOCKET, LAYER_LADDER, LAYER_BOX, LAYER_BOMB = 15, 16, 17, 18, 20



def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=None, comps=None, children=None, **kw):
    o = {"name": name}
    if pos is not None:
        o["position"] = r3(pos)
    for k in ("scale", "euler"):
        if k in kw:
            o[k] = r3(kw.pop(k))
    o.update(kw)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(color, m="box", **kw):
    c = {"type": "MeshRenderer", "mesh": m, "color": list(color)}
    c.update(kw)
    return c


def box_collider(size=(1, 1, 1), trigger=False, **kw):
    c = {"type": "BoxCollider", "size": list(size)}
    if trigger:
        c["isTrigger"] = True
    c.update(kw)
    return c


def solid(name, center, size, color, m="box", collide=True, **kw):
    """An axis-aligned block: a scaled unit mesh with a collider of the same extent."""
    comps = [mesh(color, m, **kw)]
    if collide:
        comps.append(box_collider())
    return obj(name, center, comps, scale=size)


def wall_x(name, x0, x1, z, h, t, color, y0=0.0):
    """A wall along x from x0 to x1 at depth z."""
    return solid(name, ((x0 + x1) / 2, y0 + h / 2, z), (abs(x1 - x0), h, t), color)


def wall_z(name, z0, z1, x, h, t, color, y0=0.0):
    return solid(name, (x, y0 + h / 2, (z0 + z1) / 2), (t, h, abs(z1 - z0)), color)


def ref(path):
    return {"ref": path}


def tpl(name):
    return {"template": name}


def ring(color, size=(1.8, 0.05, 2.6)):
    return obj("Ring", (0, 0, 0), [mesh(color, "cylinder", lit=False, castShadows=False)], scale=size, euler=(90, 0, 0))


def point(name, p):
    return obj(name, p)


class Map:
    def __init__(self, desc):
        self.d = desc
        self.pal = desc["palette"]

    def c(self, key):
        return self.pal[key]

    # --- Looks ------------------------------------------------------------------------------------

    def looks(self):
        d = self.d
        return [
            obj("Sun", None, [{"type": "Light", "color": d["sun"]["color"], "intensity": d["sun"]["intensity"],
                               "ambient": d["sun"]["ambient"]}], euler=d["sun"]["euler"]),
            obj("Render Settings", None, [dict({"type": "RenderSettings"}, **d["render"])]),
        ]

    # --- The start room and the entrance portal -----------------------------------------------------

    def start_room(self):
        s = self.d["startRoom"]
        x, z, w, dp = s["x"], s["z"], s["w"], s["d"]
        h, t, col = 3.2, 0.4, self.c("wall")
        kids = [
            solid("Floor", (x, -0.25, z), (w, 0.5, dp), self.c("floor")),
            wall_x("WallN", x - w / 2, x + w / 2, z + dp / 2, h, t, col),
            wall_x("WallS", x - w / 2, x + w / 2, z - dp / 2, h, t, col),
            wall_z("WallE", z - dp / 2, z + dp / 2, x + w / 2, h, t, col),
            wall_z("WallW", z - dp / 2, z + dp / 2, x - w / 2, h, t, col),
            solid("Roof", (x, h + 0.1, z), (w, 0.2, dp), self.c("roof")),
            solid("Lamp", (x, h - 0.1, z), (1.2, 0.1, 1.2), (1, 0.95, 0.75, 1), lit=False, collide=False),
            obj("Sign", (x, 2.2, z + dp / 2 - 0.3), [{"type": "TextMesh", "text": self.d["title"],
                                                      "color": self.c("accent"), "characterSize": 0.3,
                                                      "fontSize": 48}]),
        ]
        return obj("StartRoom", None, None, kids)

    # --- The prison: cells, corridor, yard, guard house, outer wall ---------------------------------

    def prison(self):
        p = self.d["prison"]
        x0, x1, z0, z1, H = p["x0"], p["x1"], p["z0"], p["z1"], p["wallHeight"]
        t = 1.0
        wall, stone = self.c("outerWall"), self.c("wall")
        kids = [
            solid("Ground", ((x0 + x1) / 2, -0.25, (z0 + z1) / 2), (x1 - x0 + 2, 0.5, z1 - z0 + 2), self.c("ground")),
            wall_x("OuterSouth", x0 - t / 2, x1 + t / 2, z0 - t / 2, H, t, wall),
            wall_x("OuterNorth", x0 - t / 2, x1 + t / 2, z1 + t / 2, H, t, wall),
            wall_z("OuterWest", z0, z1, x0 - t / 2, H, t, wall),
            wall_z("OuterEast", z0, z1, x1 + t / 2, H, t, wall),
        ]
        # A parapet along the south wall's top, open only where the ladders come over: the top is no
        # walkway, and beyond the landing strip the outside drops into nothing. The corner towers
        # close the other walls' tops.
        P = 2.2
        cuts = sorted(p["ladders"])
        edges = [x0 - t / 2] + [e for lx in cuts for e in (lx - 1.5, lx + 1.5)] + [x1 + t / 2]
        for i in range(0, len(edges), 2):
            kids.append(wall_x("ParapetSouth%d" % (i // 2 + 1), edges[i], edges[i + 1], z0 - t / 2, P, t, wall, H))
        for i, tw in enumerate(p["towers"]):
            kids.append(solid("Tower%d" % (i + 1), (tw[0], H + 1.5, tw[1]), (2.4, 3, 2.4), stone))
            kids.append(solid("TowerRoof%d" % (i + 1), (tw[0], H + 3.2, tw[1]), (3, 0.4, 3), self.c("roof")))
        # Steps outside the south wall so a robber coming over does not fall the whole height, on a
        # landing strip walled at both ends that leads into the maze.
        for i, lx in enumerate(p["ladders"]):
            kids.append(solid("Step%d" % (i + 1), (lx, 1.0, z0 - t - 0.6), (2.4, 2.0, 1.2), self.c("crate")))
        m = self.d["maze"]
        mx1 = m["x"] + len(m["rows"][0]) * m["cell"]
        kids += [
            solid("LandingFloor", ((m["x"] + mx1) / 2, -0.25, (z0 - t + m["z"]) / 2), (mx1 - m["x"], 0.5, z0 - t - m["z"]),
                  self.c("mazeFloor")),
            wall_z("LandingWallW", m["z"], z0 - t, m["x"] + m["cell"] / 2, m["height"], m["cell"], self.c("maze")),
            wall_z("LandingWallE", m["z"], z0 - t, mx1 - m["cell"] / 2, m["height"], m["cell"], self.c("maze")),
        ]
        g = self.d["guardHouse"]
        gx, gz, gw, gd = g["x"], g["z"], g["w"], g["d"]
        door = g["doorX"]
        kids += [
            wall_x("GuardN", gx - gw / 2, gx + gw / 2, gz + gd / 2, 3, 0.4, stone),
            wall_z("GuardE", gz - gd / 2, gz + gd / 2, gx + gw / 2, 3, 0.4, stone),
            wall_z("GuardW", gz - gd / 2, gz + gd / 2, gx - gw / 2, 3, 0.4, stone),
            wall_x("GuardS1", gx - gw / 2, door - 1.2, gz - gd / 2, 3, 0.4, stone),
            wall_x("GuardS2", door + 1.2, gx + gw / 2, gz - gd / 2, 3, 0.4, stone),
            solid("GuardRoof", (gx, 3.1, gz), (gw + 0.4, 0.2, gd + 0.4), self.c("roof")),
            solid("GuardLamp", (gx, 2.95, gz), (1.0, 0.1, 1.0), (1, 0.95, 0.75, 1), lit=False, collide=False),
        ]
        for i, dec in enumerate(self.d.get("yardDecor", [])):
            kids.append(solid("Decor%d" % (i + 1), dec["at"], dec["size"], self.pal[dec["color"]],
                              dec.get("mesh", "box"), dec.get("collide", True)))
        return obj("PrisonWalls", None, None, kids)

    def cell_block(self):
        """"Skookum-house1": the cell walls, its fixed valves and "doors" with the cell doors."""
        b = self.d["cellBlock"]
        front, back, corr = b["front"], b["back"], b["corridor"]
        h, t = b["height"], 0.4
        stone = self.c("wall")
        walls, doors, valves = [], [], []
        cells = b["cells"]
        x_lo, x_hi = cells[0]["x"], cells[-1]["x"] + cells[-1]["w"]
        walls.append(wall_x("Back", x_lo, x_hi, back, h, t, stone))
        walls.append(wall_z("SideW", corr, back, x_lo, h, t, stone))
        walls.append(wall_z("SideE", corr, back, x_hi, h, t, stone))
        for i, c in enumerate(cells):
            n = i + 1
            cx, cw = c["x"], c["w"]
            hinge = cx + cw / 2 - 0.8
            walls.append(wall_x("Front%da" % n, cx, hinge, front, h, t, stone))
            walls.append(wall_x("Front%db" % n, hinge + 1.6, cx + cw, front, h, t, stone))
            if i > 0:
                walls.append(wall_z("Between%d" % n, front, back, cx, h, t, stone))
            walls.append(solid("Bunk%d" % n, (cx + cw - 0.7, 0.35, back - 1.2), (1.0, 0.7, 2.0), self.c("crate")))
            doors.append(self.door("Door%d" % n, (hinge, 0, front), c["door"]))
            if c["valve"] == "fixed":
                valves.append(self.fixed_valve("Valve%d" % n, (hinge - 0.7, 1.5, front + 0.35), c["door"], c["valveId"], 0))
        # The block's gate from the corridor to the yard, its valve on the corridor side.
        gate = b["gate"]
        gx = gate["x"]
        walls.append(wall_x("GateWallA", x_lo, gx, corr, h, t, stone))
        walls.append(wall_x("GateWallB", gx + 1.6, x_hi, corr, h, t, stone))
        walls.append(solid("GateLintel", (gx + 0.8, h - 0.3, corr), (1.6, 0.6, t), stone))
        doors.append(self.door("Gate", (gx, 0, corr), gate["door"]))
        if gate["valve"] == "fixed":
            valves.append(self.fixed_valve("GateValve", (gx - 0.7, 1.5, corr + 0.35), gate["door"], gate["valveId"], 0))
        for i, lamp in enumerate(b.get("lamps", [])):
            walls.append(solid("Lamp%d" % (i + 1), (lamp[0], h - 0.2, lamp[1]), (0.5, 0.15, 0.5),
                               self.c("light"), lit=False, collide=False))
        kids = [obj("CellWalls", None, None, walls)] + valves + [obj("doors", None, None, doors)]
        return obj("Skookum-house1", None, None, kids)

    def door(self, name, hinge, door_id):
        steel = self.c("steel")
        return obj(name, hinge, [{"type": "CRDoor", "m_DoorID": door_id}], [
            obj("Bars", (0.8, 0, 1.2), [mesh(steel, "CellDoor"), box_collider()], scale=(1.6, 0.12, 2.4)),
            obj("Plate", (0.8, 0, 2.35), [mesh(self.c("accent"))], scale=(1.6, 0.14, 0.1)),
        ], tag="Door", euler=(-90, 0, 0))

    def fixed_valve(self, name, pos, door_id, valve_id, facing):
        # The wheel faces the room it is turned from; its own x is the turning axis.
        return obj(name, pos, [
            {"type": "CRValve", "m_DoorID": door_id, "m_ValveID": valve_id, "isVisible": True},
            mesh(self.c("valve"), "ValveWheel"), box_collider(),
        ], scale=(0.7, 0.05, 0.7), layer=LAYER_VALVE, euler=(90, facing, 0))

    def sockets(self):
        out = []
        for i, s in enumerate(self.d["sockets"]):
            name = "Socket%d" % (i + 1)
            # Turned half round, a socket on a wall's far side faces the corridor.
            turn = {"euler": (0, 180, 0)} if s.get("face", 1) < 0 else {}
            out.append(obj(name, s["at"], [
                {"type": "CRProp", "m_Proptype": PROP_VALVE, "m_Propstate": NOT_IN_USE},
                box_collider((0.9, 0.9, 0.4)),
            ], [
                obj("Box", (0, 0, -0.12), [mesh(self.c("socket"))], scale=(0.8, 0.8, 0.1)),
                obj("Valve", (0, 0, 0.05), [
                    {"type": "CRValve", "m_DoorID": s["door"], "m_ValveID": s["valveId"],
                     "m_ParentStatic": ref("ValveStaticBox/" + name)},
                    mesh(self.c("valve"), "ValveWheel"), box_collider(),
                ], scale=(0.7, 0.05, 0.7), layer=LAYER_VALVE, euler=(90, 0, 0)),
            ], layer=LAYER_SOCKET, **turn))
        return obj("ValveStaticBox", None, None, out)

    def ladders(self):
        p = self.d["prison"]
        H = p["wallHeight"]
        out = []
        for i, lx in enumerate(p["ladders"]):
            name = "Ladder%d" % (i + 1)
            out.append(obj(name, (lx, H / 2, p["z0"] + 0.55), [
                {"type": "CRLadder", "m_LadderID": i, "ladderBottom": ref("LadderStaticBox/%s/Bottom" % name),
                 "ladderTop": ref("LadderStaticBox/%s/Top" % name)},
                {"type": "CRProp", "m_Proptype": PROP_LADDER, "m_Propstate": NOT_IN_USE},
                mesh(self.c("ladder"), "Ladder"),
                box_collider((1.2, H + 0.2, 1.0), True),
            ], [obj("Bottom", (0, -H / 2, 0)), obj("Top", (0, H / 2 + 0.2, -1.2))], tag="Ladder", layer=LAYER_LADDER))
            # The painted mark on the wall where a ladder goes.
            out.append(solid("LadderMark%d" % (i + 1), (lx, H / 2, p["z0"] + 0.02), (1.3, H, 0.02),
                             self.c("mark"), collide=False, lit=False))
        return obj("LadderStaticBox", None, None, out)

    def box_templates(self):
        # The normal looks: every device clones a box's prop by type, in its own player's theme.
        return {"goPropClub": tpl("PropClub"), "goPropSword": tpl("PropSword"),
                "goPropBow": tpl("PropBow"), "goPropLadder": tpl("PropLadder"),
                "goPropValve": tpl("PropValve"), "goPropGift1NotUse": tpl("PropGift1")}

    def prop_boxes(self):
        out = []
        for i, b in enumerate(self.d["propBoxes"] + self.maze_cell("b", 0.5)):
            comp = dict({"type": "CRPropBox", "PropBoxID": i}, **self.box_templates())
            out.append(obj("PropBox%d" % (i + 1), b, [comp, mesh(self.c("crate")), box_collider()], layer=LAYER_BOX))
        for i, b in enumerate(self.d["chestBoxes"] + self.maze_cell("h", 0.5)):
            comp = dict({"type": "CRPropBox", "PropBoxID": 16 + i}, **self.box_templates())
            out.append(obj("PropChestBox%d" % (i + 1), b, [comp, box_collider((1.4, 1, 1), enabled=False)], [
                obj("BeginLooking", (0, 0, 0), [mesh(self.c("chest"), enabled=False)], scale=(1.4, 1, 1)),
                obj("EndLooking", (0, -0.3, 0), [mesh(self.c("crate"), enabled=False)], scale=(1.4, 0.4, 1)),
            ], layer=LAYER_BOX))
        return obj("PropBoxs", None, None, out)

    # --- The maze ---------------------------------------------------------------------------------

    def maze(self):
        m = self.d["maze"]
        ox, oz, s, h = m["x"], m["z"], m["cell"], m["height"]
        rows = m["rows"]
        kids = [solid("MazeFloor", (ox + len(rows[0]) * s / 2, -0.25, oz - len(rows) * s / 2),
                      (len(rows[0]) * s, 0.5, len(rows) * s), self.c("mazeFloor"))]
        n = 0
        for r, row in enumerate(rows):
            c = 0
            while c < len(row):
                if row[c] != "#":
                    c += 1
                    continue
                # Runs of wall merge into one block: fewer objects, fewer seams.
                e = c
                while e < len(row) and row[e] == "#":
                    e += 1
                n += 1
                kids.append(solid("MazeWall%d" % n, (ox + (c + e) * s / 2, h / 2, oz - (r + 0.5) * s),
                                  ((e - c) * s, h, s), self.c("maze")))
                c = e
        return obj("Maze", None, None, kids)

    def maze_cell(self, ch, y=1.0):
        """Centres of the maze cells marked `ch`, in reading order."""
        m = self.d["maze"]
        out = []
        for r, row in enumerate(m["rows"]):
            for c, x in enumerate(row):
                if x == ch:
                    out.append([m["x"] + (c + 0.5) * m["cell"], y, m["z"] - (r + 0.5) * m["cell"]])
        return out

    def check_maze(self):
        """Every marked cell must be reachable from the landing row, or the map cannot be won."""
        rows = self.d["maze"]["rows"]
        start = [(0, c) for c, x in enumerate(rows[0]) if x != "#"]
        seen, todo = set(start), list(start)
        while todo:
            r, c = todo.pop()
            for nr, nc in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
                if 0 <= nr < len(rows) and 0 <= nc < len(rows[nr]) and rows[nr][nc] != "#" and (nr, nc) not in seen:
                    seen.add((nr, nc))
                    todo.append((nr, nc))
        for r, row in enumerate(rows):
            assert len(row) == len(rows[0]), "%s: maze row %d is %d wide" % (self.d["scene"], r, len(row))
            for c, x in enumerate(row):
                assert x == "#" or (r, c) in seen, "%s: maze cell %d,%d (%s) cannot be reached" % (
                    self.d["scene"], r, c, x)

    CLEARANCE = 2.0  # metres between a box's footprint and any spot where a player appears

    def check_clearance(self, objects):
        """No prop box or solid decor box within CLEARANCE of a spawn or portal arrival point: a
        player put there would land in it, on it, or pressed against it."""
        boxes, points = [], []

        def walk(o, at, path, under_points):
            p = o.get("position", [0, 0, 0])
            w = [at[i] + p[i] for i in range(3)]
            name = path + "/" + o["name"]
            types = {c["type"]: c for c in o.get("components", [])}
            collider = types.get("BoxCollider")
            if collider and ("CRPropBox" in types or o["name"].startswith(("Decor", "HarbourDecor", "HallDecor"))):
                scale = o.get("scale", [1, 1, 1])
                boxes.append((name, w, [collider["size"][i] * scale[i] for i in range(3)]))
            kids = o.get("children", [])
            if under_points and not kids:
                points.append((name, w))
            for k in kids:
                # Prop positions are where wheels and weapons lie, not where anyone stands.
                walk(k, w, name, (under_points or o["name"] == "SpawnPosition") and k["name"] != "PropPosition")

        for o in objects:
            walk(o, [0, 0, 0], "", False)
        assert points, "%s: no spawn points found" % self.d["scene"]
        crowded = []
        for bname, b, size in boxes:
            for pname, q in points:
                if abs(b[1] - q[1]) > 2.5:
                    continue  # another floor
                dx = max(0.0, abs(b[0] - q[0]) - size[0] / 2)
                dz = max(0.0, abs(b[2] - q[2]) - size[2] / 2)
                gap = math.hypot(dx, dz)
                if gap < self.CLEARANCE:
                    crowded.append("%s: %s at %s is %.2f m from %s at %s" % (
                        self.d["scene"], bname[1:], r3(b), gap, pname[1:], r3(q)))
        assert not crowded, "boxes closer than %.1f m to a spawn or arrival point:\n  " % self.CLEARANCE + \
            "\n  ".join(crowded)

    # --- The boat ---------------------------------------------------------------------------------

    def harbour(self):
        b = self.d["boat"]
        x, z = b["x"], b["z"]
        rail, dock = self.c("hull"), self.c("dock")
        kids = [
            solid("Sea", (x + 20, -1.2, z), (200, 0.4, 200), self.c("sea"), castShadows=False),
            solid("Dock", (x - 9, -0.25, z), (12, 0.5, 30), dock),
            solid("Gangway", (x - 1.25, 0.15, z - 2), (4.5, 0.2, 2.4), dock),
            solid("DockRailW", (x - 15, 0.5, z), (0.3, 1.0, 30), rail),
            solid("DockRailN", (x - 9, 0.5, z + 15), (12, 1.0, 0.3), rail),
            solid("DockRailS", (x - 9, 0.5, z - 15), (12, 1.0, 0.3), rail),
            solid("DockRailE1", (x - 3, 0.5, z + 7.5), (0.3, 1.0, 15), rail),
            solid("DockRailE2", (x - 3, 0.5, z - 9.5), (0.3, 1.0, 11), rail),
            solid("BoatShed", (x - 12, 2, z + 11), (5, 4, 5), self.c("wall")),
            solid("ShedRoof", (x - 12, 4.2, z + 11), (5.6, 0.4, 5.6), self.c("roof")),
        ]
        for i in range(5):
            kids.append(solid("Bollard%d" % (i + 1), (x - 3.6, 0.4, z - 12 + i * 6 + (3 if i > 1 else 0)),
                              (0.5, 0.8, 0.5), self.c("steel"), "cylinder"))
        for i, dec in enumerate(b.get("decor", [])):
            kids.append(solid("HarbourDecor%d" % (i + 1), dec["at"], dec["size"], self.pal[dec["color"]],
                              dec.get("mesh", "box"), dec.get("collide", True), lit=dec.get("lit", True)))
        return obj("Harbour", None, None, kids)

    def ship(self):
        b = self.d["boat"]
        x, z = b["x"] + 4, b["z"]
        hull, deck, sail = self.c("hull"), self.c("dock"), self.c("sail")
        kids = [
            solid("Hull", (x, -0.2, z), (7, 1.4, 18), hull),
            solid("Deck", (x, self.DECK_TOP - 0.02, z), (6.4, 0.04, 17), deck, collide=False),
            solid("Bow", (x, 0.3, z + 10), (4.5, 1.6, 2.5), hull),
            solid("Stern", (x, 1.4, z - 7.5), (6.6, 1.8, 3), hull),
            solid("RailE", (x + 3.4, 1.0, z), (0.2, 1.0, 17), hull),
            solid("RailW1", (x - 3.4, 1.0, z + 4.5), (0.2, 1.0, 8), hull),
            solid("RailW2", (x - 3.4, 1.0, z - 7), (0.2, 1.0, 3), hull),
            solid("Mast", (x, 5.5, z + 2), (0.35, 10, 0.35), hull, "cylinder"),
            solid("Yard", (x, 8.8, z + 2.2), (6, 0.2, 0.2), hull, collide=False),
            solid("Sail", (x, 6, z + 2.3), (5.5, 5.6, 0.06), sail, collide=False),
            solid("Flag", (x, 10.8, z + 2), (1.2, 0.7, 0.04), self.c("accent"), collide=False, lit=False),
            self.post("CaptainBoxCollider", (x - 1.5, z - 3), (0.95, 0.8, 0.2, 1)),
            self.post("PilotBoxCollider", (x + 1.5, z - 3), (0.3, 0.9, 0.95, 1)),
            self.wheel((x + 2.6, 1.6, z - 3)),
            solid("WheelStand", (x + 2.85, 1.05, z - 3), (0.2, 1.1, 0.3), hull, collide=False),
            self.lever((x - 1.5, 0.75, z - 4.4)),
            solid("LeverBase", (x - 1.5, 0.65, z - 4.4), (0.5, 0.22, 0.4), self.c("steel"), collide=False),
        ]
        return obj("Ship", None, None, kids)

    DECK_TOP = 0.54

    def post(self, name, at, colour):
        """A ship post's trigger with its floor mark, a thin disc clear of the deck so the two never
        fight over the same depth."""
        y, half = 1.5, 0.0075
        mark = obj("Mark", (0, self.DECK_TOP + 0.015 + half - y, 0), [mesh(colour, "cylinder", lit=False)],
                   scale=(1.4, half, 1.4))
        return obj(name, (at[0], y, at[1]), [{"type": "CRColliderProcess"}, box_collider((1.6, 2, 1.6), True)], [mark])

    def wheel(self, at):
        """"duo": the pilot's wheel, turned about the world x axis, so it stands in the y-z plane."""
        r, wood = 0.6, self.c("crate")
        kids = [obj("Hub", (0, 0, 0), [mesh(self.c("steel"), "cylinder")], scale=(0.24, 0.2, 0.24), euler=(0, 0, 90))]
        for i in range(4):
            a = i * 45
            kids.append(obj("Spoke%d" % (i + 1), (0, 0, 0), [mesh(self.c("dock"))], scale=(0.05, 1.7, 0.05), euler=(a, 0, 0)))
        for i in range(8):
            a = math.radians(i * 45)
            # Long along its own y, set out along its own z: tangent to the rim whatever the angle.
            kids.append(obj("Rim%d" % (i + 1), (0, -r * math.sin(a), r * math.cos(a)), [mesh(wood)],
                            scale=(0.07, 0.52, 0.07), euler=(i * 45, 0, 0)))
            kids.append(obj("Grip%d" % (i + 1), (0, 0.85 * math.cos(a), 0.85 * math.sin(a)),
                            [mesh(wood, "sphere")], scale=(0.11, 0.11, 0.11)))
        # No collider: the pilot stands right at it.
        return obj("duo", at, [{"type": "CRRotation", "rotateSpeed": 190}], kids)

    def lever(self, at):
        """"k": the captain's lever, pivoting at its foot; its down rotation tips it over about z."""
        return obj("k", at, [{"type": "CRRotation", "rotateSpeed": 190}], [
            obj("Handle", (0, 0.45, 0), [mesh(self.c("steel"))], scale=(0.08, 0.9, 0.08)),
            obj("Knob", (0, 0.92, 0), [mesh((0.85, 0.12, 0.1, 1), "sphere")], scale=(0.18, 0.18, 0.18)),
        ])

    # --- The hall ---------------------------------------------------------------------------------

    def hall(self):
        h = self.d["hall"]
        x, z, w, ln = h["x"], h["z"], h["w"], h["len"]
        ht, col = h["height"], self.c("hall")
        z_end = z + ln
        ex = self.d["escape"]
        kids = [
            solid("HallFloor", (x, -0.25, z + ln / 2), (w, 0.5, ln + 6), self.c("hallFloor")),
            wall_z("HallWallW", z - 3, z_end + 3, x - w / 2, ht, 0.6, col),
            wall_z("HallWallE", z - 3, z_end + 3, x + w / 2, ht, 0.6, col),
            wall_x("HallWallS", x - w / 2, x + w / 2, z - 3, ht, 0.6, col),
            wall_x("HallWallN1", x - w / 2, ex[0] - 2.5, z_end + 3, ht, 0.6, col),
            wall_x("HallWallN2", ex[0] + 2.5, x + w / 2, z_end + 3, ht, 0.6, col),
            solid("HallRoof", (x, ht + 0.2, z + ln / 2), (w + 1, 0.4, ln + 7), self.c("roof")),
            solid("Carpet", (x, 0.01, z + ln / 2), (3, 0.02, ln), self.c("accent"), collide=False),
        ]
        for i in range(h["columns"]):
            cz = z + (i + 0.5) * ln / h["columns"]
            for side, sx in (("W", x - w / 2 + 2.5), ("E", x + w / 2 - 2.5)):
                kids.append(solid("Column%s%d" % (side, i + 1), (sx, ht / 2, cz), (1, ht, 1), col, "cylinder"))
                kids.append(solid("Light%s%d" % (side, i + 1), (sx, ht - 0.6, cz - 0.6), (0.4, 0.4, 0.2),
                                  self.c("light"), lit=False, collide=False))
        for i, dec in enumerate(h.get("decor", [])):
            kids.append(solid("HallDecor%d" % (i + 1), dec["at"], dec["size"], self.pal[dec["color"]],
                              dec.get("mesh", "box"), dec.get("collide", True), lit=dec.get("lit", True)))
        return obj("Hall", None, None, kids)

    # --- The cops' portal house and the dead room ---------------------------------------------------

    def cop_house(self):
        c = self.d["copHouse"]
        x, z = c["x"], c["z"]
        col = self.c("wall")
        return obj("CopPortalHouse", None, None, [
            solid("Floor", (x, -0.25, z), (12, 0.5, 10), self.c("floor")),
            wall_x("WallN", x - 6, x + 6, z + 5, 4, 0.4, col),
            wall_x("WallS", x - 6, x + 6, z - 5, 4, 0.4, col),
            wall_z("WallE", z - 5, z + 5, x + 6, 4, 0.4, col),
            wall_z("WallW", z - 5, z + 5, x - 6, 4, 0.4, col),
            solid("Roof", (x, 4.1, z), (12.4, 0.2, 10.4), self.c("roof")),
            solid("Lamp", (x, 3.95, z), (1.2, 0.1, 1.2), (1, 0.95, 0.75, 1), lit=False, collide=False),
        ])

    def dead_room(self):
        x, y, z = self.d["deadRoom"]
        col = self.c("wall")
        return obj("DeadRoom", None, None, [
            solid("Floor", (x, y - 0.25, z), (8, 0.5, 8), self.c("floor")),
            wall_x("WallN", x - 4, x + 4, z + 4, 3, 0.4, col, y),
            wall_x("WallS", x - 4, x + 4, z - 4, 3, 0.4, col, y),
            wall_z("WallE", z - 4, z + 4, x + 4, 3, 0.4, col, y),
            wall_z("WallW", z - 4, z + 4, x - 4, 3, 0.4, col, y),
            solid("Roof", (x, y + 3.1, z), (8.4, 0.2, 8.4), self.c("roof")),
        ])

    # --- Triggers ---------------------------------------------------------------------------------

    def portals(self):
        robber, cop = self.c("portal"), self.c("copPortal")
        a, b = self.maze_cell("A")[0], self.maze_cell("B")[0]
        hb = self.d["boat"]["toHallPortal"]
        ch = self.d["copHouse"]
        x, z = ch["x"], ch["z"]

        def portal(name, pos, kind, color):
            return obj(name, (pos[0], 1.3, pos[2] if len(pos) == 3 else pos[1]),
                       [{"type": kind}, box_collider((1.6, 2.4, 0.6), True)], [ring(color)])
        return obj("Portals", None, None, [
            portal("MazeToBoatPortalOne", a, "CRPortal", robber),
            portal("MazeToBoatPortalTwo", b, "CRPortal", robber),
            portal("BoatToHallPortal", (hb[0], 1.3, hb[1]), "CRPortal", robber),
            portal("CopToHallPortal", (x - 4, 1.3, z + 4.6), "CRCopPortal", cop),
            portal("CopToMazePortal", (x, 1.3, z + 4.6), "CRCopPortal", cop),
            portal("CopToBoatPortal", (x + 4, 1.3, z + 4.6), "CRCopPortal", cop),
        ])

    def command_centre(self):
        g = self.d["guardHouse"]
        gx, gz = g["x"], g["z"]
        return obj("CommandCenter", None, None, [
            solid("Desk", (gx, 0.45, gz + 1.5), (3, 0.9, 1.2), self.c("steel")),
            solid("Screen", (gx, 1.5, gz + 2.1), (2.2, 1.1, 0.1), self.c("screen"), lit=False),
            obj("BombBoxCollider", (gx, 1.5, gz), [{"type": "CRColliderProcess"},
                                                   box_collider((g["w"] - 0.6, 3, g["d"] - 0.6), True)]),
            obj("BombSpot", (gx, 1.1, gz + 1.5), [box_collider((1.2, 0.5, 0.8))], [
                obj("TNT_1", (0, 0, 0), [mesh(self.c("mark"))], scale=(1.0, 0.3, 0.6)),
            ], layer=LAYER_BOMB),
        ])

    def bomb(self):
        g = self.d["guardHouse"]
        return obj("Bomb", None, None, [
            obj("TNT", (g["x"], 1.45, g["z"] + 1.5), [{"type": "CRBomb"}, mesh((0.85, 0.12, 0.1, 1), "cylinder", enabled=False)],
                scale=(0.5, 0.2, 0.5)),
        ])

    def escape(self):
        e = self.d["escape"]
        return obj("EscapeZone", (e[0], 1.5, e[1]), [{"type": "CREscape"}, box_collider((4, 3, 1.5), True)], [
            obj("Glow", (0, 0, 0), [mesh((0.3, 0.95, 0.45, 1), lit=False, castShadows=False)], scale=(4, 3, 0.05)),
        ])

    def entrance(self):
        return obj("Portal", None, None, [
            obj("Entrance", (0, -100, 0), [{"type": "CREntranceDoor"}, box_collider((2, 3, 1), True)],
                [ring((1, 0.85, 0.3, 1))]),
        ])

    # --- Positions --------------------------------------------------------------------------------

    def spawn_positions(self):
        d = self.d
        b = d["cellBlock"]
        robbers = []
        for c in b["cells"]:
            for k in range(5):
                robbers.append([c["x"] + 1.0 + (k % 3) * ((c["w"] - 2.0) / 2), 1.0,
                                b["back"] - 1.0 - (k // 3) * 2.0 - (0.6 if k % 2 else 0)])
        robbers = robbers[:20]
        assert len(robbers) == 20, "four cells of five"
        g = d["guardHouse"]
        sr = d["startRoom"]
        kids = [
            point("EntrancePosition", (sr["x"], 1.3, sr["z"] + sr["d"] / 2 - 1.2)),
            point("PositionCop", (g["x"], 1.0, g["z"] - 1)),
        ]
        # Robbers start looking at their cell's door, not at the back wall a step away.
        out = 180 if b["back"] > b["front"] else 0
        kids += [obj("Position%d" % (i + 1), p, euler=(0, out, 0)) for i, p in enumerate(robbers)]
        dr = d["deadRoom"]
        kids += [point("PositionDead", (dr[0] - 1.5, dr[1] + 1, dr[2])),
                 point("PositionDeadCop", (dr[0] + 1.5, dr[1] + 1, dr[2]))]
        props = d["props"] + self.maze_cell("p")
        assert len(props) == 26, "26 prop positions, the first 20 for valve wheels: %d" % len(props)
        bombs = d["bombProps"]
        assert len(bombs) == 8
        kids.append(obj("PropPosition", None, None,
                        [point("Position%d" % (i + 1), p) for i, p in enumerate(props)] +
                        [obj("BombPosition", None, None,
                             [point("BombPosition%d" % (i + 1), p) for i, p in enumerate(bombs)])]))
        h = d["hall"]
        hall = [[h["x"] - 3 + 3 * (i % 3), 1.0, h["z"] + 1 + 2.5 * (i // 3)] for i in range(6)]
        bt = d["boat"]
        boat = [[bt["x"] - 12 + 3 * (i % 2), 1.0, bt["z"] - 6 + 4 * (i // 2)] for i in range(4)]
        kids.append(obj("PotalPosition", None, None, [
            obj("ToHallPosition", None, None, [point("ToHallPosition%d" % (i + 1), p) for i, p in enumerate(hall)]),
            obj("ToBoatPosition", None, None, [point("ToBoatPosition%d" % (i + 1), p) for i, p in enumerate(boat)]),
        ]))
        ch = d["copHouse"]
        cop_hall = [[h["x"] - 4 + 8 * (i % 2), 1.0, h["z"] + h["len"] * 0.55 + 3 * (i // 2)] for i in range(4)]
        cop_maze = self.maze_cell("c")
        assert len(cop_maze) == 4
        cop_boat = [[bt["x"] - 8, 1.0, bt["z"] + 6 + 2.5 * i] for i in range(4)]
        kids.append(obj("CopPortalPosition", None, None, [
            point("CopPortalHousePosition", (ch["x"], 1.0, ch["z"] - 2)),
            obj("CopHallPosition", None, None, [point("CopHallPosition%d" % (i + 1), p) for i, p in enumerate(cop_hall)]),
            obj("CopMazePosition", None, None, [point("CopMazePosition%d" % (i + 1), p) for i, p in enumerate(cop_maze)]),
            obj("CopBoatPosition", None, None, [point("CopBoatPosition%d" % (i + 1), p) for i, p in enumerate(cop_boat)]),
        ]))
        return obj("SpawnPosition", None, [{"type": "CRSpwan"}], kids)

    # --- Cameras, sound, the local player ---------------------------------------------------------

    def animation_cameras(self):
        a = self.d["cameras"]
        return obj("AnimationCamera", None, None, [
            obj("BoatCamera", a["boat"]["at"], [{"type": "Camera", "enabled": False}, {"type": "CRGameOverAnimation"}],
                euler=a["boat"]["euler"]),
            obj("BombCamera", a["bomb"]["at"], [{"type": "Camera", "enabled": False},
                                                {"type": "CRGameOverAnimation", "m_FireEffect": ref("AnimationCamera/JailFire")}],
                euler=a["bomb"]["euler"]),
            self.fire(),
        ])

    def fire(self):
        """The burning prison of the bomb ending: shown by the bomb camera's animation."""
        p = self.d["prison"]
        b = self.d["cellBlock"]
        cells = b["cells"]
        cx = (cells[0]["x"] + cells[-1]["x"] + cells[-1]["w"]) / 2
        cz = (b["front"] + b["back"]) / 2
        flames = []
        for i in range(7):
            fx = cells[0]["x"] + (i + 0.5) * (cells[-1]["x"] + cells[-1]["w"] - cells[0]["x"]) / 7
            hgt = 3 + (i * 37 % 5)
            for j, (col, sc) in enumerate((((1, 0.45, 0.05, 1), 1.0), ((1, 0.85, 0.2, 1), 0.55))):
                flames.append(obj("Flame%d_%d" % (i + 1, j + 1),
                                  (fx, p["wallHeight"] * 0.5 + hgt * sc / 2, cz - j * 0.3),
                                  [mesh(col, "sphere", lit=False, castShadows=False)], scale=(2.2 * sc, hgt * sc, 2.2 * sc)))
        smoke = obj("Smoke", (cx, 12, cz + 2),
                    [mesh((0.18, 0.17, 0.17, 1), "sphere", castShadows=False)], scale=(26, 6, 10))
        return obj("JailFire", None, None, flames + [smoke], active=False)

    def ambient(self):
        kids = [obj(n, None, [{"type": "AudioSource", "clip": n, "playOnAwake": False}])
                for n in ("laoshu1", "laoshu2", "feng", "tushuguan", "yushi", "zoulang1", "zoulang2", "migong")]
        if self.d.get("christmasHall"):
            kids.append(obj("HallChritsmas", None, [{"type": "AudioSource", "clip": "HallChritsmas", "playOnAwake": False}]))
        return obj("AmbientSound", None, [{"type": "CRAudioManager"}], kids)

    def player(self):
        # The local player is the template written out in full, with the climber and the pick-up
        # added; the template's references run from its root, the scene's from the scene's.
        t = rebase(load_template("ExampleCharacter"), "ExampleCharacter/")
        t["position"] = r3(self.d["startRoom"]["at"])
        comps = t["components"]
        for c in comps:
            if c["type"] == "CRJoyStickController":
                c["moveSpeed"] = self.d["player"]["moveSpeed"]
                c["climbSpeed"] = self.d["player"]["climbSpeed"]
        wm = "ExampleCharacter/LookObject/Main Camera/Weapon Camera/WeaponManager/"
        pick = {"type": "CRWeaponPickUp", "pickUpStyle": 1, "spawnObject": ref("ExampleCharacter/SpawnObject"),
                "playerWeapons": [ref(wm + n) for n in ("Hand", "Club", "Sword", "Bow", "Ladder", "Valve", "Bomb")],
                "doorSound": "DoorSound"}
        for kind in ("sword", "bow", "club"):
            for theme in ("", "Christmas", "Pirate"):
                pick[kind + theme] = tpl("Prop" + kind.capitalize() + theme)
        pick.update({"ladder": tpl("PropLadder"), "valve": tpl("PropValve"), "bomb": tpl("PropBomb")})
        # The ladder climber comes before the pick-up, as on the test scenes.
        at = next(i for i, c in enumerate(comps) if c["type"] == "CRExampleSkin")
        comps.insert(at + 1, {"type": "CRLadderPlayer"})
        comps.append(pick)
        t["children"].append(obj("SpawnObject", (0, 0.6, 0.9)))
        return t

    # --- UI ---------------------------------------------------------------------------------------

    def ui(self, online):
        # The panel director, the match's buttons, chat and result panels come with "CRMatchPanels";
        # the HUD's potion, jump, transmit and bomb buttons with "CRSceneHud".
        lobby = "CRLobbyWW" if online else "CRLobby"
        return obj("UIRoot", None, [{"type": "UIRoot", "manualWidth": 1280, "manualHeight": 720}], [
            obj("Crosshair", (0, 0, 0), [{"type": "UILabel", "text": "+", "fontSize": 34, "width": 40, "height": 40,
                                          "alignment": "Center"}]),
            obj("arrowAmount", (425, -110, 0), [{"type": "UILabel", "text": "", "fontSize": 24, "width": 200,
                                                 "height": 32, "alignment": "Center"}]),
            obj("jidi", (0, -120, 0), [{"type": "UILabel", "text": "", "fontSize": 24, "width": 700, "height": 32,
                                        "alignment": "Center"}]),
            # Big enough to read on a phone-sized window, where the UI draws at three quarters; at the
            # top, as the bottom centre is the advert banner's.
            obj("Keys", (0, 346, 0), [{"type": "UILabel", "fontSize": 18, "width": 880, "height": 22,
                                       "alignment": "Center", "text": KEYS, "depth": 1}],
                [obj("Shade", (0, 0, 0), [{"type": "UISprite", "atlas": "store", "spriteName": "White",
                                           "width": 820, "height": 26, "depth": 0,
                                           "color": [0, 0, 0, 0.45]}])]),
            {"template": "CRSceneHud", "name": "CRHud"},
            {"template": "CRMatchPanels", "name": "CRMatchPanels"},
            # Over the HUD and the match's panels until the round starts.
            {"template": lobby, "name": "Panel(Lobby)", "set": {"UIPanel.depth": 60}},
        ])

    # --- The scene components ---------------------------------------------------------------------

    def controllers(self, online):
        info = {"type": "CRGameInfo", "goPropClub": tpl("PropClub"), "goPropSword": tpl("PropSword"),
                "goPropBow": tpl("PropBow"), "goPropLadder": tpl("PropLadder"), "goPropValve": tpl("PropValve"),
                "goPropGift1": tpl("PropGift1"), "goPropBomb1": tpl("PropBomb"),
                "goChritmasPropClub": tpl("PropClubChristmas"), "goChritmasPropSword": tpl("PropSwordChristmas"),
                "goChritmasPropBow": tpl("PropBowChristmas"), "goPiratePropClub": tpl("PropClubPirate"),
                "goPiratePropSword": tpl("PropSwordPirate"), "goPiratePropBow": tpl("PropBowPirate")}
        return [
            obj("MainScene", None, None, [obj("BloodScreenEffect", None, [
                {"type": "ScreenImage", "color": [0.85, 0, 0, 0.35], "enabled": False}])]),
            obj("GameController", None, [{"type": "AudioSource", "playOnAwake": False},
                                         {"type": "CRGame", "m_WinAudio": "WinAudio", "m_LoseAudio": "LoseAudio",
                                          "m_BoatSailAudio": "BoatSailAudio", "m_JailOnfireAudio": "JailOnfireAudio"},
                                         {"type": "CRInput"}]),
            obj("GameInfo", None, [{"type": "CRWorldState"}, info]),
            obj("CRSynEvent", None, [{"type": "CRSynEvent"}]),
            obj("PropSpawner", None, [{"type": "CRSpwanProp", "goPropLadder": tpl("PropLadder"),
                                       "goPropValve": tpl("PropValve"), "goPropSword": tpl("PropSword"),
                                       "goPropClub": tpl("PropClub"), "goPropBomb": tpl("PropBomb")},
                                      {"type": "CRTimer"}]),
            {"template": "WordFilter", "name": "WordFilter"},
            obj("CRMultiplayerManager", None, [{
                "type": "CRMultiplayerManager", "multiplayerMode": CLOUD_ONLINE if online else LOCAL_WIFI,
                "myPlayerObj": ref("ExampleCharacter"), "mLobbyPanel": ref("UIRoot/Panel(Lobby)"),
                "myGameInfo": ref("GameInfo"), "copTemplate": tpl("CopAvatar"), "robberTemplate": tpl("RobberAvatar"),
            }]),
            obj("UIEvents", None, [{"type": "CRUIEventInteract"}, {"type": "CRCrossHair"}]),
        ]

    def scene(self, online):
        self.check_maze()
        objects = self.looks() + [
            self.start_room(), self.prison(), self.cell_block(), self.sockets(), self.ladders(),
            self.prop_boxes(), self.maze(), self.harbour(), self.ship(), self.hall(), self.cop_house(),
            self.dead_room(), self.portals(), self.command_centre(), self.bomb(), self.escape(), self.entrance(),
            self.spawn_positions(), self.animation_cameras(), self.ambient(), self.player(),
        ] + self.controllers(online) + [self.ui(online)]
        self.check_clearance(objects)
        return {"objects": objects}


KEYS = "WASD move   drag: look   Ctrl swing   F use   1-6 props   Space jump   gold ring: start"

_templates = {}


def load_template(name):
    if name not in _templates:
        with open(os.path.join(TEMPLATES, name + ".json")) as f:
            _templates[name] = json.load(f)
    return copy.deepcopy(_templates[name])


def rebase(node, prefix):
    if isinstance(node, dict):
        if isinstance(node.get("ref"), str):
            return dict(node, ref=prefix + node["ref"])
        return {k: rebase(v, prefix) for k, v in node.items()}
    if isinstance(node, list):
        return [rebase(v, prefix) for v in node]
    return node


def render(scene):
    return json.dumps(scene, indent=1) + "\n"


def outputs():
    out = {}
    for m in MAPS:
        with open(os.path.join(HERE, m + ".json")) as f:
            desc = json.load(f)
        gen = Map(desc)
        out[m] = render(gen.scene(online=False))
        out[m + "_1"] = render(gen.scene(online=True))
    return out


def main(argv):
    check = "--check" in argv
    stale = []
    for name, text in outputs().items():
        path = os.path.join(SCENES, name + ".json")
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(name)
        else:
            with open(path, "w") as f:
                f.write(text)
            print("wrote assets/scenes/%s.json" % name)
    if stale:
        print("out of date (run tools/maps/gen_maps.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
