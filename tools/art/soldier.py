"""The enemy soldiers (run inside Blender 3.4: blender -b --python tools/art/soldier.py).

Builds both soldier designs from primitives, bakes their procedural materials (camouflage,
vest, skin, boots, gun metal, baked ambient occlusion) into one 512x512 atlas per design
and camouflage, rigs them on one 20-bone skeleton, keys every clip the animation
controllers and the animation player name, and writes:

  data/models/soldier_ragdoll.glb     helmet and plate vest; the Animator soldiers' states
  data/models/paratrooper_tower.glb   the same with a parachute harness and pack
  data/models/soldier_wave.glb        the same soldier with the wave controller's clip lengths
  data/models/soldier_simple.glb      patrol cap and webbing; the animation player's clips
  data/models/paratrooper.glb         the same with a harness, plus the descent clip
  data/models/parachute.glb           canopy and rigging lines (static)
  data/models/textures/soldier_{ragdoll,simple}[_desert|_harbour|_mountain].png

Blender frame: +Z up, the soldier faces -Y, his left hand is at +X, feet at the origin. Bone
names under `pelvis` match the ragdoll bodies of data/prefabs/soldier_ragdoll.json, and
the heights match its colliders (pelvis 1.0, head centre 1.72, 1.8 tall).

Poses are solved here rather than with Blender constraints: every frame the script runs
its own forward kinematics, puts the rifle where the clip wants it, reaches both hands to
it and the feet to their footprints with a two-bone solve, and keys plain rotations, so
the exported clips need no baking. Walking and running plant each foot and move it back
at the ground speed the soldier moves with (walk 3.5, run 4 units a second: the
navigation agent's speeds), so the feet do not slide.

`-- --render DIR` also writes preview pictures of poses to DIR.
"""
import json
import math
import os
import random
import shutil
import struct
import sys
import tempfile

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "data", "models")
TEXTURES = os.path.join(MODELS, "textures")
FPS = 30
TEX = 512

ARGS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
RENDER_DIR = ARGS[ARGS.index("--render") + 1] if "--render" in ARGS else None
ONLY = ARGS[ARGS.index("--only") + 1] if "--only" in ARGS else None

# ---------------------------------------------------------------- skeleton
# name, parent, head, tail (Blender metres). Rest pose: arms hanging, elbows and knees a
# touch bent so the limbs have a preferred bending side.
G0 = (-0.235, -0.03, 0.87)  # the rifle grip in the right hand at rest
BONES = [
    ("root", None, (0, 0, 0), (0, -0.25, 0)),
    ("pelvis", "root", (0, 0, 0.95), (0, 0, 1.07)),
    ("spine", "pelvis", (0, 0, 1.07), (0, 0, 1.27)),
    ("chest", "spine", (0, 0, 1.27), (0, 0, 1.49)),
    ("neck", "chest", (0, 0, 1.49), (0, -0.01, 1.60)),
    ("head", "neck", (0, -0.01, 1.60), (0, -0.01, 1.86)),
    ("upper_arm_l", "chest", (0.20, 0.01, 1.46), (0.225, 0.02, 1.19)),
    ("forearm_l", "upper_arm_l", (0.225, 0.02, 1.19), (0.235, -0.02, 0.93)),
    ("hand_l", "forearm_l", (0.235, -0.02, 0.93), (0.235, -0.03, 0.84)),
    ("upper_arm_r", "chest", (-0.20, 0.01, 1.46), (-0.225, 0.02, 1.19)),
    ("forearm_r", "upper_arm_r", (-0.225, 0.02, 1.19), (-0.235, -0.02, 0.93)),
    ("hand_r", "forearm_r", (-0.235, -0.02, 0.93), (-0.235, -0.03, 0.84)),
    ("thigh_l", "pelvis", (0.10, 0, 0.93), (0.105, -0.015, 0.50)),
    ("shin_l", "thigh_l", (0.105, -0.015, 0.50), (0.11, 0.01, 0.09)),
    ("foot_l", "shin_l", (0.11, 0.01, 0.09), (0.115, -0.13, 0.03)),
    ("thigh_r", "pelvis", (-0.10, 0, 0.93), (-0.105, -0.015, 0.50)),
    ("shin_r", "thigh_r", (-0.105, -0.015, 0.50), (-0.11, 0.01, 0.09)),
    ("foot_r", "shin_r", (-0.11, 0.01, 0.09), (-0.115, -0.13, 0.03)),
    ("rifle", "hand_r", G0, (G0[0], G0[1] - 0.3, G0[2])),
    ("muzzle", "rifle", (G0[0], G0[1] - 0.64, G0[2] + 0.075), (G0[0], G0[1] - 0.72, G0[2] + 0.075)),
]
HEAD = {n: Vector(h) for n, _, h, _ in BONES}
TAIL = {n: Vector(t) for n, _, _, t in BONES}
PARENT = {n: p for n, p, _, _ in BONES}
HANDGUARD = Vector((0, -0.31, 0.045))  # the left hand's hold, from the grip (rifle frame)

# ---------------------------------------------------------------- palettes
# uniform base + three blotch colours, vest, helmet/cap, webbing
PALETTES = {
    "": dict(camo=[(0.40, 0.42, 0.28), (0.30, 0.32, 0.21), (0.52, 0.48, 0.35), (0.20, 0.19, 0.15)],
             vest=(0.24, 0.25, 0.18), helmet=(0.36, 0.38, 0.27), web=(0.20, 0.19, 0.15)),
    "desert": dict(camo=[(0.72, 0.62, 0.46), (0.60, 0.49, 0.34), (0.82, 0.74, 0.58), (0.48, 0.38, 0.27)],
                   vest=(0.36, 0.30, 0.21), helmet=(0.66, 0.56, 0.41), web=(0.30, 0.25, 0.18)),
    "harbour": dict(camo=[(0.42, 0.46, 0.50), (0.30, 0.34, 0.39), (0.58, 0.60, 0.62), (0.20, 0.22, 0.26)],
                    vest=(0.16, 0.18, 0.22), helmet=(0.34, 0.38, 0.42), web=(0.14, 0.15, 0.18)),
    "mountain": dict(camo=[(0.82, 0.84, 0.86), (0.62, 0.65, 0.68), (0.93, 0.94, 0.95), (0.42, 0.44, 0.48)],
                     vest=(0.28, 0.30, 0.33), helmet=(0.88, 0.89, 0.91), web=(0.24, 0.25, 0.27)),
}
SKIN = (0.80, 0.62, 0.50)
BOOTS = (0.18, 0.15, 0.12)
METAL = (0.16, 0.16, 0.17)
HARNESS = (0.28, 0.29, 0.22)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    random.seed(13)
    sc = bpy.context.scene
    sc.render.engine = "CYCLES"
    sc.cycles.device = "CPU"
    sc.cycles.samples = 16
    sc.cycles.use_denoising = False
    sc.render.threads_mode = "FIXED"
    sc.render.threads = 6
    sc.render.fps = FPS


# ---------------------------------------------------------------- mesh building
# Every piece is its own object while it is built; `rig` lists the bones that may move
# it (weights by distance to those bones) or the one bone it is fixed to.

PIECES = []


def _new(name, bm, mat, rig):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    ob.data.materials.append(MATS[mat])
    ob["rig"] = rig if isinstance(rig, str) else ",".join(rig)
    PIECES.append(ob)
    return ob


def _frame(d):
    d = d.normalized()
    u = Vector((1, 0, 0)) if abs(d.x) < 0.9 else Vector((0, 1, 0))
    u = (u - d * u.dot(d)).normalized()
    return u, d.cross(u)


