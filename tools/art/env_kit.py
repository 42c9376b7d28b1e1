"""Modelling kit of the environment models (run inside Blender 3.4).

Parts are built in the game's own frame (+X right, +Y up, +Z forward, metres)
as plain lists of vertices, faces and texture coordinates, then turned into
one Blender mesh object per model node. Surfaces are mapped onto strips of
the shared trim sheet (env_atlas.py): a wall's height spans its strip and its
length repeats the strip every `ulen` metres.

A node drawn at an object that scales a primitive (a 16 x 3 x 0.6 wall box)
is built at its real size and divided by that scale on export, so the object
keeps its scale (and its primitive fallback still fits) while the texture
keeps real-world proportions.
"""
import json
import math
import os
import random
import struct
import sys

import bmesh
import bpy
from mathutils import Vector, noise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from env_atlas import make_atlas, strip_v  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "data", "models")
ATLAS = "env_atlas"


def E(p):
    """An engine point as a Blender vector (x_b = -x, y_b = -z, z_b = y); the
    exporter's +Y-up turn and the loader's mirror of X undo it."""
    return Vector((-p[0], -p[2], p[1]))


class Part:
    """Triangles and quads with texture coordinates, in engine units."""

    def __init__(self):
        self.verts, self.faces, self.uvs = [], [], []

    def face(self, pts, uvs):
        base = len(self.verts)
        self.verts.extend(pts)
        self.faces.append(list(range(base, base + len(pts))))
        self.uvs.append(uvs)

    def tris(self):
        return sum(len(f) - 2 for f in self.faces)


def _v(strip, t):
    v0, v1 = strip_v(strip)
    return v0 + (v1 - v0) * min(max(t, 0.0), 1.0)


