"""Shared modelling kit of the weapon and vehicle scripts (run inside Blender 3.4).

Every script builds its model from primitives in the game's own frame: positions,
sizes and prefab transforms are given in engine units (+X right, +Y up, +Z forward)
and converted here to Blender's (+Z up, the model's front towards -Y), so the numbers
can be copied from the prefab that uses the model.

Each rigid part is one mesh object named as the prefab object that draws it
(model_node), with the same local transform as that prefab object, so the part lands
where the primitive it replaces sits. Materials are procedural node trees; `bake()`
packs the UVs of every part into one atlas and bakes colour and ambient occlusion into
one PNG, then `export()` writes data/models/NAME.glb referencing textures/NAME.png.
"""
import json
import math
import os
import random
import re
import struct

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "data", "models")
TEXTURES = os.path.join(MODELS, "textures")

# Engine -> Blender basis: x_b = -x_e, y_b = -z_e, z_b = y_e (a reflection; the
# glTF exporter's +Y-up turn and the loader's handedness flip undo it).
C = Matrix(((-1, 0, 0), (0, 0, -1), (0, 1, 0)))

# Detail knobs a script may raise before building (first-person weapons are seen close up):
# ring vertices of tubes are multiplied by TUBE_DETAIL, bevels get at least BEVEL_SEGMENTS.
TUBE_DETAIL = 1.0
BEVEL_SEGMENTS = 1


def E(x, y=None, z=None):
    """An engine point or direction as a Blender vector."""
    if y is None:
        x, y, z = x
    return Vector((-x, -z, y))


def reset(seed=13):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    random.seed(seed)
    sc = bpy.context.scene
    sc.render.engine = "CYCLES"
    # Clips are keyed from frame 0 at 30 frames a second, so a key's time is frame / 30 exactly.
    sc.render.fps = 30
    sc.cycles.device = "CPU"
    sc.cycles.samples = 24
    sc.cycles.use_denoising = False
    sc.render.threads_mode = "FIXED"
    sc.render.threads = 6


# ---------------------------------------------------------------- transforms

def engine_quat(euler_deg):
    """The engine's rotation for prefab euler angles (degrees, applied z, then x, then y)."""
    x, y, z = (math.radians(a) for a in euler_deg)
    qx = Quaternion((1, 0, 0), x)
    qy = Quaternion((0, 1, 0), y)
    qz = Quaternion((0, 0, 1), z)
    # Left-handed engine: a positive angle turns clockwise looking down the axis, which in
    # a right-handed maths library is the negative angle; the reflection to Blender below
    # flips handedness back, so the quaternion is built as-is and conjugated by C.
    return qy @ qx @ qz