def tube(name, rings, mat, rig, segs=10, cap=True):
    """A closed tube through rings [(centre, rx, ry)], each ring an ellipse across the path."""
    bm = bmesh.new()
    vs = []
    for i, (c, rx, ry) in enumerate(rings):
        c = Vector(c)
        a = Vector(rings[max(i - 1, 0)][0])
        b = Vector(rings[min(i + 1, len(rings) - 1)][0])
        u, v = _frame(b - a)
        ring = []
        for k in range(segs):
            t = 2 * math.pi * k / segs
            ring.append(bm.verts.new(c + u * rx * math.cos(t) + v * ry * math.sin(t)))
        vs.append(ring)
    for r0, r1 in zip(vs, vs[1:]):
        for k in range(segs):
            bm.faces.new((r0[k], r0[(k + 1) % segs], r1[(k + 1) % segs], r1[k]))
    if cap:
        bm.faces.new(list(reversed(vs[0])))
        bm.faces.new(vs[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _new(name, bm, mat, rig)


def torso_rings(spec, dy=0.0):
    """Horizontal torso sections [(z, half width, half depth)] as tube rings."""
    return [((0, dy, z), rx, ry) for z, rx, ry in spec]


def box(name, centre, size, mat, rig, rot=(0, 0, 0), bevel=0.0):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    m = Matrix.Translation(Vector(centre)) @ Euler([math.radians(a) for a in rot]).to_matrix().to_4x4() \
        @ Matrix.Diagonal(Vector(size)).to_4x4()
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=bevel, segments=1, affect="EDGES")
    return _new(name, bm, mat, rig)


def ellipsoid(name, centre, radii, mat, rig, segs=14, rings=9, zmin=None):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segs, v_segments=rings, radius=1.0)
    bmesh.ops.transform(bm, matrix=Matrix.Diagonal(Vector(radii)).to_4x4(), verts=bm.verts)
    if zmin is not None:
        cut = [v for v in bm.verts if v.co.z < zmin * radii[2]]
        bmesh.ops.delete(bm, geom=cut, context="VERTS")
        edges = [e for e in bm.edges if e.is_boundary]
        if edges:
            bmesh.ops.holes_fill(bm, edges=edges, sides=0)
    bmesh.ops.translate(bm, vec=Vector(centre), verts=bm.verts)
    return _new(name, bm, mat, rig)


def cyl(name, a, b, r, mat, rig, segs=8, r2=None):
    a, b = Vector(a), Vector(b)
    return tube(name, [(a, r, r), (b, r2 or r, r2 or r)], mat, rig, segs=segs)


def mirror(fn, *args, **kw):
    """Builds a left piece and its mirror on the right (names and bones _l -> _r)."""
    fn(*args, **kw)
    flip = lambda v: (-v[0], v[1], v[2]) if isinstance(v, (tuple, list, Vector)) and len(v) == 3 else v
    args2 = []
    for a in args:
        if isinstance(a, str):
            args2.append(a.replace("_l", "_r"))
        elif isinstance(a, list):
            args2.append([tuple([flip(x[0])] + list(x[1:])) if isinstance(x, tuple) else x for x in a])
        else:
            args2.append(flip(a))
    kw2 = {k: (v.replace("_l", "_r") if isinstance(v, str) else v) for k, v in kw.items()}
    if "rig" in kw2 and isinstance(kw["rig"], list):
        kw2["rig"] = [b.replace("_l", "_r") for b in kw["rig"]]
    fn(*args2, **kw2)


def limb_rings(pts):
    return [(Vector(p), r, r2) for p, r, r2 in pts]


def build_body(design, harness):
    """Every piece of the soldier of `design` ('ragdoll' or 'simple')."""
    PIECES.clear()
    lean = 0.0
    # Torso: hips to shoulders, weighted over pelvis, spine and chest (and the thighs low
    # down, the upper arms at the shoulders).
    tube("torso", torso_rings([
        (0.84, 0.12, 0.09), (0.90, 0.165, 0.115), (0.98, 0.175, 0.12), (1.06, 0.163, 0.112),
        (1.16, 0.165, 0.115), (1.27, 0.178, 0.122), (1.37, 0.19, 0.128), (1.45, 0.19, 0.12),
        (1.51, 0.15, 0.10), (1.55, 0.075, 0.065)]),
        "uniform", ["pelvis", "spine", "chest", "thigh_l", "thigh_r"], segs=18)
    cyl("neck", (0, 0.0, 1.50), (0, -0.005, 1.64), 0.052, "skin", ["chest", "neck", "head"], segs=10)
    # Legs: hip to ankle, trousers, then boots.
    mirror(tube, "leg_l", limb_rings([
        ((0.10, 0.0, 0.97), 0.09, 0.095), ((0.10, -0.005, 0.82), 0.088, 0.09),
        ((0.103, -0.01, 0.66), 0.075, 0.078), ((0.105, -0.015, 0.52), 0.064, 0.066),
        ((0.107, -0.01, 0.44), 0.062, 0.064), ((0.108, 0.0, 0.32), 0.063, 0.066),
        ((0.109, 0.005, 0.20), 0.055, 0.056)]),
        "uniform", rig=["pelvis", "thigh_l", "shin_l"], segs=16)
    mirror(tube, "boot_l", limb_rings([
        ((0.109, 0.006, 0.235), 0.06, 0.062), ((0.11, 0.008, 0.10), 0.058, 0.06)]),
        "boots", rig=["shin_l", "foot_l"], segs=10)
    mirror(box, "sole_l", (0.112, -0.045, 0.045), (0.10, 0.27, 0.09), "boots", "foot_l", bevel=0.025)
    # Arms: shoulder to wrist, sleeves (rolled up to the elbow on the simple soldier).
    sleeve_end = 0.80 if design == "simple" else 1.0
    arm = [((0.20, 0.01, 1.50), 0.062, 0.066), ((0.213, 0.015, 1.34), 0.058, 0.058),
           ((0.225, 0.02, 1.20), 0.048, 0.05), ((0.23, 0.0, 1.06), 0.046, 0.046),
           ((0.235, -0.02, 0.94), 0.036, 0.038)]
    n = int(round(sleeve_end * (len(arm) - 1))) + 1
    mirror(tube, "arm_l", limb_rings(arm[:n]), "uniform",
           rig=["chest", "upper_arm_l", "forearm_l"], segs=12)
    if n < len(arm):
        mirror(tube, "forearm_skin_l", limb_rings(
            [(arm[n - 2][0], 0.045, 0.045)] + [(p, r * 0.92, r2 * 0.92) for p, r, r2 in arm[n - 1:]]),
            "skin", rig=["upper_arm_l", "forearm_l"], segs=10)
        mirror(tube, "cuff_l", limb_rings([(arm[n - 1][0], 0.052, 0.052),
                                          ((0.228, 0.01, 1.16), 0.051, 0.051)]),
               "uniform", rig=["upper_arm_l", "forearm_l"], segs=10)
    mirror(ellipsoid, "shoulder_l", (0.19, 0.01, 1.47), (0.075, 0.075, 0.07), "uniform",
           rig=["chest", "upper_arm_l"], segs=10, rings=6)
    mirror(box, "hand_l", (0.235, -0.03, 0.885), (0.05, 0.085, 0.10), "skin", "hand_l", bevel=0.018)
    # Head: a face with nose, brow and ears under the helmet or cap.
    ellipsoid("head", (0, -0.012, 1.715), (0.088, 0.102, 0.118), "skin", "head", segs=18, rings=12)
    box("nose", (0, -0.112, 1.705), (0.026, 0.03, 0.045), "skin", "head", rot=(-12, 0, 0), bevel=0.008)
    ellipsoid("chin", (0, -0.045, 1.64), (0.062, 0.058, 0.055), "skin", "head", segs=12, rings=6)
    mirror(ellipsoid, "eye_l", (0.035, -0.097, 1.725), (0.016, 0.008, 0.009), "eyes", "head", segs=8, rings=4)
    mirror(box, "brow_l", (0.036, -0.1, 1.743), (0.036, 0.012, 0.012), "brows", "head", rot=(0, -8, 0),
           bevel=0.004)
    mirror(box, "ear_l", (0.088, 0.0, 1.71), (0.018, 0.035, 0.05), "skin", "head", bevel=0.006)
    if design == "ragdoll":
        ellipsoid("helmet", (0, 0.0, 1.745), (0.128, 0.14, 0.122), "helmet", "head", segs=20, rings=12,
                  zmin=-0.05)
        tube("helmet_rim", [((0, 0.0, 1.742), 0.135, 0.148), ((0, 0.0, 1.728), 0.137, 0.15)],
             "helmet", "head", segs=16)
        box("goggle_band", (0, 0.0, 1.775), (0.01, 0.01, 0.01), "web", "head")
        # Plate carrier: front and back plates with magazine pouches and a radio.
        tube("vest", torso_rings([(1.12, 0.182, 0.138), (1.22, 0.19, 0.14), (1.33, 0.2, 0.145),
                                  (1.43, 0.2, 0.138), (1.49, 0.165, 0.115)]),
             "vest", ["spine", "chest"], segs=14)
        for i, x in enumerate((-0.09, 0.0, 0.09)):
            box("pouch%d" % i, (x, -0.155, 1.20), (0.075, 0.05, 0.11), "vest", ["spine", "chest"],
                bevel=0.012)
        box("radio", (-0.11, 0.16, 1.30), (0.08, 0.06, 0.16), "web", ["chest"], bevel=0.012)
        mirror(box, "strap_l", (0.1, 0.0, 1.505), (0.06, 0.22, 0.03), "vest", ["chest"], bevel=0.008)
    else:
        # Patrol cap with a peak, and load-bearing webbing: belt, yoke, pouches.
        tube("cap", [((0, -0.005, 1.755), 0.098, 0.112), ((0, -0.005, 1.80), 0.098, 0.11),
                     ((0, -0.005, 1.83), 0.09, 0.10)], "helmet", "head", segs=14)
        box("peak", (0, -0.12, 1.768), (0.16, 0.07, 0.012), "helmet", "head", rot=(8, 0, 0), bevel=0.004)
        mirror(box, "yoke_l", (0.085, -0.118, 1.32), (0.045, 0.012, 0.36), "web", ["spine", "chest"],
               rot=(4, 0, -8))
        mirror(box, "yoke_back_l", (0.085, 0.128, 1.32), (0.045, 0.012, 0.36), "web",
               ["spine", "chest"], rot=(-4, 0, 8))
        mirror(box, "yoke_top_l", (0.09, 0.005, 1.515), (0.05, 0.25, 0.02), "web", ["chest"])
        for i, x in enumerate((-0.12, -0.04, 0.04, 0.12)):
            box("pouch%d" % i, (x, -0.13, 1.03), (0.065, 0.05, 0.085), "web", ["pelvis", "spine"],
                bevel=0.01)
        box("canteen", (0.15, 0.10, 0.98), (0.07, 0.06, 0.1), "web", ["pelvis"], bevel=0.02)
    tube("belt", torso_rings([(1.0, 0.182, 0.127), (1.06, 0.172, 0.12)]), "web", ["pelvis", "spine"],
         segs=14)
    # The rifle: receiver, stock, handguard, barrel, magazine, grip, sight.
    g = Vector(G0)
    R = lambda x, y, z: tuple(g + Vector((x, y, z)))
    box("receiver", R(0, -0.06, 0.065), (0.05, 0.30, 0.075), "metal", "rifle", bevel=0.008)
    box("stock", R(0, 0.17, 0.045), (0.042, 0.22, 0.085), "metal", "rifle", rot=(-6, 0, 0), bevel=0.01)
    box("butt", R(0, 0.28, 0.035), (0.046, 0.03, 0.12), "metal", "rifle", bevel=0.006)
    box("handguard", R(0, -0.33, 0.07), (0.055, 0.25, 0.06), "metal", "rifle", bevel=0.012)
    cyl("barrel", R(0, -0.45, 0.075), R(0, -0.64, 0.075), 0.012, "metal", "rifle", segs=8)
    box("magazine", R(0, -0.13, -0.03), (0.032, 0.07, 0.14), "metal", "rifle", rot=(-12, 0, 0), bevel=0.006)
    box("grip", R(0, 0.015, 0.0), (0.032, 0.045, 0.10), "metal", "rifle", rot=(15, 0, 0), bevel=0.006)
    box("sight", R(0, -0.06, 0.125), (0.03, 0.12, 0.04), "metal", "rifle", bevel=0.006)
    if harness:
        # Parachute harness: shoulder straps down the chest, a chest strap, leg loops, a
        # reserve on the belly and the emptied main pack on the back.
        mirror(box, "har_front_l", (0.08, -0.145, 1.26), (0.05, 0.016, 0.46), "harness",
               ["spine", "chest"], rot=(3, 0, -6))
        mirror(box, "har_back_l", (0.08, 0.145, 1.26), (0.05, 0.016, 0.46), "harness",
               ["spine", "chest"], rot=(-3, 0, 6))
        box("har_chest", (0, -0.152, 1.36), (0.26, 0.02, 0.045), "harness", ["chest"])
        mirror(tube, "har_leg_l", limb_rings([((0.10, -0.005, 0.84), 0.098, 0.1),
                                              ((0.10, -0.005, 0.80), 0.096, 0.098)]),
               "harness", rig=["pelvis", "thigh_l"], segs=10)
        box("reserve", (0, -0.19, 1.08), (0.26, 0.08, 0.14), "harness", ["pelvis", "spine"], bevel=0.02)
        box("pack", (0, 0.22, 1.28), (0.30, 0.12, 0.40), "harness", ["spine", "chest"], bevel=0.03)
    return list(PIECES)