def box(p, c, size, strip, ulen=4.0, top=None, yaw=0.0, vspan=None, u0=0.0):
    """A box centred at c. Sides: height over the strip (or over `vspan`, a
    (bottom, top) height range shared by stacked boxes), length repeating
    every ulen metres. Top and bottom: strip `top` (default: the same)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    cs, sn = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

    def at(x, y, z):
        return (c[0] + x * cs + z * sn, c[1] + y, c[2] - x * sn + z * cs)

    y0, y1 = vspan if vspan else (c[1] - hy, c[1] + hy)
    vv = lambda y: _v(strip, (c[1] + y - y0) / max(y1 - y0, 1e-6))
    # Four sides going round: (corner a, corner b) in x, z.
    corners = [(-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)]
    u = u0
    for i in range(4):
        (ax, az), (bx, bz) = corners[i], corners[(i + 1) % 4]
        length = math.hypot(bx - ax, bz - az)
        ua, ub = u / ulen, (u + length) / ulen
        u += length
        if strip == "window_snow":  # one half a face: glass, or snow from u0 >= 1
            ua, ub = (0.53, 0.97) if u0 >= 1 else (0.03, 0.47)
        p.face([at(ax, -hy, az), at(bx, -hy, bz), at(bx, hy, bz), at(ax, hy, az)],
               [(ua, vv(-hy)), (ub, vv(-hy)), (ub, vv(hy)), (ua, vv(hy))])
    ts = top or strip
    tv = lambda z: _v(ts, (z + hz) / (2 * hz))
    tu = lambda x: (x + hx) / ulen
    if ts == "window_snow":  # tops of this strip are snow
        tu = lambda x: 0.53 + 0.44 * (x + hx) / (2 * hx)
    for y, order in ((hy, [0, 3, 2, 1]), (-hy, [0, 1, 2, 3])):
        pts = [at(corners[k][0], y, corners[k][1]) for k in order]
        uvs = [(tu(corners[k][0]), tv(corners[k][1])) for k in order]
        p.face(pts, uvs)


def cylinder(p, c, r, h, strip, seg=10, r_top=None, ulen=None, caps=True, top_strip=None,
             jitter=0.0, seed=0):
    """Upright cylinder or cone from its base centre c; sides over the strip."""
    r_top = r if r_top is None else r_top
    rng = random.Random(seed)
    ulen = ulen or 2 * math.pi * max(r, 0.01)
    ring = []
    for i in range(seg + 1):
        a = 2 * math.pi * (i % seg) / seg
        j = 1 + (rng.uniform(-jitter, jitter) if i < seg else 0)
        ring.append((a, j))
    ring[-1] = (2 * math.pi, ring[0][1])
    circ = 2 * math.pi * r
    for i in range(seg):
        (a0, j0), (a1, j1) = ring[i], ring[i + 1]
        b0 = (c[0] + r * j0 * math.sin(a0), c[1], c[2] + r * j0 * math.cos(a0))
        b1 = (c[0] + r * j1 * math.sin(a1), c[1], c[2] + r * j1 * math.cos(a1))
        t0 = (c[0] + r_top * j0 * math.sin(a0), c[1] + h, c[2] + r_top * j0 * math.cos(a0))
        t1 = (c[0] + r_top * j1 * math.sin(a1), c[1] + h, c[2] + r_top * j1 * math.cos(a1))
        u0, u1 = circ * a0 / (2 * math.pi) / ulen, circ * a1 / (2 * math.pi) / ulen
        if r_top > 0:
            p.face([b0, b1, t1, t0], [(u0, _v(strip, 0)), (u1, _v(strip, 0)), (u1, _v(strip, 1)),
                                      (u0, _v(strip, 1))])
        else:
            p.face([b0, b1, t0], [(u0, _v(strip, 0)), (u1, _v(strip, 0)), ((u0 + u1) / 2, _v(strip, 1))])
    if caps:
        ts = top_strip or strip
        for y, rr, rev in ((c[1], r, False), (c[1] + h, r_top, True)):
            if rr <= 0:
                continue
            pts = [(c[0] + rr * j * math.sin(a), y, c[2] + rr * j * math.cos(a)) for a, j in ring[:-1]]
            uvs = [(0.5 + 0.5 * math.sin(a), _v(ts, 0.5 + 0.5 * math.cos(a))) for a, _ in ring[:-1]]
            if rev:
                pts, uvs = pts[::-1], uvs[::-1]
            p.face(pts, uvs)


def blob(p, c, size, strip, seed, subdiv=1, rough=0.25, flat_bottom=True, ulen=3.0):
    """A rough lump (rock, bush): an icosphere pushed about by noise."""
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=1.0)
    off = Vector((seed * 7.31, seed * 3.17, seed * 5.71))
    pts = {}
    for v in bm.verts:
        d = v.co.normalized()
        k = 1 + rough * noise.noise(d * 1.6 + off) + 0.5 * rough * noise.noise(d * 3.3 + off)
        x, y, z = d.x * k * size[0] / 2, d.z * k * size[1] / 2, d.y * k * size[2] / 2
        if flat_bottom:
            y = max(y, -size[1] * 0.15)
        pts[v.index] = (c[0] + x, c[1] + y + size[1] * 0.15, c[2] + z)
    top = max(q[1] for q in pts.values())
    bottom = min(q[1] for q in pts.values())
    circ = math.pi * (size[0] + size[2]) / 2
    for f in bm.faces:
        idx = [v.index for v in f.verts]
        ang = [math.atan2(pts[i][0] - c[0], pts[i][2] - c[2]) for i in idx]
        # Keep a face's u on one side of the seam.
        if max(ang) - min(ang) > math.pi:
            ang = [a + 2 * math.pi if a < 0 else a for a in ang]
        uvs = [(a / (2 * math.pi) * circ / ulen, _v(strip, (pts[i][1] - bottom) / (top - bottom + 1e-6)))
               for a, i in zip(ang, idx)]
        p.face([pts[i] for i in idx], uvs)
    bm.free()


# ---------------------------------------------------------------- scene

def reset():
    global _material
    bpy.ops.wm.read_factory_settings(use_empty=True)
    random.seed(7)
    _material = None


_material = None


def atlas_material():
    global _material
    if _material:
        return _material
    path = os.path.join(MODELS, "textures", ATLAS + ".png")
    if not os.path.exists(path):
        make_atlas(path)
    m = bpy.data.materials.new(ATLAS)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.9
    bsdf.inputs["Specular"].default_value = 0.1
    tex = m.node_tree.nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.load(path)
    m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    _material = m
    return m


def node(name, part, scale=(1, 1, 1), at=(0, 0, 0)):
    """A mesh object named `name` from the part; vertices divided by `scale`
    (the scale of the object that draws it). `at`: where the node sits in the
    file (a whole-file draw places it there; a model_node draw ignores it)."""
    mesh = bpy.data.meshes.new(name)
    verts = [E((v[0] / scale[0], v[1] / scale[1], v[2] / scale[2])) for v in part.verts]
    mesh.from_pydata(verts, [], part.faces)
    uv = mesh.uv_layers.new(name="UVMap")
    k = 0
    for poly, fuv in zip(mesh.polygons, part.uvs):
        for li, (u, v) in zip(poly.loop_indices, fuv):
            uv.data[li].uv = (u, v)
            k += 1
    mesh.materials.append(atlas_material())
    obj = bpy.data.objects.new(name, mesh)
    obj.location = E(at)
    bpy.context.scene.collection.objects.link(obj)
    bm = bmesh.new()
    bm.from_mesh(mesh)
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(mesh)
    bm.free()
    for poly in mesh.polygons:
        poly.use_smooth = False
    return obj


def export(name):
    """Writes data/models/NAME.glb; its image points at textures/env_atlas.png."""
    os.makedirs(MODELS, exist_ok=True)
    path = os.path.join(MODELS, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True,
                              export_apply=True, export_animations=False, export_colors=False,
                              export_extras=False, export_cameras=False, export_lights=False)
    _external_image(path)
    tris = sum(len(p.vertices) - 2 for o in bpy.context.scene.objects if o.type == "MESH"
               for p in o.data.polygons)
    print("MODEL %s: %d triangles, %d nodes" % (name, tris, len(bpy.context.scene.objects)))


def _external_image(path):
    """Drops the copy of the atlas the exporter embeds and refers to the file."""
    data = open(path, "rb").read()
    jlen = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(data[20:20 + jlen])
    blen = struct.unpack_from("<I", data, 20 + jlen)[0]
    blob_ = data[28 + jlen:28 + jlen + blen]
    dropped = {im.pop("bufferView") for im in gltf.get("images", []) if "bufferView" in im}
    for im in gltf.get("images", []):
        im.pop("mimeType", None)
        im["uri"] = "textures/%s.png" % ATLAS
    views, out, remap = [], bytearray(), {}
    for i, view in enumerate(gltf.get("bufferViews", [])):
        if i in dropped:
            continue
        out.extend(b"\0" * (-len(out) % 4))
        start = view.get("byteOffset", 0)
        remap[i] = len(views)
        views.append(dict(view, byteOffset=len(out)))
        out.extend(blob_[start:start + view["byteLength"]])
    out.extend(b"\0" * (-len(out) % 4))
    gltf["bufferViews"] = views
    for acc in gltf.get("accessors", []):
        if "bufferView" in acc:
            acc["bufferView"] = remap[acc["bufferView"]]
    gltf["buffers"] = [{"byteLength": len(out)}]
    js = json.dumps(gltf, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 28 + len(js) + len(out)))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(out), 0x004E4942) + bytes(out))
