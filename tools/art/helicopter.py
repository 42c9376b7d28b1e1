"""The enemy helicopter (data/models/helicopter.glb): an olive utility helicopter with open side
doors and gunner seats, a nose gun, skids, a four-blade main rotor and a two-blade tail rotor.

    blender -b --python tools/art/helicopter.py

Parts are named and placed as the objects of data/prefabs/helicopter.json (fuselage, cockpit,
tail_boom, tail_fin, rotor_mast, blade_a/blade_b under rotor, blade under tail_rotor, skids,
struts, the gun's mount and barrels), so the rotors spin as today and each part breaks off as
its own piece. The rocket lesson's scout (tutorial_helicopter.json) draws the same parts a size
smaller in textures/helicopter_sand.png; the pieces of a downed helicopter take
textures/helicopter_burnt.png.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vehicle_kit as K  # noqa: E402


def materials(look="olive"):
    if look == "sand":
        base, camo = (0.42, 0.34, 0.2), [(0.33, 0.26, 0.15), (0.5, 0.42, 0.28)]
    elif look == "burnt":
        base, camo = (0.03, 0.027, 0.025), [(0.012, 0.012, 0.011), (0.08, 0.045, 0.025)]
    else:
        base, camo = (0.085, 0.10, 0.055), [(0.05, 0.06, 0.035), (0.12, 0.12, 0.07)]
    return dict(
        paint=K.mat("paint", base, var=0.12, scale=3.0, wear=0.5,
                    wear_color=(0.2, 0.2, 0.17), camo=camo, camo_scale=0.35),
        belly=K.mat("belly", (0.07, 0.08, 0.05), var=0.1, scale=4.0),
        dark=K.mat("dark", (0.02, 0.02, 0.022), var=0.1, scale=10),
        metal=K.mat("metal", (0.12, 0.12, 0.12), var=0.2, scale=12, wear=0.6,
                    wear_color=(0.35, 0.35, 0.34)),
        glass=K.mat("glass", (0.03, 0.06, 0.08), var=0.2, scale=1.5, ao=0.2),
        interior=K.mat("interior", (0.025, 0.028, 0.02), var=0.1, scale=6),
        seat=K.mat("seat", (0.09, 0.08, 0.05), var=0.15, scale=20),
        blade=K.mat("blade", (0.03, 0.03, 0.03), var=0.1, scale=3,
                    stripes=[((0.5, 0.42, 0.05), -5.75, -5.35), ((0.5, 0.42, 0.05), 5.35, 5.75)]),
        exhaust=K.mat("exhaust", (0.03, 0.025, 0.02), var=0.3, scale=8),
        mark=K.mat("mark", base, var=0.1, scale=3.0,
                   stripes=[((0.6, 0.6, 0.55), -0.25, 0.25)]),
    )


def rrect(w, h, r=0.35, n=6):
    """A rounded rectangle (counter-clockwise), half-width w, half-height h."""
    pts = []
    r = min(r, w * 0.95, h * 0.95)
    for cx, cy, a0 in ((w - r, -h + r, -90), (w - r, h - r, 0), (-w + r, h - r, 90), (-w + r, -h + r, 180)):
        for k in range(n + 1):
            a = math.radians(a0 + 90 * k / n)
            pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


def offset(pts, dx=0, dy=0):
    return [(x + dx, y + dy) for x, y in pts]


def build(look="olive"):
    K.reset(seed=6)
    M = materials(look)
    tree = K.read_prefab("helicopter")

    # Fuselage: the cabin from behind the cockpit to the tail cone, with the side doors cut out.
    secs = [(-2.6, offset(rrect(0.45, 0.5, 0.3), 0, 0.35)),
            (-1.9, offset(rrect(0.8, 0.8, 0.4), 0, 0.2)),
            (-1.0, offset(rrect(1.05, 1.0, 0.45), 0, 0.05)),
            (0.0, offset(rrect(1.12, 1.05, 0.45), 0, 0.0)),
            (1.2, offset(rrect(1.12, 1.05, 0.45), 0, 0.0)),
            (1.9, offset(rrect(1.08, 1.0, 0.45), 0, 0.0))]
    fus = K.loft("fus_shell", secs, M["paint"])
    for sx in (-1, 1):
        cut = K.box("door_cut%d" % sx, (sx * 1.1, -0.15, 0.45), (0.6, 1.25, 1.5))
        b = fus.modifiers.new("door%d" % sx, "BOOLEAN")
        b.object = cut
        b.operation = "DIFFERENCE"
        b.solver = "EXACT"
    K.apply_modifiers(fus)
    for sx in (-1, 1):
        K.bpy.data.objects.remove(K.bpy.data.objects["door_cut%d" % sx])
    pcs = [fus]
    # Cabin lining seen through the doors, floor, bulkheads and the gunner seats at the sills.
    lining = K.loft("lining", [(-0.5, offset(rrect(1.0, 0.95, 0.4), 0, 0.0)),
                               (1.6, offset(rrect(1.0, 0.95, 0.4), 0, 0.0))], M["interior"])
    K.flip(lining)
    pcs.append(lining)
    pcs.append(K.box("floor", (0, -0.82, 0.5), (1.9, 0.06, 2.1), mat=M["interior"]))
    for sx in (-1, 1):
        pcs.append(K.box("seat%d" % sx, (sx * 0.78, -0.62, 0.4), (0.45, 0.1, 0.5), bevel=0.03, mat=M["seat"]))
        pcs.append(K.box("seat_back%d" % sx, (sx * 0.5, -0.3, 0.4), (0.1, 0.6, 0.5), bevel=0.03, mat=M["seat"]))
        pcs.append(K.cyl("seat_leg%d" % sx, (sx * 0.78, -0.67, 0.4), (sx * 0.78, -0.82, 0.4), 0.04, 8, M["metal"]))
        # Door slid back along its rail, behind the opening.
        pcs.append(K.box("door%d" % sx, (sx * 1.15, -0.15, -0.62), (0.05, 1.2, 1.4), bevel=0.03, mat=M["paint"]))
        pcs.append(K.box("door_win%d" % sx, (sx * 1.18, 0.2, -0.62), (0.02, 0.45, 0.6), mat=M["glass"]))
        pcs.append(K.box("rail%d" % sx, (sx * 1.14, 0.5, -0.1), (0.06, 0.05, 2.6), mat=M["dark"]))
        pcs.append(K.box("door_frame%d" % sx, (sx * 1.12, -0.15, 1.22), (0.08, 1.3, 0.08), mat=M["dark"]))
        # Gun post for the gunner and a step on the skid.
        pcs.append(K.cyl("post%d" % sx, (sx * 1.0, -0.82, 1.0), (sx * 1.05, -0.1, 1.0), 0.035, 8, M["metal"]))
        # Windows in the rear cabin and the engine intakes.
        pcs.append(K.box("win_r%d" % sx, (sx * 1.09, 0.25, -1.0), (0.04, 0.4, 0.55), bevel=0.05, mat=M["glass"]))
        pcs.append(K.box("intake%d" % sx, (sx * 0.55, 1.12, 0.55), (0.3, 0.3, 0.5), bevel=0.08, mat=M["dark"]))
        pcs.append(K.tube("exhaust%d" % sx, [(sx * 0.5, 1.0, -0.8), (sx * 0.75, 1.05, -1.5)], [0.16, 0.2], 12,
                          M["exhaust"]))
    # Engine deck and cowling on the roof.
    pcs.append(K.box("cowl", (0, 1.05, -0.1), (1.2, 0.45, 2.4), bevel=0.15, segments=2, mat=M["paint"]))
    for i in range(6):
        pcs.append(K.box("louvre%d" % i, (0, 1.28, -0.8 + i * 0.22), (0.9, 0.02, 0.08), mat=M["dark"]))
    pcs.append(K.box("antenna", (0, -1.1, -1.2), (0.03, 0.4, 0.15), rot=(30, 0, 0), mat=M["dark"]))
    pcs.append(K.box("star_l", (-1.13, 0.35, -1.9), (0.02, 0.4, 0.4), rot=(0, 0, 0), mat=M["mark"]))
    K.prefab_part(tree, "fuselage", "fuselage", pcs)

    # Nose and cockpit glass.
    ck = [K.loft("nose", [(1.9, offset(rrect(1.08, 1.0, 0.45), 0, 0.0)),
                          (2.6, offset(rrect(1.0, 0.85, 0.45), 0, -0.1)),
                          (3.1, offset(rrect(0.8, 0.6, 0.4), 0, -0.25)),
                          (3.45, offset(rrect(0.45, 0.32, 0.25), 0, -0.4))], M["paint"])]
    # Canopy glass over the upper nose: the same sections a little larger, upper arc only.
    def arc(w, h, r, dy, grow=1.02):
        return [(x * grow, y * grow + dy) for x, y in rrect(w, h, r, 6) if y > h * 0.05]
    ck.append(K.loft("canopy", [(1.95, arc(1.08, 1.0, 0.45, 0.0)), (2.6, arc(1.0, 0.85, 0.45, -0.1)),
                                (3.1, arc(0.8, 0.6, 0.4, -0.25)), (3.42, arc(0.45, 0.32, 0.25, -0.4))],
                     M["glass"]))
    for sx in (-1, 1):
        ck.append(K.box("chin%d" % sx, (sx * 0.35, -0.5, 3.1), (0.4, 0.04, 0.4), rot=(35, 0, 0), mat=M["glass"]))
    ck.append(K.box("frame", (0, 0.62, 2.6), (0.07, 0.06, 1.2), rot=(-28, 0, 0), mat=M["dark"]))
    ck.append(K.cyl("pitot", (0.3, 0.0, 3.3), (0.3, 0.0, 3.8), 0.02, 6, M["metal"]))
    K.prefab_part(tree, "cockpit", "cockpit", ck)

    # Tail boom: a tapered tube with a stabiliser, the fin swept up at its end.
    tb = [K.tube("boom", [(0, 0.4, -2.5), (0, 0.45, -5.0), (0, 0.55, -7.4)], [0.42, 0.3, 0.2], 24, M["paint"]),
          K.box("stab", (0, 0.4, -5.6), (2.0, 0.06, 0.5), bevel=0.02, mat=M["paint"]),
          K.box("stab_l", (-1.0, 0.6, -5.6), (0.05, 0.4, 0.45), bevel=0.01, mat=M["paint"]),
          K.box("stab_r", (1.0, 0.6, -5.6), (0.05, 0.4, 0.45), bevel=0.01, mat=M["paint"]),
          K.box("shaft_cover", (0, 0.72, -4.8), (0.18, 0.1, 4.4), bevel=0.04, mat=M["paint"])]
    for i in range(3):
        tb.append(K.tube("band%d" % i, [(0, 0.42 + i * 0.03, -3.2 - i * 1.3), (0, 0.42 + i * 0.03, -3.25 - i * 1.3)],
                         0.4 - i * 0.05, 16, M["dark"]))
    K.prefab_part(tree, "tail_boom", "tail_boom", tb)
    fin = [K.extrude_profile("fin_p", [(-6.9, 0.5), (-7.7, 2.1), (-7.95, 2.1), (-7.75, 0.45), (-7.6, 0.35)], 0.14,
                             M["paint"], bevel=0.03),
           K.cyl("tr_gear", (0.07, 1.3, -7.3), (0.22, 1.3, -7.3), 0.1, 10, M["dark"])]
    K.prefab_part(tree, "tail_fin", "tail_fin", fin)

    # Tail rotor: two blades turning about x at the hub.
    tr = K.prefab_part(tree, "tail_rotor", "tail_rotor", [])
    trb = [K.box("trb", (0.3, 1.3, -7.3), (0.03, 1.85, 0.15), bevel=0.01, mat=M["blade"]),
           K.cyl("tr_hub", (0.25, 1.3, -7.3), (0.36, 1.3, -7.3), 0.08, 10, M["metal"])]
    for sy in (-1, 1):
        trb.append(K.box("trb_tip%d" % sy, (0.3, 1.3 + sy * 0.85, -7.3), (0.032, 0.15, 0.152), mat=M["mark"]))
    K.prefab_part(tree, "tail_rotor/blade", "blade", trb, parent=tr)

    mast = [K.cyl("mast_c", (0, 1.1, 0), (0, 1.6, 0), 0.11, 12, M["metal"]),
            K.cyl("swash", (0, 1.38, 0), (0, 1.46, 0), 0.22, 16, M["dark"])]
    for i in range(4):
        a = math.radians(45 + 90 * i)
        mast.append(K.cyl("link%d" % i, (math.cos(a) * 0.18, 1.42, math.sin(a) * 0.18),
                          (math.cos(a) * 0.16, 1.62, math.sin(a) * 0.16), 0.02, 6, M["metal"]))
    K.prefab_part(tree, "rotor_mast", "rotor_mast", mast)

    # Main rotor: blade_a carries the hub; each blade tapers to a tip with a yellow band.
    rot = K.prefab_part(tree, "rotor", "rotor", [])
    for nm, axis in (("blade_a", "z"), ("blade_b", "x")):
        pcs = []
        for sgn in (-1, 1):
            # Aerofoil: a flat lens section along the blade, twisted a little.
            secs = []
            for k, d in enumerate((0.35, 0.8, 1.6, 2.4, 3.2, 4.0, 4.8, 5.4, 5.75)):
                w = 0.2 if k < 7 else 0.17
                ring = [(-w, 0.0), (-w * 0.5, -0.02), (w * 0.6, -0.015), (w, 0.0), (w * 0.6, 0.03), (-w * 0.5, 0.035)]
                secs.append((d, ring))
            o = K.loft("%s_%d" % (nm, sgn), secs, M["blade"])
            # Built along +z from the hub: turn into place.
            ang = {("z", 1): 0, ("z", -1): 180, ("x", 1): 90, ("x", -1): -90}[(axis, sgn)]
            o.matrix_world = K.engine_matrix((0, 1.65, 0), (0, ang, 0), (1, 1, 1))
            K.apply_transform(o)
            pcs.append(o)
        if nm == "blade_a":
            pcs.append(K.cyl("hub", (0, 1.58, 0), (0, 1.75, 0), 0.25, 16, M["metal"]))
            pcs.append(K.cyl("hub_cap", (0, 1.75, 0), (0, 1.85, 0), 0.12, 12, M["dark"]))
            for i in range(4):
                a = math.radians(90 * i)
                pcs.append(K.box("grip%d" % i, (math.sin(a) * 0.35, 1.65, math.cos(a) * 0.35), (0.14, 0.1, 0.3),
                                 rot=(0, math.degrees(a), 0), bevel=0.02, mat=M["metal"]))
        K.prefab_part(tree, "rotor/" + nm, nm, pcs, parent=rot)

    # Skids with upturned fronts and the cross struts.
    for sx, nm in ((-1, "skid_left"), (1, "skid_right")):
        x = sx * 1.05
        pcs = [K.tube(nm + "_t", [(x, -1.5, -2.0), (x, -1.5, 2.0), (x, -1.38, 2.35), (x, -1.2, 2.5)],
                      [0.055, 0.055, 0.055, 0.05], 10, M["metal"])]
        pcs.append(K.box(nm + "_step", (x * 0.98, -1.44, 0.4), (0.3, 0.04, 0.5), mat=M["dark"]))
        K.prefab_part(tree, nm, nm, pcs)
    for sx, nm in ((-1, "strut_left"), (1, "strut_right")):
        pcs = []
        for z in (-1.0, 1.4):
            pcs.append(K.tube("%s_%d" % (nm, int(z * 10)), [(sx * 0.5, -0.95, z), (sx * 0.9, -1.1, z), (sx * 1.05, -1.48, z)],
                              0.045, 8, M["metal"]))
        K.prefab_part(tree, nm, nm, pcs)

    # Nose gun: a chin turret with twin barrels.
    gun = K.prefab_part(tree, "gun", "gun", [])
    mount = [K.sphere("turret", (0, -0.95, 2.6), (0.3, 0.22, 0.3), 14, 8, M["dark"]),
             K.box("cradle", (0, -0.98, 2.9), (0.42, 0.2, 0.35), bevel=0.04, mat=M["metal"])]
    K.prefab_part(tree, "gun/mount", "mount", mount, parent=gun)
    for sx, nm in ((-1, "barrel_left"), (1, "barrel_right")):
        g = K.find(tree, "gun/" + nm)["position"]
        x, z = sx * 0.15, 2.6 + g[2]
        pcs = [K.tube(nm + "_t", [(x, -0.95, 2.95), (x, -0.95, z + 0.5)], 0.03, 10, M["metal"]),
               K.tube(nm + "_m", [(x, -0.95, z + 0.42), (x, -0.95, z + 0.55)], 0.045, 10, M["dark"])]
        K.prefab_part(tree, "gun/" + nm, nm, pcs, parent=gun)

    # Fewer, larger parts: one draw each, and still the pieces it breaks into.
    K.merge_parts("fuselage", ["cockpit", "rotor_mast"])
    K.merge_parts("tail_boom", ["tail_fin"])
    K.merge_parts("skid_left", ["skid_right", "strut_left", "strut_right"])
    K.merge_parts("blade_a", ["blade_b"])
    K.merge_parts("mount", ["barrel_left", "barrel_right"])
    print("helicopter triangles", K.count_tris())
    if look != "olive":
        # The same UVs: only a texture, for the lesson's scout or the burnt pieces.
        K.bake("helicopter_" + look)
        return
    K.bake("helicopter")
    K.export("helicopter")
    prev = os.environ.get("ART_PREVIEWS")
    if prev:
        K.preview(os.path.join(prev, "heli_front.png"), (9, 3, 10), (0, 0, 0), lens=35)
        K.preview(os.path.join(prev, "heli_side.png"), (14, 1, 0), (0, 0, -1.5), lens=35)
        K.preview(os.path.join(prev, "heli_below.png"), (-6, -6, 8), (0, 0, 0), lens=35)


if __name__ == "__main__":
    # The olive gunship, then the sand texture of the rocket lesson's scout (tutorial_helicopter)
    # and the burnt one its pieces take when it is shot down.
    build()
    build("sand")
    build("burnt")
