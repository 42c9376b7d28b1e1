"""The enemy humvee (data/models/humvee.glb, with the burnt look textures/humvee_burnt.png for
the wreck): a wide desert-tan utility vehicle with a roof turret and shield.

    blender -b --python tools/art/humvee.py

Parts are named and placed as the objects of data/prefabs/humvee.json (body, hood, cabin,
windshield, bumper, wheel_fl/fr/rl/rr, turret ring, the gun's shield and barrel), so each wheel
turns about its own axle (all four draw wheel_fl) and the wreck prefab can draw the same parts
tilted. The body carries the hood, windshield and bumper, the gun's shield its barrel: one draw
each.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vehicle_kit as K  # noqa: E402


def materials(burnt=False):
    if burnt:
        base, camo = (0.035, 0.03, 0.027), [(0.015, 0.014, 0.013), (0.09, 0.05, 0.03)]
    else:
        base, camo = (0.40, 0.31, 0.18), [(0.30, 0.23, 0.13), (0.47, 0.38, 0.24)]
    return dict(
        paint=K.mat("paint", base, var=0.12, scale=2.5, wear=0.6, wear_color=(0.25, 0.22, 0.18),
                    camo=camo, camo_scale=0.5),
        dark=K.mat("dark", (0.02, 0.02, 0.02), var=0.1, scale=10),
        tyre=K.mat("tyre", (0.025, 0.024, 0.022), var=0.15, scale=30),
        rim=K.mat("rim", (0.22, 0.18, 0.11) if not burnt else (0.03, 0.03, 0.03), var=0.2, scale=20),
        glass=K.mat("glass", (0.05, 0.07, 0.08) if not burnt else (0.01, 0.01, 0.01), var=0.2, scale=2, ao=0.2),
        metal=K.mat("metal", (0.06, 0.06, 0.06), var=0.2, scale=15, wear=0.6, wear_color=(0.3, 0.3, 0.3)),
        light=K.mat("light", (0.8, 0.75, 0.6) if not burnt else (0.02, 0.02, 0.02), var=0.05, scale=5, ao=0.0),
        canvas=K.mat("canvas", (0.26, 0.22, 0.14) if not burnt else (0.02, 0.02, 0.02), var=0.2, scale=12),
    )


def wheel(name, tree, M):
    o = K.find(tree, name)
    x, y, z = o["position"]
    sx = 1 if x > 0 else -1
    w = 0.15
    pcs = [K.tube(name + "_tyre", [(x - w, y, z), (x - w * 0.7, y, z), (x + w * 0.7, y, z), (x + w, y, z)],
                  [0.4, 0.45, 0.45, 0.4], 24, M["tyre"])]
    # Tread blocks round the tyre.
    for i in range(16):
        a = 2 * math.pi * i / 16
        pcs.append(K.box("%s_tread%d" % (name, i), (x, y + math.sin(a) * 0.45, z + math.cos(a) * 0.45),
                         (0.26, 0.05, 0.09), rot=(-math.degrees(a), 0, 0), mat=M["tyre"]))
    for sx in (-1, 1):
        pcs.append(K.cyl("%s_rim%d" % (name, sx), (x + sx * w * 0.9, y, z), (x + sx * (w + 0.01), y, z), 0.26, 16,
                         M["rim"]))
        pcs.append(K.cyl("%s_hub%d" % (name, sx), (x + sx * w, y, z), (x + sx * (w + 0.06), y, z), 0.1, 10,
                         M["metal"]))
        for i in range(8):
            a = 2 * math.pi * i / 8
            pcs.append(K.cyl("%s_bolt%d%d" % (name, sx, i), (x + sx * w, y + math.sin(a) * 0.16, z + math.cos(a) * 0.16),
                             (x + sx * (w + 0.03), y + math.sin(a) * 0.16, z + math.cos(a) * 0.16), 0.018, 6,
                             M["metal"]))
    return K.prefab_part(tree, name, name, pcs)


def build(burnt=False):
    K.reset(seed=5)
    K.TUBE_DETAIL, K.BEVEL_SEGMENTS = 1.5, 3
    M = materials(burnt)
    tree = K.read_prefab("humvee")

    # Body: the wide tub between the wheels with wheel arches, fenders and rocker panels.
    body = [K.box("tub", (0, 0.95, -0.1), (2.2, 0.7, 4.2), bevel=0.06, mat=M["paint"]),
            K.box("skirt", (0, 0.55, 0.0), (1.5, 0.3, 3.8), mat=M["dark"])]
    for sx in (-1, 1):
        for z in (1.5, -1.5):
            body.append(K.box("arch%d%d" % (sx, int(z)), (sx * 1.12, 1.0, z), (0.18, 0.12, 1.15), bevel=0.04,
                              mat=M["paint"]))
        body.append(K.box("step%d" % sx, (sx * 1.1, 0.72, 0.0), (0.16, 0.08, 1.6), mat=M["dark"]))
        body.append(K.box("door_line%d" % sx, (sx * 1.105, 1.05, -0.2), (0.01, 0.5, 0.02), mat=M["dark"]))
        body.append(K.box("door_line2%d" % sx, (sx * 1.105, 1.05, -1.4), (0.01, 0.5, 0.02), mat=M["dark"]))
        body.append(K.box("handle%d" % sx, (sx * 1.115, 1.15, -0.5), (0.02, 0.03, 0.14), mat=M["metal"]))
        body.append(K.box("tail_light%d" % sx, (sx * 0.9, 1.1, -2.22), (0.15, 0.1, 0.03), mat=M["light"]))
    body.append(K.box("tailgate", (0, 1.0, -2.2), (1.9, 0.5, 0.05), bevel=0.02, mat=M["paint"]))
    body.append(K.box("hitch", (0, 0.65, -2.3), (0.2, 0.1, 0.2), mat=M["metal"]))
    body.append(K.box("jerrycan", (0.7, 1.45, -2.0), (0.18, 0.4, 0.32), bevel=0.02, mat=M["canvas"]))
    K.prefab_part(tree, "body", "body", body)

    # Hood: long, flat, sloped at the front, with the grille and headlights.
    hood = [K.extrude_profile("hood_p", [(0.65, 1.3), (2.25, 1.2), (2.4, 1.0), (2.4, 0.95), (0.65, 0.95)], 2.1,
                              M["paint"], bevel=0.04),
            K.box("grille", (0, 1.05, 2.41), (1.3, 0.3, 0.03), mat=M["dark"]),
            K.box("vent", (0, 1.31, 1.4), (0.9, 0.02, 0.5), mat=M["dark"])]
    for i in range(7):
        hood.append(K.box("slat%d" % i, (-0.5 + i * 0.166, 1.05, 2.425), (0.05, 0.28, 0.02), mat=M["paint"]))
    for sx in (-1, 1):
        hood.append(K.cyl("head%d" % sx, (sx * 0.82, 1.08, 2.38), (sx * 0.82, 1.08, 2.44), 0.08, 12, M["light"]))
        hood.append(K.box("mirror%d" % sx, (sx * 1.15, 1.75, 0.75), (0.05, 0.2, 0.12), mat=M["dark"]))
    K.prefab_part(tree, "hood", "hood", hood)

    # Cabin: upright slab sides, a flat roof with the turret opening, side windows.
    cab = [K.box("cab_frame", (0, 1.8, -0.55), (2.05, 0.85, 2.55), bevel=0.05, mat=M["paint"]),
           K.box("roof", (0, 2.25, -0.55), (2.1, 0.06, 2.6), bevel=0.02, mat=M["paint"])]
    for sx in (-1, 1):
        for z in (0.1, -1.1):
            cab.append(K.box("win%d%d" % (sx, int(z * 10)), (sx * 1.03, 1.9, z), (0.03, 0.45, 0.85), mat=M["glass"]))
    cab.append(K.box("rear_win", (0, 1.9, -1.84), (1.5, 0.4, 0.03), mat=M["glass"]))
    cab.append(K.box("armour", (0, 2.3, -0.6), (1.3, 0.06, 1.3), bevel=0.02, mat=M["metal"]))
    cab.append(K.box("antenna_base", (-0.9, 2.3, -1.7), (0.08, 0.06, 0.08), mat=M["dark"]))
    cab.append(K.cyl("antenna", (-0.9, 2.3, -1.7), (-0.9, 3.6, -1.9), 0.012, 6, M["dark"]))
    K.prefab_part(tree, "cabin", "cabin", cab)

    # Windshield: two flat panes with a centre post (the prefab's quad).
    ws = [K.box("pane_l", (-0.48, 1.85, 0.76), (0.85, 0.62, 0.03), rot=(-8, 0, 0), mat=M["glass"]),
          K.box("pane_r", (0.48, 1.85, 0.76), (0.85, 0.62, 0.03), rot=(-8, 0, 0), mat=M["glass"]),
          K.box("post", (0, 1.85, 0.77), (0.08, 0.66, 0.05), rot=(-8, 0, 0), mat=M["paint"])]
    K.prefab_part(tree, "windshield", "windshield", ws)

    bump = [K.box("bar", (0, 0.7, 2.42), (2.3, 0.22, 0.14), bevel=0.02, mat=M["metal"]),
            K.box("winch", (0, 0.72, 2.52), (0.45, 0.16, 0.1), bevel=0.02, mat=M["dark"])]
    for sx in (-1, 1):
        bump.append(K.box("hook%d" % sx, (sx * 0.6, 0.62, 2.52), (0.06, 0.1, 0.08), mat=M["dark"]))
    K.prefab_part(tree, "bumper", "bumper", bump)

    # One wheel, hubs on both faces, drawn by all four wheel objects (one instanced draw).
    wheel("wheel_fl", tree, M)

    # Turret: the ring on the roof, then the gun with its shield and a heavy barrel.
    tur = K.prefab_part(tree, "turret", "turret", [])
    ring = [K.tube("ring_t", [(0, 2.38, -0.6), (0, 2.55, -0.6)], 0.56, 24, M["metal"]),
            K.tube("ring_top", [(0, 2.55, -0.6), (0, 2.6, -0.6)], 0.6, 24, M["dark"])]
    K.prefab_part(tree, "turret/ring", "ring", ring, parent=tur)
    gun = K.prefab_part(tree, "turret/gun", "gun", [], parent=tur)
    gy, gz = 2.45 + 0.35, -0.6
    sh = [K.box("shield_c", (0, gy + 0.1, gz + 0.35), (0.9, 0.55, 0.05), bevel=0.02, mat=M["paint"])]
    for sx in (-1, 1):
        sh.append(K.box("shield_w%d" % sx, (sx * 0.58, gy + 0.1, gz + 0.25), (0.3, 0.5, 0.05), rot=(0, sx * 35, 0),
                        bevel=0.02, mat=M["paint"]))
    sh.append(K.box("receiver", (0, gy + 0.05, gz + 0.1), (0.18, 0.18, 0.5), bevel=0.02, mat=M["dark"]))
    sh.append(K.box("ammo", (0.18, gy - 0.02, gz + 0.1), (0.14, 0.18, 0.25), bevel=0.02, mat=M["canvas"]))
    sh.append(K.box("grips", (0, gy + 0.05, gz - 0.2), (0.2, 0.08, 0.1), mat=M["dark"]))
    K.prefab_part(tree, "turret/gun/shield", "shield", sh, parent=gun)
    br = [K.tube("barrel_t", [(0, gy + 0.05, gz + 0.35), (0, gy + 0.05, gz + 1.4)], 0.035, 12, M["dark"]),
          K.tube("jacket", [(0, gy + 0.05, gz + 0.35), (0, gy + 0.05, gz + 0.75)], 0.055, 12, M["metal"]),
          K.tube("flash", [(0, gy + 0.05, gz + 1.36), (0, gy + 0.05, gz + 1.46)], 0.05, 12, M["dark"])]
    K.prefab_part(tree, "turret/gun/barrel", "barrel", br, parent=gun)

    K.merge_parts("body", ["hood", "windshield", "bumper"])
    K.merge_parts("shield", ["barrel"])
    name = "humvee_burnt" if burnt else "humvee"
    print(name, "triangles", K.count_tris())
    K.bake(name)
    if not burnt:
        K.export("humvee")
    prev = os.environ.get("ART_PREVIEWS")
    if prev:
        K.preview(os.path.join(prev, name + "_front.png"), (6, 3.5, 7), (0, 1, 0), lens=35)
        K.preview(os.path.join(prev, name + "_back.png"), (-6, 4, -7), (0, 1, 0), lens=35)


if __name__ == "__main__":
    # The same model baked twice: the sand paint, then the burnt texture the wreck swaps in.
    build(burnt=False)
    build(burnt=True)