def engine_matrix(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """4x4 Blender matrix of an engine local transform (T * R * S)."""
    r = engine_quat(rot).to_matrix()
    s = Matrix.Diagonal(Vector(scale))
    m3 = C @ (r @ s) @ C.inverted()
    m = m3.to_4x4()
    m.translation = E(pos)
    return m


# ---------------------------------------------------------------- primitives
# Each returns a new mesh object in Blender space; geometry is built in the engine
# frame of the model root and later re-based onto the part's prefab transform.

def _obj_from_bmesh(bm, name):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def box(name, center, size, bevel=0.0, mat=None, rot=(0, 0, 0), segments=1):
    """A box of engine `size` centred at engine `center`, turned by engine euler `rot`."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    ob = _obj_from_bmesh(bm, name)
    ob.matrix_world = engine_matrix(center, rot, size)
    apply_transform(ob)
    if bevel > 0:
        add_bevel(ob, bevel, segments)
    if mat:
        set_mat(ob, mat)
    return ob


def cyl(name, a, b, r, verts=12, mat=None, r2=None, cap=True, bevel=0.0):
    """A cylinder (or cone with r2) from engine point a to engine point b."""
    pa, pb = E(a), E(b)
    d = pb - pa
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=cap, cap_tris=False, segments=verts,
                          radius1=r, radius2=r if r2 is None else r2, depth=d.length)
    ob = _obj_from_bmesh(bm, name)
    q = Vector((0, 0, 1)).rotation_difference(d.normalized())
    ob.matrix_world = Matrix.Translation((pa + pb) / 2) @ q.to_matrix().to_4x4()
    apply_transform(ob)
    if bevel > 0:
        add_bevel(ob, bevel, 1)
    if mat:
        set_mat(ob, mat)
    return ob


def sphere(name, center, radii, segs=12, rings=8, mat=None, rot=(0, 0, 0)):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segs, v_segments=rings, radius=0.5)
    ob = _obj_from_bmesh(bm, name)
    ob.matrix_world = engine_matrix(center, rot, [2 * r for r in radii])
    apply_transform(ob)
    if mat:
        set_mat(ob, mat)
    return ob


def loft(name, sections, mat=None, cap=True):
    """A closed tube through cross-sections: [(z, [(x, y), ...]), ...] in engine units, each
    ring with the same number of points (counter-clockwise seen from +Z)."""
    bm = bmesh.new()
    rings = []
    for z, pts in sections:
        rings.append([bm.verts.new(E(x, y, z)) for x, y in pts])
    n = len(rings[0])
    for a, b in zip(rings, rings[1:]):
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new((a[i], a[j], b[j], b[i]))
    if cap:
        bm.faces.new(list(reversed(rings[0])))
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    ob = _obj_from_bmesh(bm, name)
    if mat:
        set_mat(ob, mat)
    return ob


def extrude_profile(name, pts, width, mat=None, axis="x", bevel=0.0):
    """A flat profile [(z, y), ...] (side view, engine units) extruded `width` across x."""
    bm = bmesh.new()
    a = [bm.verts.new(E(-width / 2, y, z)) for z, y in pts]
    b = [bm.verts.new(E(width / 2, y, z)) for z, y in pts]
    n = len(pts)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((a[i], a[j], b[j], b[i]))
    bm.faces.new(a)
    bm.faces.new(list(reversed(b)))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    ob = _obj_from_bmesh(bm, name)
    if bevel > 0:
        add_bevel(ob, bevel, 1)
    if mat:
        set_mat(ob, mat)
    return ob


def subdivide(ob, levels=1):
    """Rounds a coarse hull with a subdivision surface (applied with the other modifiers)."""
    m = ob.modifiers.new("subsurf", "SUBSURF")
    m.levels = m.render_levels = levels
    return ob


def add_bevel(ob, width, segments=1):
    m = ob.modifiers.new("bevel", "BEVEL")
    m.width = width
    m.segments = max(segments, BEVEL_SEGMENTS)
    m.limit_method = "ANGLE"
    m.angle_limit = math.radians(40)
    m.harden_normals = False
    return m


def apply_transform(ob):
    ob.data.transform(ob.matrix_world)
    ob.matrix_world = Matrix.Identity(4)


def apply_modifiers(ob):
    dg = bpy.context.evaluated_depsgraph_get()
    ev = ob.evaluated_get(dg)
    me = bpy.data.meshes.new_from_object(ev)
    old = ob.data
    ob.modifiers.clear()
    ob.data = me
    bpy.data.meshes.remove(old)


def join(name, parts):
    """Joins mesh objects (modifiers applied) into one object called `name`."""
    parts = [p for p in parts if p is not None]
    for p in parts:
        apply_modifiers(p)
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    if len(parts) > 1:
        bpy.ops.object.join()
    ob = bpy.context.view_layer.objects.active
    ob.name = name
    ob.data.name = name
    return ob


def mirror_x(ob):
    """A mirrored copy across the engine's x = 0 plane, joined into the object."""
    m = ob.modifiers.new("mirror", "MIRROR")
    m.use_axis = (True, False, False)
    m.use_bisect_axis = (False, False, False)
    m.use_clip = False
    return ob


def part(name, pieces, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), parent=None):
    """Joins the pieces into the rigid part `name` and gives it the prefab transform
    (pos/rot/scale, local to `parent`) without moving its vertices."""
    if pieces:
        ob = join(name, pieces)
    else:
        ob = bpy.data.objects.new(name, None)
        bpy.context.scene.collection.objects.link(ob)
    local = engine_matrix(pos, rot, scale)
    world = (parent.matrix_world @ local) if parent else local
    if ob.type == "MESH":
        ob.data.transform(world.inverted())
    ob.parent = parent
    ob.matrix_parent_inverse = Matrix.Identity(4)
    ob.matrix_basis = local
    bpy.context.view_layer.update()
    return ob


