"""The air-strike jet, the patrol boat and the birds (data/models/air_strike_jet.glb, boat.glb,
bird.glb, gull.glb).

    blender -b --python tools/art/small_vehicles.py [-- air_strike_jet boat bird gull]

As for the other vehicles, each part is named and placed as the object of the prefab that draws it
(data/prefabs/NAME.json), so the primitives stay as the fallback; parts that never move apart are
joined into one mesh (one draw) and leave empty nodes of their names. The birds' wings carry a looping
"flap" clip about their shoulder.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vehicle_kit as K  # noqa: E402


def ellipse(w, h, n=12, dy=0.0, flat=0.0):
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n - math.pi / 2
        y = math.sin(a) * h
        if flat and y < -h * flat:
            y = -h * flat
        pts.append((math.cos(a) * w, y + dy))
    return pts


def jet():
    K.reset(seed=3)
    K.TUBE_DETAIL, K.BEVEL_SEGMENTS = 2.0, 3
    grey = K.mat("grey", (0.22, 0.24, 0.26), var=0.1, scale=0.8, wear=0.4, wear_color=(0.35, 0.36, 0.37),
                 camo=[(0.15, 0.16, 0.18), (0.28, 0.3, 0.32)], camo_scale=0.25)
    dark = K.mat("dark", (0.03, 0.03, 0.035), var=0.1, scale=4)
    glass = K.mat("glass", (0.05, 0.05, 0.03), var=0.3, scale=1, ao=0.2)
    metal = K.mat("metal", (0.12, 0.11, 0.1), var=0.3, scale=6)
    mark = K.mat("mark", (0.22, 0.24, 0.26), var=0.1, scale=1,
                 stripes=[((0.08, 0.08, 0.09), -4.3, -3.6)])
    tree = K.read_prefab("air_strike_jet")
    model = K.prefab_part(tree, "model", "model", [])
    y0 = 35
    secs = [(-5.2, ellipse(0.5, 0.45, 16, y0)), (-4.6, ellipse(0.72, 0.62, 16, y0)),
            (-2.0, ellipse(0.8, 0.7, 16, y0)), (1.0, ellipse(0.75, 0.72, 16, y0 + 0.05)),
            (3.0, ellipse(0.62, 0.62, 16, y0 + 0.05)), (4.6, ellipse(0.5, 0.5, 16, y0)),
            (5.1, ellipse(0.4, 0.4, 16, y0))]
    fus = [K.subdivide(K.loft("fus", secs, grey), 2),
           K.tube("nozzle", [(0, y0, -5.2), (0, y0, -5.7)], [0.5, 0.44], 16, metal),
           K.tube("nozzle_in", [(0, y0, -5.6), (0, y0, -5.72)], 0.38, 16, dark)]
    for sx in (-1, 1):
        fus.append(K.box("intake%d" % sx, (sx * 0.8, y0 - 0.15, 1.2), (0.45, 0.7, 2.6), bevel=0.1, mat=grey))
        fus.append(K.box("intake_mouth%d" % sx, (sx * 0.82, y0 - 0.15, 2.52), (0.38, 0.58, 0.04), mat=dark))
        fus.append(K.box("pylon%d" % sx, (sx * 2.6, y0 - 0.5, -0.2), (0.12, 0.35, 1.2), mat=dark))
        fus.append(K.tube("bomb%d" % sx, [(sx * 2.6, y0 - 0.85, -1.0), (sx * 2.6, y0 - 0.85, -0.6),
                                          (sx * 2.6, y0 - 0.85, 0.6), (sx * 2.6, y0 - 0.85, 0.9)],
                          [0.08, 0.2, 0.2, 0.06], 10, K.mat("olive", (0.1, 0.11, 0.06), var=0.1)))
    K.prefab_part(tree, "model/fuselage", "fuselage", fus, parent=model)
    nose = [K.tube("nose_c", [(0, y0, 4.5), (0, y0, 5.3), (0, y0 - 0.05, 6.0), (0, y0 - 0.1, 6.6)],
                   [0.48, 0.38, 0.2, 0.02], 16, grey),
            K.cyl("probe", (0.3, y0 + 0.1, 5.5), (0.35, y0 + 0.2, 6.6), 0.03, 6, metal)]
    K.prefab_part(tree, "model/nose", "nose", nose, parent=model)
    can = [K.subdivide(K.loft("canopy_g", [(1.6, ellipse(0.34, 0.3, 12, y0 + 0.6, flat=0.2)),
                               (2.6, ellipse(0.38, 0.42, 12, y0 + 0.62, flat=0.2)),
                               (3.6, ellipse(0.3, 0.3, 12, y0 + 0.55, flat=0.2)),
                               (4.2, ellipse(0.12, 0.1, 12, y0 + 0.45, flat=0.2))], glass), 2),
           K.box("frame", (0, y0 + 0.95, 2.9), (0.05, 0.06, 0.3), mat=dark)]
    K.prefab_part(tree, "model/canopy", "canopy", can, parent=model)
    for sx, nm in ((-1, "wing_left"), (1, "wing_right")):
        # Swept, tapered wing: a thin profile from root to tip.
        root = [(0.0, 0.0), (0.5, 0.06), (1.8, 0.07), (3.0, 0.0), (1.8, -0.04), (0.5, -0.04)]
        pts = []
        import bmesh
        bm = bmesh.new()
        rr, tt = [], []
        for z, y in root:
            rr.append(bm.verts.new(K.E(sx * 0.7, y0 - 0.2 + y, 1.2 - z)))
        for z, y in root:
            tt.append(bm.verts.new(K.E(sx * 6.2, y0 - 0.2 + y * 0.4, -2.0 - z * 0.35)))
        n = len(root)
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new((rr[i], rr[j], tt[j], tt[i]))
        bm.faces.new(rr)
        bm.faces.new(tt)
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        w = K._obj_from_bmesh(bm, nm + "_w")
        K.set_mat(w, mark if sx > 0 else grey)
        pcs = [w, K.box(nm + "_tip", (sx * 6.2, y0 - 0.2, -2.4), (0.08, 0.08, 1.1), mat=dark)]
        K.prefab_part(tree, "model/" + nm, nm, pcs, parent=model)
    tp = []
    for sx in (-1, 1):
        tp.append(K.box("stab%d" % sx, (sx * 1.5, y0 + 0.05, -4.6), (2.2, 0.08, 1.1), rot=(0, sx * -25, 0),
                        bevel=0.03, mat=grey))
    K.prefab_part(tree, "model/tailplane", "tailplane", tp, parent=model)
    fin = [K.extrude_profile("fin_p", [(-3.5, 0.4), (-4.9, 2.6), (-5.5, 2.6), (-5.3, 0.4)], 0.12, grey, bevel=0.03)]
    fin[0].data.transform(K.engine_matrix((0, y0, 0)))
    fin.append(K.box("fin_tip", (0, y0 + 2.62, -5.2), (0.14, 0.06, 0.6), mat=dark))
    K.prefab_part(tree, "model/fin", "fin", fin, parent=model)
    K.merge_parts("fuselage", ["nose", "canopy", "wing_left", "wing_right", "tailplane", "fin"])
    return "air_strike_jet"


def boat():
    K.reset(seed=4)
    K.TUBE_DETAIL, K.BEVEL_SEGMENTS = 2.0, 3
    hullc = K.mat("hull", (0.12, 0.14, 0.15), var=0.12, scale=1.5, wear=0.5, wear_color=(0.3, 0.28, 0.25))
    red = K.mat("anti", (0.2, 0.035, 0.025), var=0.15, scale=2)
    deck = K.mat("deck", (0.16, 0.16, 0.15), var=0.15, scale=3, wear=0.3)
    white = K.mat("white", (0.55, 0.56, 0.55), var=0.08, scale=2, wear=0.4, wear_color=(0.25, 0.2, 0.18))
    dark = K.mat("dark", (0.02, 0.02, 0.02), var=0.1, scale=6)
    glass = K.mat("glass", (0.03, 0.05, 0.07), var=0.2, scale=1, ao=0.2)
    metal = K.mat("metal", (0.1, 0.1, 0.1), var=0.2, scale=8, wear=0.5)
    tree = K.read_prefab("boat")
    # Hull: a deep V forward, flatter aft, bow rising to a point.
    secs = []
    for z, w, keel, sheer in ((-3.25, 1.15, -0.05, 0.8), (-2.0, 1.22, -0.12, 0.8), (0.0, 1.22, -0.2, 0.82),
                              (2.0, 1.1, -0.18, 0.88), (3.3, 0.75, -0.05, 0.98), (4.2, 0.25, 0.25, 1.1),
                              (4.45, 0.04, 0.6, 1.15)):
        ring = [(0, keel), (w * 0.55, keel + 0.12), (w, 0.25), (w * 1.02, sheer),
                (-w * 1.02, sheer), (-w, 0.25), (-w * 0.55, keel + 0.12)]
        secs.append((z, ring))
    hull = [K.subdivide(K.loft("hull_s", secs, hullc), 2)]
    # Antifouling red below the waterline: the same hull a hair larger, cut off at the water.
    low = []
    for z, ring in secs[:-1]:
        low.append((z, [(x * 1.01, min(y, 0.22) - 0.005) for x, y in ring]))
    hull.append(K.subdivide(K.loft("hull_red", low, red), 2))
    for sx in (-1, 1):
        hull.append(K.tube("fender%d" % sx, [(sx * 1.24, 0.72, -3.0), (sx * 1.25, 0.72, 2.0), (sx * 0.8, 0.82, 3.6)],
                           0.07, 8, K.mat("rub", (0.03, 0.03, 0.03), var=0.1)))
    K.prefab_part(tree, "hull", "hull", hull)
    bow = [K.box("bow_rail_post", (0, 1.2, 3.9), (0.05, 0.35, 0.05), mat=metal),
           K.tube("rail_l", [(-0.05, 1.35, 3.9), (-0.9, 1.2, 2.2)], 0.025, 6, metal),
           K.tube("rail_r", [(0.05, 1.35, 3.9), (0.9, 1.2, 2.2)], 0.025, 6, metal)]
    K.prefab_part(tree, "bow", "bow", bow)
    dk = [K.box("deck_p", (0, 0.82, -0.3), (2.3, 0.05, 5.8), mat=deck),
          K.box("gun_base", (0, 0.95, 2.4), (0.5, 0.2, 0.5), bevel=0.03, mat=metal),
          K.box("gun_body", (0, 1.3, 2.45), (0.2, 0.22, 0.6), bevel=0.02, mat=dark),
          K.tube("gun_barrel", [(0, 1.3, 2.7), (0, 1.3, 3.6)], 0.04, 10, dark),
          K.box("gun_shield", (0, 1.4, 2.8), (0.7, 0.45, 0.04), bevel=0.01, mat=hullc),
          K.box("engine_box", (0, 1.05, -2.6), (1.3, 0.45, 1.0), bevel=0.05, mat=white)]
    for sx in (-1, 1):
        dk.append(K.box("outboard%d" % sx, (sx * 0.5, 0.6, -3.4), (0.35, 0.9, 0.4), bevel=0.06, mat=dark))
    K.prefab_part(tree, "deck_stripe", "deck_stripe", dk)
    cab = [K.box("cab_b", (0, 1.45, -0.8), (1.8, 1.2, 2.4), bevel=0.06, mat=white),
           K.box("cab_roof", (0, 2.08, -0.7), (2.0, 0.08, 2.7), bevel=0.02, mat=white),
           K.box("cab_door", (0.91, 1.35, -1.4), (0.02, 0.95, 0.6), mat=hullc)]
    for sx in (-1, 1):
        cab.append(K.box("side_win%d" % sx, (sx * 0.91, 1.7, -0.4), (0.02, 0.35, 0.9), mat=glass))
    K.prefab_part(tree, "cabin", "cabin", cab)
    win = [K.box("screen", (0, 1.68, 0.42), (1.6, 0.4, 0.04), rot=(-15, 0, 0), mat=glass),
           K.box("wiper", (0.3, 1.55, 0.45), (0.4, 0.02, 0.02), rot=(0, 0, 20), mat=dark)]
    K.prefab_part(tree, "windows", "windows", win)
    mast = [K.cyl("mast_c", (0, 2.1, -1.2), (0, 3.7, -1.2), 0.06, 8, metal),
            K.box("radar", (0, 3.2, -1.2), (1.0, 0.1, 0.16), bevel=0.02, mat=white),
            K.sphere("lamp", (0, 3.75, -1.2), (0.08, 0.08, 0.08), 8, 6, K.mat("lamp", (0.8, 0.75, 0.6), ao=0)),
            K.box("flag", (0.25, 3.4, -1.35), (0.02, 0.3, 0.45), mat=K.mat("flag", (0.3, 0.05, 0.04)))]
    K.prefab_part(tree, "mast", "mast", mast)
    K.merge_parts("hull", ["bow", "deck_stripe", "cabin", "windows", "mast"])
    return "boat"


def bird(name):
    K.reset(seed=7 if name == "bird" else 8)
    K.TUBE_DETAIL, K.BEVEL_SEGMENTS = 1.0, 1
    if name == "gull":
        body_c, wing_c, tip_c, beak_c = (0.7, 0.7, 0.68), (0.45, 0.47, 0.5), (0.03, 0.03, 0.03), (0.6, 0.45, 0.05)
    else:
        body_c, wing_c, tip_c, beak_c = (0.08, 0.07, 0.06), (0.06, 0.055, 0.05), (0.03, 0.03, 0.028), (0.15, 0.12, 0.05)
    body = K.mat("body", body_c, var=0.15, scale=30, ao=0.4)
    wing = K.mat("wing", wing_c, var=0.2, scale=25, ao=0.3)
    tip = K.mat("tip", tip_c, var=0.1, scale=25, ao=0.2)
    beak = K.mat("beak", beak_c, var=0.1, scale=20, ao=0.2)
    tree = K.read_prefab(name)
    K.prefab_part(tree, "body", "body", [
        K.tube("torso", [(0, 0, -0.28), (0, 0, -0.15), (0, 0.01, 0.05), (0, 0.02, 0.2), (0, 0.04, 0.26)],
               [0.02, 0.07, 0.1, 0.08, 0.05], 10, body)])
    K.prefab_part(tree, "head", "head", [
        K.sphere("skull", (0, 0.05, 0.3), (0.06, 0.06, 0.07), 10, 6, body),
        K.cyl("beak_c", (0, 0.045, 0.35), (0, 0.035, 0.43 if name == "gull" else 0.4), 0.02, 6, beak, r2=0.002)])
    span = K.find(tree, "wing_left")["scale"][0]
    chord = K.find(tree, "wing_left")["scale"][2]
    for sx, nm in ((-1, "wing_left"), (1, "wing_right")):
        o = K.find(tree, nm)
        px = o["position"][0]
        # The wing built flat at its prefab place, then its object's pivot moved to the shoulder so
        # the flap clip turns it about the body.
        x0, x1 = sx * 0.05, sx * (abs(px) + span / 2)
        pts = [(x0, 0.03, chord * 0.5), (x0 + sx * span * 0.45, 0.03, chord * 0.45), (x1, 0.03, chord * 0.05),
               (x1 - sx * 0.05, 0.03, -chord * 0.3), (x0 + sx * span * 0.5, 0.03, -chord * 0.6), (x0, 0.03, -chord * 0.5)]
        import bmesh
        bm = bmesh.new()
        top = [bm.verts.new(K.E(x, y + 0.008, z)) for x, y, z in pts]
        bot = [bm.verts.new(K.E(x, y - 0.008, z)) for x, y, z in pts]
        n = len(pts)
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new((top[i], top[j], bot[j], bot[i]))
        bm.faces.new(top)
        bm.faces.new(list(reversed(bot)))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        w = K._obj_from_bmesh(bm, nm + "_w")
        K.set_mat(w, wing)
        pcs = [w, K.box(nm + "_tip", (x1 - sx * 0.12, 0.03, -chord * 0.05), (0.22, 0.02, chord * 0.55), mat=tip)]
        p = K.part(nm, pcs, **K.xform(o))
        # Flap: up and down about the shoulder (the object's pivot is the prefab's wing centre, so
        # the clip moves it on the arc round the shoulder as it turns).
        keys = []
        for k in range(5):
            t = k * 0.1
            a = math.radians(35 * math.cos(2 * math.pi * t / 0.4))
            r = abs(px)
            dx = sx * (r * math.cos(a) - r)
            dy = r * math.sin(a)
            keys.append((t, (dx, dy, 0), (0, 0, sx * math.degrees(a))))
        K.key_part(p, "flap", keys)
    K.prefab_part(tree, "tail", "tail", [
        K.box("tail_b", (0, 0.0, -0.36), (0.16, 0.02, 0.18), rot=(0, 0, 0), bevel=0.01, mat=wing)])
    K.merge_parts("body", ["head", "tail"])
    return name


BUILDERS = {"air_strike_jet": jet, "boat": boat, "bird": lambda: bird("bird"), "gull": lambda: bird("gull")}


if __name__ == "__main__":
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    prev = os.environ.get("ART_PREVIEWS")
    for n in [a for a in args if a in BUILDERS] or list(BUILDERS):
        name = BUILDERS[n]()
        for o in K.mesh_objects():
            K.smooth(o, 40)
        print(name, "triangles", K.count_tris())
        size = 512 if name in ("bird", "gull") else 1024
        K.bake(name, size=size)
        K.export(name, animations=name in ("bird", "gull"))
        if prev:
            if name == "air_strike_jet":
                K.preview(os.path.join(prev, name + ".png"), (12, 42, 10), (0, 35, 0), lens=35)
            elif name == "boat":
                K.preview(os.path.join(prev, name + ".png"), (8, 5, 9), (0, 1, 0), lens=35)
            else:
                K.preview(os.path.join(prev, name + ".png"), (1.2, 1.0, 1.2), (0, 0, 0), lens=50)
