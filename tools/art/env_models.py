"""Buildings, props, rocks and vegetation of the three environments:

  data/models/env_props.glb     shared by the maps: crate, sandbags, oil drum,
                                containers, rocks, scrub and pines (each rock
                                and pine with a NAME_lod1 for distance)
  data/models/env_outpost.glb   desert outpost: concrete walls, bunker and
                                tower, adobe houses, walls and a watchtower
  data/models/env_harbour.glb   harbour docks: warehouses, the crane, the pier,
                                moored boats, bollards and a light mast
  data/models/env_mountain.glb  mountain base: barracks, gate posts, lookout,
                                the rock ridge, a bunker and a fuel tank

all textured from the shared trim sheet data/models/textures/env_atlas.png
(env_atlas.py). A node that replaces a scaled primitive of a prefab is built
at the real size of that primitive and carries the scale it is drawn at
(see env_kit.node), so the prefab object keeps its scale and its fallback.

Run:  blender -b --python tools/art/env_models.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import env_kit as K  # noqa: E402
from env_kit import Part, blob, box, cylinder  # noqa: E402


def one(name, build, scale=(1, 1, 1), at=(0, 0, 0)):
    p = Part()
    build(p)
    K.node(name, p, scale, at)
    return p.tris()


# ---------------------------------------------------------------- props

def crate(p):  # drawn at scale 1.2 (a 1.2 unit box)
    s = 1.2
    box(p, (0, 0, 0), (s - 0.06, s - 0.06, s - 0.06), "planks", ulen=1.2)
    t = 0.08
    for x in (-1, 1):
        for z in (-1, 1):
            box(p, (x * (s / 2 - t / 2), 0, z * (s / 2 - t / 2)), (t, s, t), "planks", ulen=1.2)
    for y in (-1, 1):
        for x in (-1, 1):
            box(p, (x * (s / 2 - t / 2), y * (s / 2 - t / 2), 0), (t, t, s), "planks", ulen=1.2)
        for z in (-1, 1):
            box(p, (0, y * (s / 2 - t / 2), z * (s / 2 - t / 2)), (s, t, t), "planks", ulen=1.2)


def sandbags(p):  # drawn at scale (3, 0.9, 0.6)
    box(p, (0, -0.09, 0), (3.0, 0.72, 0.6), "sandbags", ulen=5.0)
    box(p, (0, 0.36, 0), (2.8, 0.18, 0.5), "sandbags", ulen=5.0, u0=0.7)


def drum(p):
    cylinder(p, (0, 0, 0), 0.3, 0.9, "barrel", seg=10, top_strip="barrel")


def container(strip):
    def build(p):  # drawn at scale (6, 2.6, 2.4)
        box(p, (0, 0, 0), (6.0, 2.5, 2.35), strip, ulen=6.0, top="roof")
        for x in (-1, 1):
            for y in (-1, 1):
                box(p, (x * 2.94, y * 1.2, 0), (0.12, 0.1, 2.4), "metal_sheet", ulen=2)
                box(p, (0, y * 1.2, x * 1.14), (6.0, 0.1, 0.12), "metal_sheet", ulen=6)
        for x in (-1, 1):
            for z in (-1, 1):
                box(p, (x * 2.94, 0, z * 1.14), (0.12, 2.6, 0.12), "metal_sheet", ulen=2)
    return build


def rock(seed, strip, subdiv):
    return lambda p: blob(p, (0, 0, 0), (1.0, 0.7, 0.9), strip, seed, subdiv=subdiv, rough=0.35)


def scrub(seed):
    def build(p):
        rng = random.Random(seed)
        for i in range(4):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(0.1, 0.4)
            size = rng.uniform(0.5, 0.9)
            blob(p, (r * math.cos(a), -0.05, r * math.sin(a)), (size, size * 0.75, size), "scrub",
                 seed * 10 + i, subdiv=1, rough=0.5, ulen=1.5)
    return build


def pine(seed, lod):
    def build(p):
        rng = random.Random(seed)
        cylinder(p, (0, 0, 0), 0.22, 3.5 if lod else 9.0, "bark", seg=4 if lod else 6, r_top=0.08,
                 caps=False)
        tiers = [(1.6, 2.6, 3.6), (3.6, 2.1, 3.2), (5.4, 1.6, 2.8), (7.1, 1.0, 2.6)]
        if lod:
            tiers = [(1.6, 2.5, 5.0), (4.6, 1.6, 4.4)]
        for i, (y, r, h) in enumerate(tiers):
            cylinder(p, (0, y, 0), r * rng.uniform(0.9, 1.1), h, "needles", seg=5 if lod else 9,
                     r_top=0, jitter=0 if lod else 0.12, seed=seed * 10 + i, ulen=3.0,
                     top_strip="needles")
    return build


def props():
    K.reset()
    n = 0
    n += one("crate", crate, (1.2, 1.2, 1.2))
    n += one("sandbags", sandbags, (3, 0.9, 0.6))
    n += one("drum", drum)
    n += one("container_red", container("container_red"), (6, 2.6, 2.4))
    n += one("container_teal", container("container_teal"), (6, 2.6, 2.4))
    for i, s in enumerate("abc"):
        n += one("rock_" + s, rock(i + 1, "rock_warm", 2))
        n += one("rock_%s_lod1" % s, rock(i + 1, "rock_warm", 1))
        n += one("rock_grey_" + s, rock(i + 11, "rock_grey", 2))
        n += one("rock_grey_%s_lod1" % s, rock(i + 11, "rock_grey", 1))
    n += one("scrub_a", scrub(1))
    n += one("scrub_b", scrub(2))
    n += one("pine_a", pine(1, False))
    n += one("pine_a_lod1", pine(1, True))
    n += one("pine_b", pine(2, False))
    n += one("pine_b_lod1", pine(2, True))
    K.export("env_props")


# ---------------------------------------------------------------- outpost

def wall_concrete(p):  # (16, 3, 0.6), centred
    span = (-1.5, 1.5)
    box(p, (0, -0.15, 0), (16, 2.7, 0.6), "concrete", ulen=8, vspan=span)
    box(p, (0, 1.35, 0), (16, 0.3, 0.66), "concrete", ulen=8, vspan=span)
    for x in (-7.8, -4, 0, 4, 7.8):
        box(p, (x, -0.15, 0), (0.4, 2.7, 0.7), "concrete", ulen=8, vspan=span)


def slit_walls(p, w, d, y0, y1, s0, s1, slit_w, posts, span, ulen, depth=0.35):
    """A w x d concrete block from y0 to y1 with firing slits from s0 to s1
    cut into its front (-z) and back: the walls are built round them, split by
    posts at `posts` (x), the inside dark (the lower, darker rows of the
    window glass), so a slit reads as an opening and not as a strip stuck on."""
    box(p, (0, (y0 + s0) / 2, 0), (w, s0 - y0, d), "concrete", ulen=ulen, vspan=span)
    box(p, (0, (s1 + y1) / 2, 0), (w, y1 - s1, d), "concrete", ulen=ulen, vspan=span)
    end = (w - slit_w) / 2
    for x in (-1, 1):
        box(p, (x * (w - end) / 2, (s0 + s1) / 2, 0), (end, s1 - s0, d), "concrete", ulen=ulen,
            vspan=span)
    for x in posts:
        for z in (-1, 1):
            box(p, (x, (s0 + s1) / 2, z * (d - depth) / 2), (0.3, s1 - s0, depth), "concrete",
                ulen=ulen, vspan=span)
    h = (s1 - s0) / 0.33
    box(p, (0, (s0 + s1) / 2, 0), (slit_w, s1 - s0, d - 2 * depth), "window_snow",
        vspan=(s0 - 0.1 * h, s0 + 0.9 * h), top="concrete")


def bunker(p):  # (8, 2.5, 6), centred
    # The slits under the roof's overhang, below eye height: from the post
    # they are not a thin line on the horizon.
    span = (-1.25, 1.25)
    slit_walls(p, 8, 6, -1.25, 0.75, 0.0, 0.3, 6, (-1.0, 1.0), span, 8)
    box(p, (0, 0.95, 0), (8.3, 0.6, 6.3), "concrete", ulen=8, vspan=span)


def tower(p):  # (3, 8, 3), centred
    span = (-4, 4)
    box(p, (0, -0.5, 0), (3, 7, 3), "concrete", ulen=6, vspan=span)
    box(p, (0, 3.15, 0), (3.3, 0.3, 3.3), "concrete", ulen=6, vspan=span)
    for x, z, sx, sz in ((0, -1.55, 3.3, 0.2), (0, 1.55, 3.3, 0.2), (-1.55, 0, 0.2, 3.3),
                         (1.55, 0, 0.2, 3.3)):
        box(p, (x, 3.55, z), (sx, 0.5, sz), "concrete", ulen=6, vspan=span)
    for z in (-1.51, 1.51):
        box(p, (0, 2.2, z), (0.8, 0.5, 0.02), "window_snow", ulen=3.2)


def house_adobe(w, h, d, door=True):
    def build(p):
        box(p, (0, h / 2, 0), (w, h, d), "adobe", ulen=6, top="roof")
        # Parapet round the flat roof.
        for x, z, sx, sz in ((0, -d / 2, w, 0.25), (0, d / 2, w, 0.25), (-w / 2, 0, 0.25, d),
                             (w / 2, 0, 0.25, d)):
            box(p, (x, h + 0.25, z), (sx + 0.1, 0.5, sz + 0.1), "adobe", ulen=6)
        # Dark door and windows on the front (-z) face.
        if door:
            box(p, (-w * 0.25, 1.0, -d / 2 - 0.01), (0.9, 2.0, 0.02), "window_snow", ulen=1.8)
        for x in (w * 0.1, w * 0.32):
            box(p, (x, h * 0.62, -d / 2 - 0.01), (0.7, 0.7, 0.02), "window_snow", ulen=1.4)
        # Roof beams sticking out.
        for x in (-w * 0.3, 0, w * 0.3):
            box(p, (x, h - 0.35, -d / 2 - 0.2), (0.15, 0.15, 0.5), "bark", ulen=1)
    return build


def wall_adobe(p):
    box(p, (0, 1.2, 0), (8, 2.4, 0.5), "adobe", ulen=6, top="adobe")
    for x in range(-3, 4):
        box(p, (x * 1.1, 2.55, 0), (0.6, 0.3, 0.5), "adobe", ulen=6)


def watchtower_adobe(p):
    box(p, (0, 3.5, 0), (3.2, 7, 3.2), "adobe", ulen=6, top="roof")
    for x in (-1.3, 0, 1.3):
        for z in (-1.45, 1.45):
            box(p, (x, 7.35, z), (0.6, 0.7, 0.3), "adobe", ulen=6)
            box(p, (z, 7.35, x), (0.3, 0.7, 0.6), "adobe", ulen=6)
    box(p, (0, 5.2, -1.61), (0.8, 0.5, 0.02), "window_snow", ulen=3.2)


def sandbag_nest(p):
    for a in range(0, 181, 45):
        r = math.radians(a)
        box(p, (2.2 * math.cos(r), 0.45, 2.2 * math.sin(r)), (1.8, 0.9, 0.6), "sandbags", ulen=5.0,
            yaw=90 - a)


def outpost():
    K.reset()
    one("wall_concrete", wall_concrete, (16, 3, 0.6))
    one("bunker", bunker, (8, 2.5, 6))
    one("tower", tower, (3, 8, 3))
    one("house_adobe_a", house_adobe(7, 3.2, 5.5))
    one("house_adobe_b", house_adobe(4.5, 2.8, 4))
    one("wall_adobe", wall_adobe)
    one("watchtower_adobe", watchtower_adobe)
    one("sandbag_nest", sandbag_nest)
    K.export("env_outpost")


# ---------------------------------------------------------------- harbour

def warehouse(p):  # (20, 8, 12), centred
    span = (-4, 4)
    box(p, (0, -3.5, 0), (20, 1.0, 12), "concrete", ulen=8, vspan=(-4, -2.5))
    box(p, (0, 0.5, 0), (19.8, 7.0, 11.8), "metal_sheet", ulen=6, vspan=(-3, 4), top="roof")
    # A low-pitched roof above the walls.
    for s in (-1, 1):
        p.face([(-10.3, 4, s * 6.3), (10.3, 4, s * 6.3), (10.3, 5.2, 0), (-10.3, 5.2, 0)][::s],
               [(0, K._v("roof", 0)), (4, K._v("roof", 0)), (4, K._v("roof", 1)), (0, K._v("roof", 1))][::s])
    for x in (-10.3, 10.3):
        p.face([(x, 4, -6.3), (x, 4, 6.3), (x, 5.2, 0)][:: 1 if x > 0 else -1],
               [(0, K._v("metal_sheet", 0.8)), (2, K._v("metal_sheet", 0.8)), (1, K._v("metal_sheet", 1))][:: 1 if x > 0 else -1])
    # Roller doors and a band of windows on the long sides, a door at the end.
    for z in (-5.91, 5.91):
        for x in (-5, 5):
            box(p, (x, -1.0, z), (4.5, 5.0, 0.02), "roof", ulen=4.5)
        box(p, (0, 2.6, z), (16, 0.8, 0.02), "window_snow", ulen=4)
    for x in (-9.91, 9.91):
        box(p, (x, -1.9, 0), (0.02, 2.2, 1.2), "window_snow", ulen=2.4)


def crane(p):  # (1.5, 18, 1.5), centred at half height
    base = -9.0
    box(p, (0, base + 0.3, 0), (3.2, 0.6, 3.2), "concrete", ulen=4)
    box(p, (0, 0, 0), (1.5, 17.4, 1.5), "crane_paint", ulen=3, vspan=(base, base + 3))
    # The jib out over the water (+x), the counter-jib, the cab and the hook.
    box(p, (8, 9.3, 0), (22, 0.9, 1.0), "crane_paint", ulen=6)
    box(p, (-4.5, 9.3, 0), (5, 0.9, 1.0), "crane_paint", ulen=6)
    box(p, (-6, 8.2, 0), (2, 1.6, 1.6), "concrete", ulen=4)
    box(p, (1.3, 8.0, 0), (1.4, 1.6, 1.6), "crane_paint", ulen=3)
    box(p, (1.99, 8.2, 0), (0.02, 0.8, 1.2), "window_snow", ulen=2.4)
    box(p, (14, 10.5, 0), (0.4, 1.6, 0.4), "crane_paint", ulen=3)
    box(p, (14, 3.8, 0), (0.06, 10.6, 0.06), "roof", ulen=1)
    box(p, (14, -1.7, 0), (0.8, 0.5, 0.5), "crane_paint", ulen=3)


def pier(p):  # (10, 0.6, 40), centred
    box(p, (0, 0.1, 0), (10, 0.4, 40), "planks", ulen=5, top="planks")
    for z in range(-18, 20, 6):
        for x in (-4.7, 4.7):
            box(p, (x, 0.1, z), (0.4, 0.6, 0.4), "bark", ulen=1.6)
    for x in (-4.95, 4.95):
        box(p, (x, 0.45, 0), (0.1, 0.1, 40), "bark", ulen=2)


def boat_moored(p):
    # A small work boat: hull, deck house, a mast.
    L, Wd = 12.0, 4.0
    box(p, (0, 0.6, 0), (Wd, 1.6, L - 2), "container_teal", ulen=6, top="planks")
    for s in (-1, 1):
        p.face([(s * Wd / 2, -0.2, L / 2 - 1), (0, -0.2, L / 2 + 1.2), (0, 1.4, L / 2 + 1.2),
                (s * Wd / 2, 1.4, L / 2 - 1)][:: -s],
               [(0, K._v("container_teal", 0)), (1, K._v("container_teal", 0)),
                (1, K._v("container_teal", 1)), (0, K._v("container_teal", 1))][:: -s])
    p.face([(-Wd / 2, 1.4, L / 2 - 1), (Wd / 2, 1.4, L / 2 - 1), (0, 1.4, L / 2 + 1.2)],
           [(0, K._v("planks", 0)), (1, K._v("planks", 0)), (0.5, K._v("planks", 1))])
    box(p, (0, 2.5, -1.5), (2.6, 2.2, 3.5), "metal_sheet", ulen=4, top="roof")
    box(p, (0, 2.9, 0.26), (2.0, 0.7, 0.02), "window_snow", ulen=2)
    box(p, (0, 5.0, -2.5), (0.15, 3.0, 0.15), "roof", ulen=1)


def bollard(p):
    cylinder(p, (0, 0, 0), 0.22, 0.5, "roof", seg=8)
    cylinder(p, (0, 0.5, 0), 0.3, 0.1, "roof", seg=8)


def light_mast(p):
    cylinder(p, (0, 0, 0), 0.2, 14, "metal_sheet", seg=6, r_top=0.12)
    box(p, (0, 14.2, 0), (2.0, 0.5, 0.5), "metal_sheet", ulen=2)


def quay_edge(p):  # a 10 m length of the quay's kerb and face
    box(p, (0, -0.9, 0), (10, 2.0, 0.8), "concrete", ulen=8)
    box(p, (0, 0.1, 0), (10, 0.2, 0.5), "crane_paint", ulen=10)


def harbour():
    K.reset()
    one("warehouse", warehouse, (20, 8, 12))
    one("crane", crane, (1.5, 18, 1.5))
    one("pier", pier, (10, 0.6, 40))
    one("boat_moored", boat_moored)
    one("bollard", bollard)
    one("light_mast", light_mast)
    one("quay_edge", quay_edge)
    K.export("env_harbour")


# ---------------------------------------------------------------- mountain

def barracks(p):  # (10, 3, 6), centred
    box(p, (0, -1.3, 0), (10.2, 0.4, 6.2), "concrete", ulen=8)
    box(p, (0, 0.1, 0), (10, 2.4, 6), "planks", ulen=5, vspan=(-1.1, 1.3))
    box(p, (0, 1.4, 0), (10.6, 0.2, 6.6), "roof", ulen=6, top="roof")
    box(p, (0, 1.52, 0), (10.4, 0.04, 6.4), "window_snow", ulen=4, top="window_snow", u0=2.2)
    for z in (-3.01, 3.01):
        for x in (-3.2, 0, 3.2):
            box(p, (x, 0.4, z), (1.2, 0.9, 0.02), "window_snow", ulen=2.4)
    box(p, (-5.01, -0.2, 0), (0.02, 2.0, 1.0), "roof", ulen=1)


def gate_post(p):  # (1, 5, 1), centred
    box(p, (0, -0.2, 0), (1, 4.6, 1), "concrete", ulen=4, vspan=(-2.5, 2.5))
    box(p, (0, 2.3, 0), (1.2, 0.4, 1.2), "concrete", ulen=4, vspan=(-2.5, 2.5))
    box(p, (0, 2.52, 0), (1.1, 0.05, 1.1), "window_snow", ulen=4, top="window_snow", u0=2.2)


def lookout(p):  # (3, 10, 3), centred
    box(p, (0, -0.5, 0), (2.8, 9.0, 2.8), "planks", ulen=4, vspan=(-5, -2.5))
    for x in (-1.4, 1.4):
        for z in (-1.4, 1.4):
            box(p, (x, 0.6, z), (0.3, 11.2, 0.3), "bark", ulen=2)
    box(p, (0, 4.9, 0), (3.4, 0.2, 3.4), "planks", ulen=4)
    for x, z, sx, sz in ((0, -1.6, 3.4, 0.08), (0, 1.6, 3.4, 0.08), (-1.6, 0, 0.08, 3.4),
                         (1.6, 0, 0.08, 3.4)):
        box(p, (x, 5.9, z), (sx, 0.1, sz), "bark", ulen=2)
    box(p, (0, 6.3, 0), (3.8, 0.2, 3.8), "roof", ulen=4, top="window_snow")


def ridge(p):  # (90, 6, 6), centred: a wall of rock
    rng = random.Random(5)
    x = -44.0
    i = 0
    while x < 44:
        w = rng.uniform(7, 11)
        h = rng.uniform(7.0, 8.5)
        blob(p, (x + w / 2, -3.0, rng.uniform(-0.5, 0.5)), (w * 1.1, h, 6.4), "rock_grey", 40 + i,
             subdiv=2, rough=0.25)
        x += w * 0.8
        i += 1


def bunker_mountain(p):
    slit_walls(p, 6, 4, 0, 2.0, 1.05, 1.35, 4, (0.0,), (0, 2.0), 6)
    box(p, (0, 2.15, 0), (6.4, 0.3, 4.4), "concrete", ulen=6, top="window_snow")


def fuel_tank(p):
    cylinder(p, (0, 0.6, 0), 1.8, 5.5, "metal_sheet", seg=14)
    box(p, (0, 0.3, 0), (4, 0.6, 4), "concrete", ulen=4)


def mountain():
    K.reset()
    one("barracks", barracks, (10, 3, 6))
    one("gate_post", gate_post, (1, 5, 1))
    one("lookout", lookout, (3, 10, 3))
    one("ridge", ridge, (90, 6, 6))
    one("bunker_mountain", bunker_mountain)
    one("fuel_tank", fuel_tank)
    K.export("env_mountain")


if __name__ == "__main__":
    K.make_atlas()
    props()
    outpost()
    harbour()
    mountain()