def flip(ob):
    """Turns the faces inside out (a lining seen from within)."""
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.reverse_faces(bm, faces=bm.faces)
    bm.to_mesh(ob.data)
    bm.free()


def smooth(ob, angle=35):
    ob.data.use_auto_smooth = True
    ob.data.auto_smooth_angle = math.radians(angle)
    for p in ob.data.polygons:
        p.use_smooth = True


def count_tris(objs=None):
    objs = objs or [o for o in bpy.context.scene.objects if o.type == "MESH"]
    dg = bpy.context.evaluated_depsgraph_get()
    n = 0
    for o in objs:
        me = o.evaluated_get(dg).to_mesh()
        me.calc_loop_triangles()
        n += len(me.loop_triangles)
        o.evaluated_get(dg).to_mesh_clear()
    return n


# ---------------------------------------------------------------- materials

def _node(nt, kind, x=0, y=0, **inputs):
    n = nt.nodes.new(kind)
    n.location = (x, y)
    for k, v in inputs.items():
        n.inputs[k].default_value = v
    return n


def rgba(c):
    return (c[0], c[1], c[2], 1.0)


def mat(name, color, var=0.15, scale=8.0, wear=0.0, wear_color=(0.55, 0.52, 0.45), ao=0.65,
        camo=None, camo_scale=3.0, grain=None, stripes=None):
    """A procedural material: base colour with noise variation (var), optional
    camouflage blotches (list of colours), wood grain (grain colour), edge wear towards
    wear_color, and baked ambient occlusion (ao = strength)."""
    if name in bpy.data.materials:
        return bpy.data.materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    for n in list(nt.nodes):
        nt.nodes.remove(n)
    L = nt.links.new
    # Patterns in the model's own frame (the bake runs at rest), so every part shares one scale.
    tc = _node(nt, "ShaderNodeNewGeometry", -1200, 0)
    noise = _node(nt, "ShaderNodeTexNoise", -1000, 200, Scale=scale, Detail=6.0, Roughness=0.6)
    L(tc.outputs["Position"], noise.inputs["Vector"])
    base = _node(nt, "ShaderNodeMixRGB", -700, 200)
    base.blend_type = "MULTIPLY"
    base.inputs["Color1"].default_value = rgba(color)
    ramp = _node(nt, "ShaderNodeMapRange", -850, 350)
    ramp.inputs["To Min"].default_value = 1.0 - var
    ramp.inputs["To Max"].default_value = 1.0 + var * 0.6
    ramp.inputs["From Min"].default_value = 0.3
    ramp.inputs["From Max"].default_value = 0.7
    L(noise.outputs["Fac"], ramp.inputs["Value"])
    comb = _node(nt, "ShaderNodeCombineRGB", -720, 380)
    for ch in "RGB":
        L(ramp.outputs["Result"], comb.inputs[ch])
    L(comb.outputs["Image"], base.inputs["Color2"])
    base.inputs["Fac"].default_value = 1.0
    col = base.outputs["Color"]
    if camo:
        # Camouflage: thresholded low-frequency noise picks one of the colours.
        cn = _node(nt, "ShaderNodeTexNoise", -1000, -200, Scale=camo_scale, Detail=2.0, Roughness=0.5)
        L(tc.outputs["Position"], cn.inputs["Vector"])
        cr = nt.nodes.new("ShaderNodeValToRGB")
        cr.location = (-800, -200)
        cr.color_ramp.interpolation = "CONSTANT"
        els = cr.color_ramp.elements
        els[0].color = rgba(color)
        els[1].position = 0.99
        els[1].color = rgba(color)
        steps = [0.40, 0.5, 0.58]
        for i, c in enumerate(camo):
            e = els.new(steps[i % len(steps)])
            e.color = rgba(c)
        L(cn.outputs["Fac"], cr.inputs["Fac"])
        mix = _node(nt, "ShaderNodeMixRGB", -550, 0)
        mix.blend_type = "MULTIPLY"
        mix.inputs["Fac"].default_value = 1.0
        L(cr.outputs["Color"], mix.inputs["Color1"])
        L(comb.outputs["Image"], mix.inputs["Color2"])
        col = mix.outputs["Color"]
    if grain:
        # Wood: stretched wave bands.
        mp = _node(nt, "ShaderNodeMapping", -1000, -450)
        mp.inputs["Scale"].default_value = (3.0, 0.3, 10.0)
        L(tc.outputs["Position"], mp.inputs["Vector"])
        wv = _node(nt, "ShaderNodeTexWave", -820, -450, Scale=3.0, Distortion=4.0, Detail=2.0)
        wv.wave_type = "BANDS"
        wv.bands_direction = "Z"
        L(mp.outputs["Vector"], wv.inputs["Vector"])
        gm = _node(nt, "ShaderNodeMixRGB", -450, -300)
        gm.inputs["Color2"].default_value = rgba(grain)
        L(wv.outputs["Fac"], gm.inputs["Fac"])
        L(col, gm.inputs["Color1"])
        col = gm.outputs["Color"]
    if stripes:
        # Painted bands across engine x (a list of (colour, x0, x1) in object space).
        for c, x0, x1 in stripes:
            sep = _node(nt, "ShaderNodeSeparateXYZ", -600, -600)
            L(tc.outputs["Position"], sep.inputs["Vector"])
            g1 = _node(nt, "ShaderNodeMath", -450, -600)
            g1.operation = "GREATER_THAN"
            g1.inputs[1].default_value = x0
            L(sep.outputs["Y"], g1.inputs[0])
            g2 = _node(nt, "ShaderNodeMath", -450, -700)
            g2.operation = "LESS_THAN"
            g2.inputs[1].default_value = x1
            L(sep.outputs["Y"], g2.inputs[0])
            g = _node(nt, "ShaderNodeMath", -300, -650)
            g.operation = "MULTIPLY"
            L(g1.outputs[0], g.inputs[0])
            L(g2.outputs[0], g.inputs[1])
            sm = _node(nt, "ShaderNodeMixRGB", -200, -500)
            sm.inputs["Color2"].default_value = rgba(c)
            L(g.outputs[0], sm.inputs["Fac"])
            L(col, sm.inputs["Color1"])
            col = sm.outputs["Color"]
    if wear > 0:
        # Edge wear: where a bevelled normal leaves the true one, the paint is rubbed off.
        bev = _node(nt, "ShaderNodeBevel", -700, -800)
        bev.samples = 6
        bev.inputs["Radius"].default_value = 0.012
        geo = _node(nt, "ShaderNodeNewGeometry", -700, -950)
        dot = _node(nt, "ShaderNodeVectorMath", -520, -850)
        dot.operation = "DOT_PRODUCT"
        L(bev.outputs["Normal"], dot.inputs[0])
        L(geo.outputs["Normal"], dot.inputs[1])
        edge = _node(nt, "ShaderNodeMapRange", -360, -850)
        edge.inputs["From Min"].default_value = 0.985
        edge.inputs["From Max"].default_value = 0.90
        edge.inputs["To Max"].default_value = wear
        L(dot.outputs["Value"], edge.inputs["Value"])
        # Broken up by noise so the wear is patchy.
        wn = _node(nt, "ShaderNodeTexNoise", -520, -1050, Scale=40.0, Detail=3.0)
        L(tc.outputs["Position"], wn.inputs["Vector"])
        wm = _node(nt, "ShaderNodeMath", -220, -900)
        wm.operation = "MULTIPLY"
        L(edge.outputs["Result"], wm.inputs[0])
        L(wn.outputs["Fac"], wm.inputs[1])
        wm2 = _node(nt, "ShaderNodeMath", -100, -900)
        wm2.operation = "MULTIPLY"
        wm2.inputs[1].default_value = 2.0
        wm2.use_clamp = True
        L(wm.outputs[0], wm2.inputs[0])
        em = _node(nt, "ShaderNodeMixRGB", 0, -500)
        em.inputs["Color2"].default_value = rgba(wear_color)
        L(wm2.outputs[0], em.inputs["Fac"])
        L(col, em.inputs["Color1"])
        col = em.outputs["Color"]
    if ao > 0:
        aon = _node(nt, "ShaderNodeAmbientOcclusion", -200, 400)
        aon.samples = 16
        aon.inputs["Distance"].default_value = 0.5
        aor = _node(nt, "ShaderNodeMapRange", 0, 400)
        aor.inputs["To Min"].default_value = 1.0 - ao
        L(aon.outputs["AO"], aor.inputs["Value"])
        am = _node(nt, "ShaderNodeMixRGB", 150, 200)
        am.blend_type = "MULTIPLY"
        am.inputs["Fac"].default_value = 1.0
        L(col, am.inputs["Color1"])
        L(aor.outputs["Result"], am.inputs["Color2"])
        col = am.outputs["Color"]
    emit = _node(nt, "ShaderNodeEmission", 350, 0)
    L(col, emit.inputs["Color"])
    out = _node(nt, "ShaderNodeOutputMaterial", 550, 0)
    L(emit.outputs["Emission"], out.inputs["Surface"])
    return m