# ---------------------------------------------------------------- materials

MATS = {}


def _n(nt, kind, **inputs):
    n = nt.nodes.new(kind)
    for k, v in inputs.items():
        n.inputs[k].default_value = v
    return n


def rgba(c):
    """A colour given as seen on screen (sRGB) in Blender's linear terms; the bake writes
    sRGB back, so the texture shows the colour as written here."""
    lin = lambda x: x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4
    return (lin(c[0]), lin(c[1]), lin(c[2]), 1.0)


def make_material(name, color, var=0.12, noise_scale=30.0, camo=None, ao=0.55):
    """Emission material (for baking): colour with fine noise, optional camouflage
    blotches, times ambient occlusion. Patterns are in object space at rest."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    for x in list(nt.nodes):
        nt.nodes.remove(x)
    L = nt.links.new
    geo = _n(nt, "ShaderNodeNewGeometry")
    noise = _n(nt, "ShaderNodeTexNoise", Scale=noise_scale, Detail=4.0, Roughness=0.5)
    L(geo.outputs["Position"], noise.inputs["Vector"])
    mr = _n(nt, "ShaderNodeMapRange")
    mr.inputs["From Min"].default_value = 0.3
    mr.inputs["From Max"].default_value = 0.7
    mr.inputs["To Min"].default_value = 1 - var
    mr.inputs["To Max"].default_value = 1 + var * 0.5
    L(noise.outputs["Fac"], mr.inputs["Value"])
    if camo:
        # Printed camouflage: the base colour with three layers of blotches (light, mid,
        # dark), each where its own low-frequency noise passes a threshold, stretched
        # vertically; the darker layers print over the lighter ones.
        mp = _n(nt, "ShaderNodeMapping")
        mp.inputs["Scale"].default_value = (1.0, 1.0, 0.55)
        L(geo.outputs["Position"], mp.inputs["Vector"])
        rgb = _n(nt, "ShaderNodeRGB")
        rgb.outputs[0].default_value = rgba(camo[0])
        base = rgb.outputs[0]
        for colour, scale, offset, above, cut in ((camo[2], 9.0, 3.1, False, 0.44),
                                                  (camo[1], 8.0, 7.7, True, 0.55),
                                                  (camo[3], 11.0, 12.3, True, 0.60)):
            off = _n(nt, "ShaderNodeVectorMath")
            off.operation = "ADD"
            off.inputs[1].default_value = (offset, offset * 0.7, offset * 1.3)
            L(mp.outputs["Vector"], off.inputs[0])
            cn = _n(nt, "ShaderNodeTexNoise", Scale=scale, Detail=2.0, Roughness=0.5)
            L(off.outputs["Vector"], cn.inputs["Vector"])
            th = _n(nt, "ShaderNodeMath")
            th.operation = "GREATER_THAN" if above else "LESS_THAN"
            th.inputs[1].default_value = cut
            L(cn.outputs["Fac"], th.inputs[0])
            mx = _n(nt, "ShaderNodeMixRGB")
            mx.inputs["Color2"].default_value = rgba(colour)
            L(th.outputs[0], mx.inputs["Fac"])
            L(base, mx.inputs["Color1"])
            base = mx.outputs["Color"]
    else:
        rgb = _n(nt, "ShaderNodeRGB")
        rgb.outputs[0].default_value = rgba(color)
        base = rgb.outputs[0]
    mul = _n(nt, "ShaderNodeMixRGB", Fac=1.0)
    mul.blend_type = "MULTIPLY"
    L(base, mul.inputs["Color1"])
    L(mr.outputs["Result"], mul.inputs["Color2"])
    col = mul.outputs["Color"]
    aon = _n(nt, "ShaderNodeAmbientOcclusion", Distance=0.25)
    aon.samples = 16
    aor = _n(nt, "ShaderNodeMapRange")
    aor.inputs["To Min"].default_value = 1 - ao
    L(aon.outputs["AO"], aor.inputs["Value"])
    am = _n(nt, "ShaderNodeMixRGB", Fac=1.0)
    am.blend_type = "MULTIPLY"
    L(col, am.inputs["Color1"])
    L(aor.outputs["Result"], am.inputs["Color2"])
    em = _n(nt, "ShaderNodeEmission")
    L(am.outputs["Color"], em.inputs["Color"])
    out = _n(nt, "ShaderNodeOutputMaterial")
    L(em.outputs["Emission"], out.inputs["Surface"])
    return m


def set_palette(pal):
    """Points the part materials at one camouflage palette (rebuilt, same names)."""
    spec = {
        "uniform": dict(color=pal["camo"][0], camo=pal["camo"], var=0.08),
        "vest": dict(color=pal["vest"], var=0.15),
        "helmet": dict(color=pal["helmet"], var=0.10),
        "web": dict(color=pal["web"], var=0.15),
        "skin": dict(color=SKIN, var=0.06, ao=0.4),
        "boots": dict(color=BOOTS, var=0.15),
        "metal": dict(color=METAL, var=0.2, ao=0.3),
        "harness": dict(color=HARNESS, var=0.12),
        "eyes": dict(color=(0.12, 0.09, 0.08), var=0.0, ao=0.0),
        "brows": dict(color=(0.25, 0.17, 0.11), var=0.05, ao=0.0),
    }
    for k, s in spec.items():
        if k in MATS:
            _rebuild(MATS[k], s)  # in place, so the mesh slots keep pointing at it
        else:
            MATS[k] = make_material(k, **s)


def _rebuild(m, s):
    tmp = make_material("_scratch", **s)
    m.node_tree.nodes.clear()
    nodes = {}
    for n in tmp.node_tree.nodes:
        c = m.node_tree.nodes.new(n.bl_idname)
        nodes[n.name] = c
        if hasattr(n, "operation"):
            c.operation = n.operation
        for i, inp in enumerate(n.inputs):
            if hasattr(inp, "default_value"):
                try:
                    c.inputs[i].default_value = inp.default_value
                except TypeError:
                    pass
        if n.bl_idname == "ShaderNodeValToRGB":
            c.color_ramp.interpolation = n.color_ramp.interpolation
            src = n.color_ramp.elements
            dst = c.color_ramp.elements
            while len(dst) < len(src):
                dst.new(0.5)
            for a, b in zip(src, dst):
                b.position = a.position
                b.color = a.color
        if n.bl_idname == "ShaderNodeRGB":
            c.outputs[0].default_value = n.outputs[0].default_value
        if n.bl_idname == "ShaderNodeMixRGB":
            c.blend_type = n.blend_type
        if n.bl_idname == "ShaderNodeAmbientOcclusion":
            c.samples = n.samples
    for l in tmp.node_tree.links:
        fo = nodes[l.from_node.name]
        to = nodes[l.to_node.name]
        fi = list(l.from_node.outputs).index(l.from_socket)
        ti = list(l.to_node.inputs).index(l.to_socket)
        m.node_tree.links.new(fo.outputs[fi], to.inputs[ti])
    bpy.data.materials.remove(tmp)


# ---------------------------------------------------------------- weights

def _seg_dist(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
    return (a + ab * t - p).length


def weigh(ob):
    """Vertex groups: a fixed bone, or up to four by inverse distance to the listed bones."""
    bones = ob["rig"].split(",")
    for b in bones:
        ob.vertex_groups.new(name=b)
    if len(bones) == 1:
        ob.vertex_groups[bones[0]].add([v.index for v in ob.data.vertices], 1.0, "REPLACE")
        return
    for v in ob.data.vertices:
        p = v.co
        w = [(1.0 / (_seg_dist(p, HEAD[b], TAIL[b]) + 0.015) ** 5, b) for b in bones]
        w.sort(reverse=True)
        w = w[:3]
        s = sum(x for x, _ in w)
        for x, b in w:
            if x / s > 0.02:
                ob.vertex_groups[b].add([v.index], x / s, "REPLACE")


def join(name, parts):
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    ob = bpy.context.view_layer.objects.active
    ob.name = name
    ob.data.name = name
    return ob


def smooth(ob):
    ob.data.use_auto_smooth = True
    ob.data.auto_smooth_angle = math.radians(50)
    for p in ob.data.polygons:
        p.use_smooth = True


def tris(ob):
    ob.data.calc_loop_triangles()
    return len(ob.data.loop_triangles)


# ---------------------------------------------------------------- bake

def unwrap(ob):
    bpy.ops.object.select_all(action="DESELECT")
    ob.select_set(True)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.smart_project(angle_limit=math.radians(55), island_margin=0.006, area_weight=0.0,
                             correct_aspect=True, scale_to_bounds=False)
    bpy.ops.uv.select_all(action="SELECT")
    bpy.ops.uv.average_islands_scale()
    # The face and hands get more of the atlas: they are what the eye looks for.
    bpy.ops.uv.pack_islands(rotate=True, margin=0.006)
    bpy.ops.object.mode_set(mode="OBJECT")


def bake(ob, name):
    img = bpy.data.images.new(name, TEX, TEX, alpha=False)
    for m in ob.data.materials:
        n = m.node_tree.nodes.new("ShaderNodeTexImage")
        n.image = img
        m.node_tree.nodes.active = n
    bpy.ops.object.select_all(action="DESELECT")
    ob.select_set(True)
    bpy.context.view_layer.objects.active = ob
    bpy.context.scene.render.bake.margin = 4
    bpy.ops.object.bake(type="EMIT", margin=4)
    os.makedirs(TEXTURES, exist_ok=True)
    path = os.path.join(TEXTURES, name + ".png")
    img.filepath_raw = path
    img.file_format = "PNG"
    img.save()
    print("TEXTURE", path)
    return img


def final_material(img):
    m = bpy.data.materials.new("soldier")
    m.use_nodes = True
    # The body is closed: its back faces never show, and drawing them would cost
    # as much as the front ones on a software rasterizer.
    m.use_backface_culling = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.85
    bsdf.inputs["Specular"].default_value = 0.2
    t = m.node_tree.nodes.new("ShaderNodeTexImage")
    t.image = img
    m.node_tree.links.new(t.outputs["Color"], bsdf.inputs["Base Color"])
    return m


# ---------------------------------------------------------------- armature

def build_armature():
    arm = bpy.data.armatures.new("skeleton")
    ob = bpy.data.objects.new("skeleton", arm)
    bpy.context.scene.collection.objects.link(ob)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode="EDIT")
    for name, parent, h, t in BONES:
        b = arm.edit_bones.new(name)
        b.head, b.tail = h, t
        b.roll = 0
        if parent:
            b.parent = arm.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in ob.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return ob


def skin(mesh, arm):
    mesh.parent = arm
    mod = mesh.modifiers.new("skin", "ARMATURE")
    mod.object = arm


# ---------------------------------------------------------------- pose solver

class Rig:
    def __init__(self, arm):
        self.arm = arm
        self.rest = {b.name: b.matrix_local.copy() for b in arm.data.bones}
        self.order = [n for n, _, _, _ in BONES]
        self.len = {n: (TAIL[n] - HEAD[n]).length for n in self.order}

    def solve(self, P):
        """Pose matrices (armature space) and bone bases for pose parameters P."""
        rest = self.rest
        M, B = {}, {}

        def delta(e):
            return Euler([math.radians(a) for a in e], "XYZ").to_matrix().to_4x4()

        def fk(n, basis):
            p = PARENT[n]
            parent = M[p] @ rest[p].inverted() if p else Matrix.Identity(4)
            M[n] = parent @ rest[n] @ basis
            B[n] = basis

        def local_delta(n, e):
            r = rest[n].to_3x3().to_4x4()
            return r.inverted() @ delta(e) @ r

        def aim(n, world_rot):
            """Basis giving bone n the armature-space rotation world_rot."""
            p = PARENT[n]
            parent = M[p] @ rest[p].inverted() if p else Matrix.Identity(4)
            base = (parent @ rest[n]).to_3x3()
            return (base.inverted() @ world_rot.to_3x3()).to_4x4()

        def point(n, target):
            """Minimal turn of bone n so its tail points at target (from its posed head)."""
            p = PARENT[n]
            parent = M[p] @ rest[p].inverted()
            base = parent @ rest[n]
            y = base.to_3x3().col[1]
            d = (target - base.translation).normalized()
            q = y.rotation_difference(d)
            return aim(n, q.to_matrix() @ base.to_3x3())

        M["root"] = rest["root"]
        B["root"] = Matrix.Identity(4)
        off = Vector(P.get("off", (0, 0, 0)))
        r = rest["pelvis"].to_3x3()
        pel = local_delta("pelvis", P.get("pelvis", (0, 0, 0)))
        pel.translation = r.inverted() @ off
        fk("pelvis", pel)
        for n in ("spine", "chest", "neck", "head"):
            fk(n, local_delta(n, P.get(n, (0, 0, 0))))
        # The rifle: grip position and turn given in the chest's frame at rest.
        dchest = M["chest"] @ rest["chest"].inverted()
        rp = P["rifle"]
        rifle_w = dchest @ Matrix.Translation(Vector(rp[:3])) @ delta(rp[3:6]) \
            @ rest["rifle"].to_3x3().to_4x4()
        hand_r_w = rifle_w @ rest["rifle"].inverted() @ rest["hand_r"]
        guard_pos = rifle_w @ (rest["rifle"].to_3x3().inverted() @ HANDGUARD)
        if P.get("lh") is not None:
            lh = P["lh"]  # (x, y, z, ex, ey, ez) in the chest's frame at rest
            hand_l_w = dchest @ Matrix.Translation(Vector(lh[:3])) @ delta(lh[3:6]) \
                @ rest["hand_l"].to_3x3().to_4x4()
        else:
            hand_l_w = Matrix.Translation(guard_pos) @ (rifle_w.to_3x3() @ rest["rifle"].to_3x3().inverted()
                                                        @ Euler((0, math.radians(-70), 0)).to_matrix()
                                                        @ rest["hand_l"].to_3x3()).to_4x4()
        for s, hand_w in (("r", hand_r_w), ("l", hand_l_w)):
            side = 1 if s == "l" else -1
            ua, fa, hd = "upper_arm_" + s, "forearm_" + s, "hand_" + s
            S = (M["chest"] @ rest["chest"].inverted() @ rest[ua]).translation
            H = hand_w.translation
            pole = dchest.to_3x3() @ Vector((side * 0.6, 0.25, -0.5))
            E = two_bone(S, H, self.len[ua], self.len[fa], pole)
            fk(ua, point(ua, E))
            fk(fa, point(fa, H))
            fk(hd, aim(hd, hand_w))
        fk("rifle", Matrix.Identity(4))
        fk("muzzle", Matrix.Identity(4))
        for s in ("l", "r"):
            th, sh, ft = "thigh_" + s, "shin_" + s, "foot_" + s
            f = P.get("foot_" + s)
            if f is None:
                fkl = P.get("leg_" + s, (0, 0, 0))
                fk(th, local_delta(th, (fkl[0], 0, 0)))
                fk(sh, local_delta(sh, (fkl[1], 0, 0)))
                fk(ft, local_delta(ft, (fkl[2], 0, 0)))
                continue
            # Footprint: ankle position, foot pitch (toe down +) and yaw, knee forward.
            S = (M["pelvis"] @ rest["pelvis"].inverted() @ rest[th]).translation
            A = Vector(f[:3])
            yaw = f[4] if len(f) > 4 else 0
            kdir = P.get("knee_" + s, (0, -1, 0.1))
            pole = Euler((0, 0, math.radians(yaw))).to_matrix() @ Vector(kdir)
            E = two_bone(S, A, self.len[th], self.len[sh], pole)
            fk(th, point(th, E))
            fk(sh, point(sh, A))
            rot = Euler((math.radians(f[3]), 0, math.radians(yaw))).to_matrix() @ rest[ft].to_3x3()
            fk(ft, aim(ft, rot.to_4x4()))
        return M, B


def two_bone(S, H, a, b, pole):
    d = H - S
    dist = max(min(d.length, (a + b) * 0.999), abs(a - b) + 1e-3)
    dn = d.normalized()
    pv = pole - dn * pole.dot(dn)
    if pv.length < 1e-6:
        pv = Vector((0, -1, 0))
    pv.normalize()
    ca = (a * a + dist * dist - b * b) / (2 * a * dist)
    ca = max(-1.0, min(1.0, ca))
    return S + dn * a * ca + pv * a * math.sqrt(1 - ca * ca)


# ---------------------------------------------------------------- poses and clips
# Rifle holds: grip (x, y, z) and turn (deg) in the chest's rest frame.
LOW = (-0.15, -0.20, 1.08, 30, 0, 28)       # low ready, muzzle down and across
AIM = (-0.085, -0.17, 1.41, 0, 0, 0)        # butt in the shoulder, level
PORT = (-0.12, -0.21, 1.20, -35, 0, 40)     # across the chest for running
HANG = (-0.20, -0.10, 0.98, 60, 0, 15)      # hanging at the hip


def stand(**kw):
    P = dict(off=(0, 0, 0), rifle=LOW, foot_l=(0.12, 0.02, 0.09, 0, 8), foot_r=(-0.13, -0.04, 0.09, 0, -12))
    P.update(kw)
    return P


def aim_pose(**kw):
    # Bladed stance: left foot forward, body turned a little, head down to the sight.
    P = dict(off=(0, 0.01, -0.03), pelvis=(0, 0, 8), spine=(4, 0, -4), chest=(4, 0, -4),
             neck=(6, 0, 0), head=(8, -8, 0), rifle=AIM,
             foot_l=(0.13, -0.14, 0.09, 0, 10), foot_r=(-0.16, 0.12, 0.09, 0, -25))
    P.update(kw)
    return P


def kneel(**kw):
    # Right knee down, left foot forward.
    P = dict(off=(0, 0.12, -0.44), pelvis=(0, 0, 10), spine=(10, 0, -4), chest=(6, 0, -4),
             neck=(4, 0, 0), head=(6, -6, 0), rifle=AIM,
             foot_l=(0.14, -0.30, 0.09, 0, 5), knee_l=(0.2, -1, 0.6),
             foot_r=(-0.12, 0.42, 0.10, 60, -8), knee_r=(0, -1, -0.8))
    P.update(kw)
    return P


def mix(a, b, w):
    out = {}
    for k in set(a) | set(b):
        va, vb = a.get(k), b.get(k)
        if not k.startswith(("foot_", "lh")):
            # an angle or offset left out is zero
            va = va if va is not None else (0,) * len(vb)
            vb = vb if vb is not None else (0,) * len(va)
        if va is None or vb is None:
            out[k] = vb if w >= 0.5 else va
        else:
            out[k] = tuple(x + (y - x) * w for x, y in zip(va, vb))
    return out


def keys(ts):
    """A clip from key poses [(time, pose)], eased between keys."""
    def f(t):
        if t <= ts[0][0]:
            return ts[0][1]
        for (t0, p0), (t1, p1) in zip(ts, ts[1:]):
            if t <= t1:
                w = (t - t0) / (t1 - t0) if t1 > t0 else 1
                w = w * w * (3 - 2 * w)
                return mix(p0, p1, w)
        return ts[-1][1]
    return f


def add(P, **kw):
    """P with the given angle/offset triples added on top."""
    Q = dict(P)
    for k, v in kw.items():
        base = Q.get(k, (0,) * len(v))
        Q[k] = tuple(a + b for a, b in zip(base, v))
    return Q


def gait(length, cycles, speed, duty, lift, bob, lean, rifle, arm_swing=0.0, hunch=0.0):
    """A walk or run cycle in place: each foot stays planted for `duty` of its cycle,
    sliding back at `speed` (the ground passing under the soldier), then swings forward."""
    period = length / cycles
    stride = speed * period * duty  # distance a foot travels back while planted

    def foot(ph, side):
        ph %= 1.0
        x = 0.11 * side
        if ph < duty:  # planted: moves from +stride/2 ahead to -stride/2 behind
            u = ph / duty
            y = -stride / 2 + stride * u
            return (x, y - 0.02, 0.09, 0, 0)
        u = (ph - duty) / (1 - duty)
        s = u * u * (3 - 2 * u)
        y = stride / 2 - stride * s
        z = 0.09 + lift * math.sin(math.pi * u)
        pitch = -25 * math.sin(math.pi * u) + 20 * (1 - u) ** 3
        return (x, y - 0.02, z, pitch, 0)

    def f(t):
        ph = (t / period) % 1.0
        w = 2 * math.pi * ph
        P = dict(rifle=rifle)
        P["off"] = (0, 0.0, -0.035 - bob * (0.5 + 0.5 * math.cos(2 * w)))
        P["pelvis"] = (0, 0, 7 * math.sin(w))
        P["spine"] = (lean + hunch, 0, -4 * math.sin(w))
        P["chest"] = (2, 0, -3 * math.sin(w))
        P["neck"] = (-lean * 0.5, 0, 0)
        P["head"] = (-lean * 0.3, 0, 0)
        P["foot_l"] = foot(ph, 1)
        P["foot_r"] = foot(ph + 0.5, -1)
        if arm_swing:
            P["rifle"] = tuple(a + b for a, b in zip(rifle, (0, 0.02 * math.sin(w), 0.015 * math.cos(2 * w),
                                                           arm_swing * math.sin(w), 0, 0)))
        return P
    return f


def recoil(base, t, shots, kick=1.0):
    """base pose with the rifle and shoulders kicked back at each shot time."""
    P = dict(base)
    k = 0.0
    for s in shots:
        d = t - s
        if 0 <= d < 0.25:
            k = max(k, math.exp(-d * 18) * (1 - math.exp(-d * 120)))
    r = P["rifle"]
    P["rifle"] = (r[0], r[1] + 0.05 * k * kick, r[2] + 0.015 * k * kick, r[3] - 9 * k * kick, r[4], r[5])
    P = add(P, chest=(-3 * k * kick, 0, 0), head=(-2 * k * kick, 0, 0))
    return P


def shots_clip(base, length, shots, kick=1.0):
    return lambda t: recoil(base(t) if callable(base) else base, t, shots, kick)


def breathe(P, t, period=2.0, amt=1.0):
    s = math.sin(2 * math.pi * t / period)
    return add(P, chest=(0.8 * s * amt, 0, 0), off=(0, 0, 0.004 * s * amt))


def idle_clip(length, base, look=()):
    """Breathing on `base`, with head/torso turns [(t0, t1, yaw)] eased in and out."""
    def f(t):
        P = breathe(base, t, period=length / max(1, round(length / 2)))
        for t0, t1, yaw in look:
            if t0 <= t <= t1:
                u = (t - t0) / (t1 - t0)
                w = math.sin(math.pi * u) ** 2 if u < 1 else 0
                P = add(P, head=(0, 0, yaw * w), neck=(0, 0, yaw * 0.3 * w), chest=(0, 0, yaw * 0.25 * w))
        return P
    return f


def hit_clip(length, side=1, big=1.0):
    """A flinch from a hit in the body: doubled over and turned, then back."""
    base = stand()
    hurt = stand(off=(0, 0.05, -0.08), spine=(18 * big, 6 * side, 14 * side), chest=(10 * big, 0, 6 * side),
                 head=(14 * big, 0, -10 * side), rifle=HANG,
                 foot_l=(0.13, 0.05, 0.09, 0, 8), foot_r=(-0.13, 0.08, 0.09, 0, -12))
    return keys([(0, base), (length * 0.2, hurt), (length * 0.55, hurt), (length, base)])


def reaction_clip(length):
    """Startled: flinches, looks round and brings the rifle up."""
    base = stand()
    duck = stand(off=(0, 0.02, -0.10), spine=(12, 0, 0), head=(-6, 0, 25), neck=(0, 0, 10), rifle=PORT)
    look = stand(off=(0, 0, -0.06), spine=(6, 0, 0), head=(0, 0, -30), chest=(0, 0, -10), rifle=PORT)
    ready = aim_pose()
    return keys([(0, base), (length * 0.15, duck), (length * 0.5, look), (length * 0.85, ready), (length, ready)])


def death_clip(length, backwards=True, blast=False):
    """Falls down (the animation-player soldier has no ragdoll)."""
    st = stand()
    if blast:
        # Thrown back off his feet by a blast.
        up = stand(off=(0, 0.25, 0.15), pelvis=(-30, 0, 0), spine=(-20, 0, 0), head=(-20, 0, 0), rifle=HANG,
                   foot_l=None, foot_r=None, leg_l=(-30, 40, 0), leg_r=(-45, 60, 0))
        down = dict(off=(0, 1.0, -0.78), pelvis=(-88, 0, 0), spine=(-4, 0, 6), chest=(0, 0, 0),
                    head=(-10, 0, 20), rifle=HANG, foot_l=None, foot_r=None, leg_l=(-8, 10, 30),
                    leg_r=(-25, 40, 30))
        return keys([(0, st), (length * 0.25, up), (length * 0.7, down), (length, down)])
    knees = stand(off=(0, 0.05, -0.42), pelvis=(20, 0, 0), spine=(15, 0, 8), head=(20, 0, 0), rifle=HANG,
                  foot_l=(0.12, 0.05, 0.09, 0, 8), foot_r=(-0.13, 0.02, 0.09, 0, -12),
                  knee_l=(0, -1, -0.2), knee_r=(0, -1, -0.2))
    down = dict(off=(0, -0.55, -0.82), pelvis=(88, 0, 10), spine=(4, 0, 6), chest=(2, 0, 0),
                head=(-5, 0, 30), rifle=HANG, foot_l=None, foot_r=None, leg_l=(-6, 6, 20),
                leg_r=(4, 12, 30))
    return keys([(0, st), (length * 0.3, knees), (length * 0.75, down), (length, down)])


def seated(**kw):
    P = dict(off=(0, 0.30, -0.47), pelvis=(0, 0, 0), spine=(8, 0, 0), chest=(4, 0, 0), head=(6, -6, 0),
             rifle=AIM, foot_l=(0.16, -0.22, 0.09, 0, 5), foot_r=(-0.16, -0.18, 0.09, 0, -5),
             knee_l=(0, -1, 0.3), knee_r=(0, -1, 0.3))
    P.update(kw)
    return P


def descent_clip(length):
    """Hanging under the canopy: left hand on the riser, rifle held across, legs swaying."""
    def f(t):
        s = math.sin(2 * math.pi * t / length)
        return dict(off=(0, 0, 0.0), spine=(2, 0, 0), head=(10, 0, 8 * s), rifle=PORT,
                    lh=(0.20, -0.02, 1.95, 0, 0, 0), foot_l=None, foot_r=None,
                    leg_l=(-12 + 5 * s, 18 + 4 * s, 25), leg_r=(-4 - 5 * s, 10 - 4 * s, 25))
    return f


def clips_ragdoll():
    walk = gait(1.0, 2, 3.5, 0.52, 0.07, 0.025, 4, LOW, arm_swing=3)
    run = gait(0.7, 1, 4.0, 0.3, 0.13, 0.04, 12, PORT, arm_swing=5)
    scared = gait(0.7, 1, 4.0, 0.3, 0.13, 0.05, 20, PORT, arm_swing=6, hunch=10)
    aimed = aim_pose()
    low = stand()
    knelt = kneel()
    tower = aim_pose(off=(0, -0.04, -0.05), pelvis=(0, 0, 8), spine=(12, 0, -4), chest=(10, 0, -4),
                     neck=(8, 0, 0), head=(14, -8, 0), rifle=(-0.085, -0.20, 1.38, 16, 0, 0),
                     foot_l=(0.14, -0.12, 0.09, 0, 10), foot_r=(-0.17, 0.16, 0.09, 0, -25))
    fire = lambda length, shots: shots_clip(lambda t: breathe(aimed, t, 2.0, 0.5), length, shots)
    return {
        # name: (length, loop, pose function, recoil times)
        "stand_state": (2.0, True, idle_clip(2.0, low), []),
        "tut_state": (2.0, True, idle_clip(2.0, low), []),
        "idle_state": (3.0, False, idle_clip(3.0, low, [(0.4, 2.6, 35)]), []),
        "alert_state": (1.0, True, idle_clip(1.0, aim_pose(rifle=PORT, head=(0, 0, 0))), []),
        "idle_look": (3.0, False, idle_clip(3.0, low, [(0.2, 1.4, 50), (1.6, 2.8, -50)]), []),
        "look_here_there": (3.5, False, idle_clip(3.5, stand(rifle=PORT), [(0.2, 1.6, -60), (1.8, 3.3, 55)]), []),
        "walk_state": (1.0, True, walk, []),
        "run_state": (0.7, True, run, []),
        "simple_run": (0.7, True, run, []),
        "pillar_run": (0.7, True, run, []),
        # The wave soldier escapes at 3 units a second (half his speed of 6).
        "escape_state": (0.8, True, gait(0.8, 1, 3.0, 0.34, 0.12, 0.04, 14, PORT, arm_swing=6), []),
        "scared_run": (0.7, True, scared, []),
        "idle_pillar": (1.5, True, idle_clip(1.5, kneel(rifle=PORT, head=(0, 0, 20))), []),
        "take_position": (0.4, False, keys([(0, low), (0.4, aimed)]), []),
        "aim_state": (0.3, False, keys([(0, low), (0.3, aimed)]), []),
        "crouch_state": (1.5, False, shots_clip(lambda t: breathe(knelt, t, 1.5, 0.5), 1.5, [0.75]), [0.75]),
        "firing_stand": (1.5, False, fire(1.5, [0.75]), [0.75]),
        "shooting_state": (0.8, False, fire(0.8, [0.04, 0.18, 0.32]), [0.04, 0.18, 0.32]),
        # From a tower or a roof: leaning over the parapet, firing the burst down at the
        # ground below (the tower soldiers play it for shooting_state).
        "tower_fire": (0.8, False, shots_clip(lambda t: breathe(tower, t, 2.0, 0.5), 0.8,
                                              [0.04, 0.18, 0.32], kick=1.2), [0.04, 0.18, 0.32]),
        "hit_state": (0.6, False, hit_clip(0.6, 1), []),
        "hit_state_2": (0.6, False, hit_clip(0.6, -1, 1.3), []),
        "first_reaction_state": (1.2, False, reaction_clip(1.2), []),
    }


def clips_wave():
    """The wave soldier's controller gives some states other lengths, and he runs between
    his firing stands at 5 units a second for the whole 2 s of run_state."""
    c = clips_ragdoll()
    low = stand()
    aimed = aim_pose()
    c.update({
        "stand_state": (1.0, True, idle_clip(1.0, low), []),
        "idle_state": (1.5, False, idle_clip(1.5, low, [(0.2, 1.3, 30)]), []),
        "run_state": (2.0, False, gait(2.0, 3, 5.0, 0.25, 0.14, 0.045, 14, PORT, arm_swing=5), []),
        "hit_state": (0.5, False, hit_clip(0.5, 1), []),
        "hit_state_2": (0.5, False, hit_clip(0.5, -1, 1.3), []),
        "first_reaction_state": (1.0, False, reaction_clip(1.0), []),
        "firing_stand": (1.2, False, shots_clip(lambda t: breathe(aimed, t, 2.0, 0.5), 1.2, [0.6]), [0.6]),
    })
    return c


def clips_simple(para=False):
    aimed = aim_pose()
    c = {
        "idle": (2.0, True, idle_clip(2.0, stand()), []),
        "walk": (1.0, True, gait(1.0, 2, 3.5, 0.52, 0.07, 0.025, 4, LOW, arm_swing=3), []),
        "run": (0.7, True, gait(0.7, 1, 4.0, 0.3, 0.13, 0.04, 12, PORT, arm_swing=5), []),
        "aim": (0.5, False, keys([(0, stand()), (0.5, aimed)]), []),
        "hit": (0.6, False, hit_clip(0.6, 1), []),
        "death": (1.2, False, death_clip(1.2), []),
        "blast_death": (1.5, False, death_clip(1.5, blast=True), []),
        # The controller fires as the clip (re)starts, so the kick is at its start.
        "fire": (0.6, False, shots_clip(lambda t: breathe(aimed, t, 2.0, 0.5), 0.6, [0.03]), [0.03]),
        # Door gunners: seated in the doorway.
        "seated": (2.0, True, idle_clip(2.0, seated()), []),
        "seated_fire": (0.6, False, shots_clip(seated(), 0.6, [0.03]), [0.03]),
        "seated_death": (1.0, False, keys([(0, seated()), (0.6, seated(spine=(40, 0, 15), chest=(20, 0, 0),
                                                                       head=(40, 0, 20), rifle=HANG))]), []),
    }
    if para:
        c["parachute"] = (2.4, True, descent_clip(2.4), [])
    return c


def key_clips(rig, clips):
    arm = rig.arm
    arm.animation_data_create()
    events = {}
    for name, (length, loop, fn, shots) in clips.items():
        act = bpy.data.actions.new(name)
        act.use_fake_user = True
        arm.animation_data.action = act
        frames = int(round(length * FPS))
        prev = {}
        for i in range(frames + 1):
            t = i / FPS
            if loop and i == frames:
                t = 0.0  # a cycle ends where it starts
            M, B = rig.solve(fn(t))
            for n, basis in B.items():
                pb = arm.pose.bones[n]
                q = basis.to_quaternion()
                if n in prev and prev[n].dot(q) < 0:
                    q.negate()
                prev[n] = q
                pb.rotation_quaternion = q
                pb.keyframe_insert("rotation_quaternion", frame=i, group=n)
                if n == "pelvis":
                    pb.location = basis.translation
                    pb.keyframe_insert("location", frame=i, group=n)
        arm.animation_data.action = None
        tr = arm.animation_data.nla_tracks.new()
        tr.name = name
        tr.strips.new(name, 0, act)
        if shots:
            events[name] = shots
    return events


# ---------------------------------------------------------------- export

def export(name, texture, objects):
    """data/models/NAME.glb: the objects given, with the texture kept outside as
    textures/TEXTURE.png."""
    os.makedirs(MODELS, exist_ok=True)
    for o in bpy.context.scene.objects:
        o.select_set(o in objects)
    tmp = tempfile.mkdtemp()
    path = os.path.join(tmp, name + ".gltf")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLTF_SEPARATE", use_selection=True,
                              export_yup=True, export_apply=False, export_animations=True,
                              export_nla_strips=True, export_force_sampling=True,
                              export_def_bones=False, export_skins=True, export_all_influences=False,
                              export_morph=False, export_colors=False, export_extras=False,
                              export_cameras=False, export_lights=False,
                              export_optimize_animation_size=True, export_frame_range=False)
    j = json.load(open(path))
    binpath = os.path.join(tmp, j["buffers"][0]["uri"])
    data = bytearray(open(binpath, "rb").read())
    while len(data) % 4:
        data.append(0)
    j["buffers"] = [{"byteLength": len(data)}]
    for im in j.get("images", []):
        im["uri"] = "textures/%s.png" % texture
        im["name"] = texture
        im.pop("mimeType", None)
    js = json.dumps(j, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    out = os.path.join(MODELS, name + ".glb")
    with open(out, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(data)))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(data), 0x004E4942) + bytes(data))
    shutil.rmtree(tmp)
    print("MODEL", out, "clips", len(j.get("animations", [])), "bytes", os.path.getsize(out))


def lod(ob, target, suffix="_lod1"):
    """A decimated copy of `ob` of about `target` triangles, named ob + suffix (the
    loader's distant form `_lod1`, tiny form `_lod2`), mirrored left to right."""
    low = ob.copy()
    low.data = ob.data.copy()
    low.name = ob.name + suffix
    low.data.name = low.name
    bpy.context.scene.collection.objects.link(low)
    for m in list(low.modifiers):
        low.modifiers.remove(m)
    d = low.modifiers.new("decimate", "DECIMATE")
    d.ratio = target / tris(ob)
    d.use_collapse_triangulate = True
    d.use_symmetry = True
    d.symmetry_axis = "X"
    bpy.context.view_layer.objects.active = low
    bpy.ops.object.select_all(action="DESELECT")
    low.select_set(True)
    bpy.ops.object.modifier_apply(modifier="decimate")
    return low


def build_design(design):
    """Both models of one design (plain and paratrooper) and its four textures."""
    reset()
    MATS.clear()
    set_palette(PALETTES[""])
    pieces = build_body(design, harness=True)
    for p in pieces:
        weigh(p)
    har = [p for p in pieces if p.name.startswith(("har_", "reserve", "pack"))]
    body = [p for p in pieces if p not in har]
    body = join("body_src", body)
    har = join("harness_src", har)
    for o in (body, har):
        smooth(o)
    # One atlas for the body and harness together, so the paratrooper shares the textures.
    tmp_b = body.copy(); tmp_b.data = body.data.copy()
    tmp_h = har.copy(); tmp_h.data = har.data.copy()
    bpy.context.scene.collection.objects.link(tmp_b)
    bpy.context.scene.collection.objects.link(tmp_h)
    atlas = join("atlas", [tmp_b, tmp_h])
    unwrap(atlas)
    # Copy the atlas UVs back to body and harness (same vertex order: body loops first).
    nb = len(body.data.loops)
    for dst, start in ((body, 0), (har, nb)):
        dst.data.uv_layers.new(name="UVMap")
        uv = dst.data.uv_layers[0].data
        src = atlas.data.uv_layers[0].data
        for i in range(len(dst.data.loops)):
            uv[i].uv = src[start + i].uv
    tex = "soldier_" + design
    imgs = {}
    for suffix, pal in PALETTES.items():
        set_palette(pal)
        imgs[suffix] = bake(atlas, tex + ("_" + suffix if suffix else ""))
    bpy.data.objects.remove(atlas)
    mat = final_material(imgs[""])
    for o in (body, har):
        o.data.materials.clear()
        o.data.materials.append(mat)
    body.hide_render = har.hide_render = True
    arm = build_armature()
    rig = Rig(arm)
    para_name = "paratrooper_tower" if design == "ragdoll" else "paratrooper"
    plain_name = "soldier_" + design
    events = {}
    models = [(plain_name, False), (para_name, True)]
    if design == "ragdoll":
        models.append(("soldier_wave", False))
    for model, with_harness in models:
        if with_harness:
            mesh = body.copy(); mesh.data = body.data.copy()
            h2 = har.copy(); h2.data = har.data.copy()
            bpy.context.scene.collection.objects.link(mesh)
            bpy.context.scene.collection.objects.link(h2)
            mesh = join("soldier", [mesh, h2])
        else:
            mesh = body.copy(); mesh.data = body.data.copy()
            bpy.context.scene.collection.objects.link(mesh)
            mesh.name = "soldier"
        mesh.hide_render = False
        far = lod(mesh, 1000)
        tiny = lod(mesh, 280, "_lod2")
        far.hide_render = tiny.hide_render = True
        for o in (mesh, far, tiny):
            skin(o, arm)
        if arm.animation_data:
            for tr in list(arm.animation_data.nla_tracks):
                arm.animation_data.nla_tracks.remove(tr)
        for act in list(bpy.data.actions):
            bpy.data.actions.remove(act)
        if model == "soldier_wave":
            clips = clips_wave()
        elif design == "ragdoll":
            clips = clips_ragdoll()
        else:
            clips = clips_simple(para=with_harness)
        events = key_clips(rig, clips)
        print("MODEL %s: %d triangles, lods %d and %d, %d bones" % (model, tris(mesh), tris(far),
                                                                  tris(tiny), len(BONES)))
        export(model, tex, [mesh, far, tiny, arm])
        if RENDER_DIR:
            render_checks(model, arm, clips)
        for o in (mesh, far, tiny):
            bpy.data.objects.remove(o)
    body.hide_render = True
    har.hide_render = True
    return events


# ---------------------------------------------------------------- parachute

def build_parachute():
    """The canopy (a scalloped dome 3.2 across) and its rigging lines down to the shoulders.
    The paratrooper prefabs draw node "canopy" on their parachute/canopy object (scaled
    3, 1, 3) and node "lines" on parachute/lines (0.9 below, scaled 0.02, 1.8, 0.02); each
    node is modelled in its object's own frame, so the prefab's primitives (the fallback)
    and the model sit in the same place."""
    reset()
    MATS.clear()
    MATS["canopy"] = make_material("canopy", (0.34, 0.37, 0.27), var=0.06, ao=0.45)
    MATS["lines"] = make_material("lines", (0.15, 0.15, 0.13), var=0.0, ao=0.0)
    PIECES.clear()

    def eng(x, y, z, scale, offset=(0, 0, 0)):
        """An engine point of the parachute object's frame, in a prefab object's frame,
        as a Blender vector."""
        x, y, z = ((x - offset[0]) / scale[0], (y - offset[1]) / scale[1], (z - offset[2]) / scale[2])
        return Vector((-x, -z, y))

    segs, rings, R, top = 16, 6, 1.6, 0.8
    canopy_scale = (3.0, 1.0, 3.0)
    bm = bmesh.new()
    verts = []
    for r in range(rings + 1):
        a = (math.pi / 2) * r / rings
        ring = []
        for k in range(segs):
            t = 2 * math.pi * k / segs
            bulge = 1.0 + (0.07 * abs(math.sin(segs * t / 2)) if r > 0 else 0)
            ring.append(bm.verts.new(eng(R * math.sin(a) * bulge * math.cos(t), top * math.cos(a) - 0.05,
                                         R * math.sin(a) * bulge * math.sin(t), canopy_scale)))
        verts.append(ring)
    for r0, r1 in zip(verts, verts[1:]):
        for k in range(segs):
            bm.faces.new((r0[k], r1[k], r1[(k + 1) % segs], r0[(k + 1) % segs]))
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    canopy = _new("canopy", bm, "canopy", "root")
    sol = canopy.modifiers.new("solidify", "SOLIDIFY")
    sol.thickness = 0.03
    bpy.context.view_layer.objects.active = canopy
    bpy.ops.object.modifier_apply(modifier="solidify")
    smooth(canopy)
    # Lines from every other scallop point to the riser at each shoulder (2.1 below).
    lines_off, lines_scale = (0, -0.9, 0), (0.02, 1.8, 0.02)
    bm = bmesh.new()
    for k in range(0, segs, 2):
        t = 2 * math.pi * k / segs
        side = 1 if math.cos(t) >= 0 else -1
        a = Vector((R * math.cos(t), -0.05, R * math.sin(t)))
        b = Vector((0.2 * side, -2.05, 0.0))
        d = (b - a).normalized()
        u = d.cross(Vector((0, 0, 1)) if abs(d.z) < 0.9 else Vector((1, 0, 0))).normalized() * 0.012
        v = d.cross(u).normalized() * 0.012
        quad = []
        for p in (a, b):
            quad.append([bm.verts.new(eng(*(p + o), lines_scale, lines_off)) for o in (u, v, -u, -v)])
        for i in range(4):
            bm.faces.new((quad[0][i], quad[0][(i + 1) % 4], quad[1][(i + 1) % 4], quad[1][i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    lines = _new("lines", bm, "lines", "root")
    tmp = [o.copy() for o in (canopy, lines)]
    for o, src in zip(tmp, (canopy, lines)):
        o.data = src.data.copy()
        bpy.context.scene.collection.objects.link(o)
    atlas = join("atlas", tmp)
    unwrap(atlas)
    nc = len(canopy.data.loops)
    for dst, start in ((canopy, 0), (lines, nc)):
        dst.data.uv_layers.new(name="UVMap")
        for i in range(len(dst.data.loops)):
            dst.data.uv_layers[0].data[i].uv = atlas.data.uv_layers[0].data[start + i].uv
    img = bake(atlas, "parachute")
    bpy.data.objects.remove(atlas)
    m = final_material(img)
    for o in (canopy, lines):
        o.data.materials.clear()
        o.data.materials.append(m)
    print("MODEL parachute: %d triangles" % (tris(canopy) + tris(lines)))
    export("parachute", "parachute", [canopy, lines])


# ---------------------------------------------------------------- preview renders

def render_checks(model, arm, clips):
    os.makedirs(RENDER_DIR, exist_ok=True)
    sc = bpy.context.scene
    sc.render.engine = "BLENDER_WORKBENCH"
    sc.display.shading.light = "STUDIO"
    sc.display.shading.color_type = "TEXTURE"
    sc.render.resolution_x, sc.render.resolution_y = 1200, 400
    cam = bpy.data.objects.get("cam") or bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    if cam.name not in sc.collection.objects:
        sc.collection.objects.link(cam)
    sc.camera = cam
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = 6.0
    cam.data.ortho_scale = 2.4
    sc.render.resolution_x, sc.render.resolution_y = 300, 300
    for tr in arm.animation_data.nla_tracks:
        tr.mute = True
    for name, (length, loop, fn, shots) in clips.items():
        if ONLY and ONLY not in name:
            continue
        arm.animation_data.action = bpy.data.actions[name]
        for view, (loc, rot) in {"front": ((0, -6, 0.95), (90, 0, 0)),
                                 "side": ((6, 0, 0.95), (90, 0, 90)),
                                 "three": ((3.5, -4.5, 1.6), (80, 0, 38))}.items():
            cam.location = loc
            cam.rotation_euler = [math.radians(a) for a in rot]
            for i in range(4):
                sc.frame_set(int(round(length * FPS * i / 4)))
                sc.render.filepath = os.path.join(RENDER_DIR, "%s_%s_%s%d.png" % (model, name, view, i))
                bpy.ops.render.render(write_still=True)
        arm.animation_data.action = None
    for tr in arm.animation_data.nla_tracks:
        tr.mute = False


def main():
    for design in ("ragdoll", "simple"):
        if "--design" in ARGS and ARGS[ARGS.index("--design") + 1] != design:
            continue
        events = build_design(design)
        for clip, times in events.items():
            print("RECOIL %s %s: %s" % (design, clip, ", ".join("%.2f" % t for t in times)))
    if "--design" not in ARGS:
        build_parachute()


main()
