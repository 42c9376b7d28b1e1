"""The vehicles of the scenery: the outpost's jeep and the mountain base's reconnaissance plane
(data/models/jeep.glb for the `car` prefab, recon_plane.glb for `waypoint_flyer`).

    blender -b --python tools/art/ambient_vehicles.py [-- jeep recon_plane]

As for the other vehicles, each part is named and placed as the object of the prefab that draws
it, so the primitives stay as the fallback; parts that never move apart are joined into one mesh
(one draw) and leave empty nodes of their names. The plane's propeller blade is a part of its own
under `propeller`, which the prefab spins.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vehicle_kit as K  # noqa: E402


def ellipse(w, h, n=12, dy=0.0):
    return [(math.cos(2 * math.pi * k / n - math.pi / 2) * w, math.sin(2 * math.pi * k / n - math.pi / 2) * h + dy)
            for k in range(n)]


def wheel(name, x, z, r, width, rubber, hub):
    """A wheel on the axle across x at (x, r, z): tyre, rim and hub cap."""
    sx = 1 if x > 0 else -1
    return [K.cyl(name + "_tyre", (x - width / 2, r, z), (x + width / 2, r, z), r, 18, rubber, bevel=0.04),
            K.cyl(name + "_rim", (x + sx * width / 2, r, z), (x + sx * (width / 2 + 0.01), r, z), r * 0.6, 12, hub)]


def jeep():
    K.reset(seed=5)
    K.TUBE_DETAIL, K.BEVEL_SEGMENTS = 1.5, 2
    olive = K.mat("olive", (0.40, 0.38, 0.24), var=0.12, scale=2.0, wear=0.45, wear_color=(0.55, 0.5, 0.38))
    dark = K.mat("dark", (0.04, 0.04, 0.04), var=0.1, scale=6)
    rubber = K.mat("rubber", (0.05, 0.05, 0.05), var=0.15, scale=10)
    metal = K.mat("metal", (0.16, 0.16, 0.15), var=0.25, scale=8, wear=0.4)
    seat = K.mat("seat", (0.16, 0.13, 0.09), var=0.2, scale=5)
    glass = K.mat("glass", (0.08, 0.1, 0.12), var=0.2, scale=1, ao=0.2)
    lamp = K.mat("lamp", (0.75, 0.72, 0.6), ao=0)
    tree = K.read_prefab("car")
    # The tub: a low body with the bonnet forward, open over the seats.
    body = [K.box("tub", (0, 0.68, -0.35), (1.72, 0.56, 2.9), bevel=0.06, mat=olive),
            K.box("bonnet", (0, 0.8, 1.45), (1.6, 0.42, 1.15), bevel=0.07, mat=olive),
            K.box("grille", (0, 0.72, 2.04), (1.3, 0.36, 0.05), mat=dark),
            K.box("bumper_f", (0, 0.42, 2.12), (1.9, 0.14, 0.12), bevel=0.02, mat=metal),
            K.box("bumper_r", (0, 0.42, -1.86), (1.9, 0.14, 0.12), bevel=0.02, mat=metal),
            K.box("floor", (0, 0.38, 0), (1.5, 0.08, 3.8), mat=dark)]
    for sx in (-1, 1):
        body.append(K.box("fender_f%d" % sx, (sx * 0.86, 0.78, 1.35), (0.34, 0.1, 1.0), bevel=0.03, mat=olive))
        body.append(K.box("fender_r%d" % sx, (sx * 0.86, 0.78, -1.35), (0.34, 0.1, 1.0), bevel=0.03, mat=olive))
        body.append(K.cyl("lamp%d" % sx, (sx * 0.5, 0.84, 2.04), (sx * 0.5, 0.84, 2.1), 0.09, 10, lamp))
        body.append(K.box("seat%d" % sx, (sx * 0.42, 1.0, -0.35), (0.52, 0.16, 0.55), bevel=0.04, mat=seat))
        body.append(K.box("back%d" % sx, (sx * 0.42, 1.25, -0.62), (0.52, 0.5, 0.1), bevel=0.04, mat=seat))
    body.append(K.box("bench", (0, 1.0, -1.3), (1.4, 0.16, 0.6), bevel=0.04, mat=seat))
    body.append(K.tube("rollbar", [(-0.78, 0.95, -0.85), (-0.78, 1.72, -0.85), (0.78, 1.72, -0.85),
                                   (0.78, 0.95, -0.85)], 0.04, 8, metal))
    body.append(K.cyl("wheel_post", (0.4, 0.95, 0.35), (0.4, 1.25, 0.05), 0.03, 6, dark))
    body.append(K.cyl("wheel_ring", (0.4, 1.27, 0.06), (0.4, 1.3, 0.03), 0.18, 14, dark))
    body.append(K.cyl("spare", (0, 0.95, -1.93), (0, 0.95, -2.18), 0.34, 18, rubber))
    body.append(K.box("jerrycan", (0.6, 0.9, -1.98), (0.16, 0.4, 0.28), bevel=0.02, mat=olive))
    K.prefab_part(tree, "body", "body", body)
    K.prefab_part(tree, "cabin", "cabin", [K.box("canvas", (0, 1.74, -1.2), (1.62, 0.04, 1.0), mat=olive)])
    K.prefab_part(tree, "windscreen", "windscreen",
                  [K.box("screen_frame", (0, 1.28, 0.78), (1.6, 0.52, 0.06), rot=(-12, 0, 0), mat=olive),
                   K.box("screen_glass", (0, 1.3, 0.8), (1.44, 0.4, 0.03), rot=(-12, 0, 0), mat=glass)])
    for nm, x, z in (("wheel_fl", -0.92, 1.35), ("wheel_fr", 0.92, 1.35), ("wheel_rl", -0.92, -1.35),
                     ("wheel_rr", 0.92, -1.35)):
        K.prefab_part(tree, nm, nm, wheel(nm, x, z, 0.36, 0.26, rubber, metal))
    K.merge_parts("body", ["cabin", "windscreen", "wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"])
    return "jeep"


def recon_plane():
    K.reset(seed=6)
    K.TUBE_DETAIL, K.BEVEL_SEGMENTS = 1.5, 2
    skin = K.mat("skin", (0.44, 0.48, 0.42), var=0.1, scale=1.2, wear=0.3, wear_color=(0.55, 0.57, 0.52))
    under = K.mat("under", (0.55, 0.58, 0.6), var=0.08, scale=1.5)
    dark = K.mat("dark", (0.04, 0.04, 0.045), var=0.1, scale=6)
    glass = K.mat("glass", (0.06, 0.08, 0.1), var=0.2, scale=1, ao=0.2)
    metal = K.mat("metal", (0.2, 0.2, 0.2), var=0.25, scale=8)
    mark = K.mat("mark", (0.12, 0.14, 0.1), var=0.05, scale=1)
    tree = K.read_prefab("waypoint_flyer")
    # Fuselage: round behind the engine, tapering to the tail.
    secs = [(z, ellipse(w, h, 14, dy)) for z, w, h, dy in
            ((2.05, 0.26, 0.28, 0), (1.8, 0.36, 0.4, 0), (0.8, 0.42, 0.5, 0.02), (-0.4, 0.38, 0.45, 0.04),
             (-1.5, 0.22, 0.28, 0.1), (-2.35, 0.08, 0.12, 0.16))]
    fus = [K.subdivide(K.loft("fus", secs, skin), 1),
           K.subdivide(K.loft("canopy", [(z, ellipse(w, h, 12, dy)) for z, w, h, dy in
                                          ((1.25, 0.2, 0.12, 0.4), (0.8, 0.34, 0.26, 0.38), (0.0, 0.3, 0.22, 0.36),
                                           (-0.5, 0.12, 0.08, 0.36))], glass), 1),
           K.tube("cowl_ring", [(0, 0, 1.95), (0, 0, 2.12)], 0.3, 16, dark),
           K.cyl("spinner", (0, 0, 2.1), (0, 0, 2.42), 0.12, 12, metal, r2=0.02)]
    # High wing on struts, with a dark band near each tip.
    wing = [K.box("wing_c", (0, 0.55, 0.35), (7.4, 0.09, 1.1), bevel=0.04, mat=skin),
            K.box("wing_under", (0, 0.5, 0.35), (7.3, 0.02, 1.05), mat=under)]
    for sx in (-1, 1):
        wing.append(K.box("band%d" % sx, (sx * 3.0, 0.56, 0.35), (0.3, 0.1, 1.12), mat=mark))
        wing.append(K.tube("strut%d" % sx, [(sx * 0.3, -0.25, 0.45), (sx * 2.1, 0.5, 0.4)], 0.03, 6, metal))
        wing.append(K.tube("leg%d" % sx, [(sx * 0.25, -0.3, 0.9), (sx * 0.75, -0.85, 0.95)], 0.03, 6, metal))
        wing.append(K.cyl("tyre%d" % sx, (sx * 0.7, -0.85, 0.95), (sx * 0.85, -0.85, 0.95), 0.16, 12, dark))
    fus.append(K.tube("tail_leg", [(0, -0.05, -2.1), (0, -0.3, -2.25)], 0.02, 6, metal))
    K.prefab_part(tree, "fuselage", "fuselage", fus)
    K.prefab_part(tree, "wing", "wing", wing)
    K.prefab_part(tree, "tailplane", "tailplane",
                  [K.box("tp", (0, 0.14, -2.0), (2.6, 0.06, 0.6), bevel=0.02, mat=skin)])
    K.prefab_part(tree, "fin", "fin",
                  [K.extrude_profile("fin_p", [(-2.35, 0.1), (-1.75, 0.1), (-2.1, 0.9), (-2.4, 0.95)], 0.06,
                                     mat=skin)])
    prop = K.prefab_part(tree, "propeller", "propeller", [])
    K.prefab_part(tree, "propeller/blade", "blade",
                  [K.box("blade_%d" % sx, (sx * 0.42, 0, 2.32), (0.8, 0.1, 0.03), rot=(0, 0, sx * 12), bevel=0.01,
                         mat=dark) for sx in (-1, 1)], parent=prop)
    K.merge_parts("fuselage", ["wing", "tailplane", "fin"])
    return "recon_plane"


BUILDERS = {"jeep": jeep, "recon_plane": recon_plane}

if __name__ == "__main__":
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    prev = os.environ.get("ART_PREVIEWS")
    for n in [a for a in args if a in BUILDERS] or list(BUILDERS):
        name = BUILDERS[n]()
        for o in K.mesh_objects():
            K.smooth(o, 40)
        print(name, "triangles", K.count_tris())
        K.bake(name, size=512)
        K.export(name)
        if prev:
            K.preview(os.path.join(prev, name + ".png"), (6, 3, 7), (0, 0.8, 0), lens=35)