def set_mat(ob, m):
    ob.data.materials.clear()
    ob.data.materials.append(m)


# ---------------------------------------------------------------- bake & export

def mesh_objects():
    return [o for o in bpy.context.scene.objects if o.type == "MESH"]


def bake(name, size=1024, margin=0.004):
    """Packs every mesh's UVs into one atlas and bakes the procedural colour (with AO)
    into textures/NAME.png; then gives every mesh one plain material on that image."""
    objs = mesh_objects()
    for o in objs:
        apply_modifiers(o)
        if not o.data.uv_layers:
            o.data.uv_layers.new(name="UVMap")
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.smart_project(angle_limit=math.radians(60), island_margin=margin, area_weight=0.0,
                             correct_aspect=True, scale_to_bounds=False)
    bpy.ops.uv.select_all(action="SELECT")
    bpy.ops.uv.average_islands_scale()
    bpy.ops.uv.pack_islands(rotate=True, margin=margin)
    bpy.ops.object.mode_set(mode="OBJECT")

    img = bpy.data.images.new(name, size, size, alpha=False)
    img.generated_color = (0.5, 0.5, 0.5, 1)
    for m in bpy.data.materials:
        if not m.use_nodes:
            continue
        n = m.node_tree.nodes.new("ShaderNodeTexImage")
        n.image = img
        m.node_tree.nodes.active = n
    sc = bpy.context.scene
    sc.render.bake.margin = 6
    sc.render.bake.use_clear = True
    bpy.ops.object.bake(type="EMIT", margin=6)
    os.makedirs(TEXTURES, exist_ok=True)
    path = os.path.join(TEXTURES, name + ".png")
    img.filepath_raw = path
    img.file_format = "PNG"
    img.save()

    final = bpy.data.materials.new(name)
    final.use_nodes = True
    bsdf = final.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.75
    bsdf.inputs["Specular"].default_value = 0.3
    tex = final.node_tree.nodes.new("ShaderNodeTexImage")
    tex.image = img
    final.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    for o in objs:
        set_mat(o, final)
    return img


def export(name, animations=False):
    """Writes data/models/NAME.glb with its texture referenced as textures/NAME.png."""
    os.makedirs(MODELS, exist_ok=True)
    path = os.path.join(MODELS, name + ".glb")
    bpy.ops.object.select_all(action="DESELECT")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True,
                              export_apply=True, export_animations=animations,
                              export_nla_strips=True, export_force_sampling=True,
                              export_optimize_animation_size=False, export_colors=False,
                              export_extras=False, export_cameras=False, export_lights=False)
    externalize_images(path, name)
    print("MODEL %s: %d triangles" % (name, count_tris()))
    return path


def externalize_images(path, name):
    """Takes the embedded image out of the glb's binary chunk and points the image at
    textures/NAME.png instead (the PNG the bake wrote), so models can share or swap
    textures without carrying a copy each."""
    data = open(path, "rb").read()
    magic, ver, total = struct.unpack_from("<III", data, 0)
    jlen, jtype = struct.unpack_from("<II", data, 12)
    j = json.loads(data[20:20 + jlen])
    blen, btype = struct.unpack_from("<II", data, 20 + jlen)
    bin_ = data[28 + jlen:28 + jlen + blen]
    drop = set()
    for im in j.get("images", []):
        if "bufferView" in im:
            drop.add(im.pop("bufferView"))
            im.pop("mimeType", None)
        im["uri"] = "textures/%s.png" % name
        im["name"] = name
    views = j.get("bufferViews", [])
    remap, out, newviews = {}, bytearray(), []
    for i, v in enumerate(views):
        if i in drop:
            continue
        while len(out) % 4:
            out.append(0)
        chunk = bin_[v.get("byteOffset", 0):v.get("byteOffset", 0) + v["byteLength"]]
        v = dict(v)
        v["byteOffset"] = len(out)
        out.extend(chunk)
        remap[i] = len(newviews)
        newviews.append(v)
    while len(out) % 4:
        out.append(0)
    j["bufferViews"] = newviews
    for a in j.get("accessors", []):
        if "bufferView" in a:
            a["bufferView"] = remap[a["bufferView"]]
    j["buffers"] = [{"byteLength": len(out)}]
    js = json.dumps(j, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    glb = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(out))
    glb += struct.pack("<II", len(js), 0x4E4F534A) + js
    glb += struct.pack("<II", len(out), 0x004E4942) + bytes(out)
    open(path, "wb").write(glb)


# ---------------------------------------------------------------- prefab reading

def read_prefab(name):
    """The prefab's object tree (comments stripped) from data/prefabs/NAME.json."""
    txt = open(os.path.join(ROOT, "data", "prefabs", name + ".json")).read()
    txt = re.sub(r"^\s*//.*$", "", txt, flags=re.M)
    return json.loads(txt)["objects"][0]


def find(tree, path):
    """The prefab object at a '/'-separated path below the root."""
    o = tree
    for n in path.split("/"):
        o = next(c for c in o.get("children", []) if c["name"] == n)
    return o


def xform(o):
    return dict(pos=o.get("position", (0, 0, 0)), rot=o.get("rotation", (0, 0, 0)),
                scale=o.get("scale", (1, 1, 1)))


def prefab_part(tree, path, name, pieces, parent=None):
    """part() with the transform of the prefab object at `path`."""
    return part(name, pieces, parent=parent, **xform(find(tree, path)))


# ---------------------------------------------------------------- preview renders

def preview(path, cam_pos, target, lens=50, size=(640, 400), sun=(-0.5, -0.4, -1.0), samples=16,
            film_transparent=False):
    """A quick Cycles render of the scene (engine-frame camera) for checking a model."""
    sc = bpy.context.scene
    sc.cycles.samples = samples
    sc.render.resolution_x, sc.render.resolution_y = size
    sc.render.film_transparent = film_transparent
    if not sc.world:
        sc.world = bpy.data.worlds.new("w")
    sc.world.use_nodes = True
    sc.world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.6, 0.65, 1)
    sc.world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.7
    cam = bpy.data.objects.get("preview_cam")
    if not cam:
        cam = bpy.data.objects.new("preview_cam", bpy.data.cameras.new("preview_cam"))
        sc.collection.objects.link(cam)
        ld = bpy.data.lights.new("preview_sun", "SUN")
        ld.energy = 3.0
        lo = bpy.data.objects.new("preview_sun", ld)
        sc.collection.objects.link(lo)
        lo.rotation_euler = E(sun).to_track_quat("-Z", "Y").to_euler()
    cam.data.lens = lens
    cam.data.clip_start = 0.01
    cam.location = E(cam_pos)
    cam.rotation_euler = (E(target) - E(cam_pos)).to_track_quat("-Z", "Y").to_euler()
    sc.camera = cam
    sc.view_settings.view_transform = "Standard"
    sc.render.filepath = path
    bpy.ops.render.render(write_still=True)


def remove_preview():
    for n in ("preview_cam", "preview_sun"):
        o = bpy.data.objects.get(n)
        if o:
            bpy.data.objects.remove(o)


def tube(name, points, radii, verts=8, mat=None, cap=True):
    """A tube through engine points with a radius per point (rings turn with the path)."""
    pts = [E(p) for p in points]
    verts = max(3, int(round(verts * TUBE_DETAIL)))
    if not isinstance(radii, (list, tuple)):
        radii = [radii] * len(pts)
    bm = bmesh.new()
    rings = []
    prev_n = None
    for i, p in enumerate(pts):
        if i == 0:
            d = pts[1] - pts[0]
        elif i == len(pts) - 1:
            d = pts[-1] - pts[-2]
        else:
            d = (pts[i + 1] - pts[i]).normalized() + (pts[i] - pts[i - 1]).normalized()
        d.normalize()
        # A side vector carried along the path (parallel transport) so rings do not twist.
        if prev_n is None:
            ref = Vector((0, 0, 1)) if abs(d.z) < 0.9 else Vector((1, 0, 0))
            n = d.cross(ref).normalized()
        else:
            n = (prev_n - d * prev_n.dot(d)).normalized()
        prev_n = n
        b = d.cross(n)
        ring = []
        for k in range(verts):
            a = 2 * math.pi * k / verts
            ring.append(bm.verts.new(p + (n * math.cos(a) + b * math.sin(a)) * radii[i]))
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        for k in range(verts):
            j = (k + 1) % verts
            bm.faces.new((a[k], a[j], b[j], b[k]))
    if cap:
        bm.faces.new(list(reversed(rings[0])))
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    ob = _obj_from_bmesh(bm, name)
    if mat:
        set_mat(ob, mat)
    return ob


def rest_matrix(ob):
    """The object's rest transform (kept as the first clip is keyed)."""
    if ob.get("rest") is None:
        ob["rest"] = [list(ob.matrix_basis.row[i]) for i in range(4)]
    return Matrix([list(r) for r in ob["rest"]])


def pose_matrix(ob, off, rot):
    """The object's local matrix moved by an engine offset (in its parent's frame) and turned
    by engine euler angles about its own pivot."""
    m = Matrix.Translation(E(off)) @ rest_matrix(ob)
    loc, q, s = m.decompose()
    q = engine_matrix((0, 0, 0), rot, (1, 1, 1)).to_quaternion() @ q
    return Matrix.LocRotScale(loc, q, s)


def key_matrices(ob, clip, frames, fps=30):
    """Keys local matrices [(time_s, matrix)] into an action pushed as the NLA strip `clip` (the
    glTF animation's name), muted so the rest pose stays what the scene shows and bakes."""
    rest = rest_matrix(ob)
    ob.animation_data_create()
    act = bpy.data.actions.new("%s_%s" % (ob.name, clip))
    ob.animation_data.action = act
    ob.rotation_mode = "QUATERNION"
    for t, m in frames:
        loc, q, s = m.decompose()
        ob.location, ob.rotation_quaternion, ob.scale = loc, q, s
        f = round(t * fps)
        ob.keyframe_insert("location", frame=f)
        ob.keyframe_insert("rotation_quaternion", frame=f)
        ob.keyframe_insert("scale", frame=f)
    tr = ob.animation_data.nla_tracks.new()
    tr.name = clip
    tr.strips.new(clip, 0, act)
    tr.mute = True
    ob.animation_data.action = None
    ob.matrix_basis = rest


def key_part(ob, clip, frames, fps=30):
    """Keys an object's local transform for one clip. frames: [(time_s, pos_offset, euler_deg)]
    in the engine frame of the object's parent, relative to its rest transform."""
    key_matrices(ob, clip, [(t, pose_matrix(ob, off, rot)) for t, off, rot in frames], fps)


def merge_parts(target, names):
    """Joins the meshes of the parts `names` into the part `target` (one draw for the lot) and
    leaves an empty node of each name in its place, so the prefab objects of those names still
    find their node (and draw nothing) while their primitive stays the fallback."""
    tgt = bpy.data.objects[target]
    for n in names:
        ob = bpy.data.objects[n]
        parent, basis = ob.parent, ob.matrix_basis.copy()
        kids = [(c, c.matrix_basis.copy()) for c in ob.children]
        for c, _ in kids:
            c.parent = None
        if ob.type == "MESH":
            bpy.ops.object.select_all(action="DESELECT")
            ob.select_set(True)
            tgt.select_set(True)
            bpy.context.view_layer.objects.active = tgt
            bpy.ops.object.join()
        else:
            bpy.data.objects.remove(ob)
        e = bpy.data.objects.new(n, None)
        bpy.context.scene.collection.objects.link(e)
        e.parent = parent
        e.matrix_parent_inverse = Matrix.Identity(4)
        e.matrix_basis = basis
        for c, b in kids:
            c.parent = e
            c.matrix_parent_inverse = Matrix.Identity(4)
            c.matrix_basis = b
        bpy.context.view_layer.update()
