"""Distant forms for the vehicles (blender -b --python tools/art/vehicle_lods.py [-- NAME ...]).

Each mesh node of more than MIN_TRIS triangles in data/models/NAME.glb gets two decimated copies,
NAME_lod1 (about a third of the triangles) and NAME_lod2 (about a tenth), added to the file as its
children; everything already in the file (nodes, meshes, texture, clips) stays as it is, so this
runs after the vehicle's own script (tools/art/build_all.sh) without baking anything again. The
renderer draws the copies where the part is small on screen and in shadow maps (docs/models.md).
"""
import json
import os
import shutil
import struct
import sys
import tempfile

import bpy
import numpy

# Blender 3.4's glTF importer still says numpy.bool, an alias newer numpy no longer has.
if "bool" not in numpy.__dict__:
    numpy.bool = bool

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "data", "models")
VEHICLES = ["helicopter", "humvee", "air_strike_jet", "boat", "jeep", "recon_plane"]
MIN_TRIS = 300
FORMS = (("_lod1", 0.33), ("_lod2", 0.1))


def read_glb(path):
    b = open(path, "rb").read()
    n = struct.unpack_from("<I", b, 12)[0]
    j = json.loads(b[20:20 + n])
    m = struct.unpack_from("<I", b, 20 + n)[0]
    return j, bytearray(b[28 + n:28 + n + m])


def write_glb(path, j, data):
    while len(data) % 4:
        data.append(0)
    j["buffers"] = [{"byteLength": len(data)}]
    js = json.dumps(j, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(data)))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(data), 0x004E4942) + bytes(data))


def tris(ob):
    ob.data.calc_loop_triangles()
    return len(ob.data.loop_triangles)


def decimated_forms(path):
    """A .glb of the decimated copies of the file's big meshes (their meshes in the
    meshes' own frame), written by Blender's exporter."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    made = []
    for ob in [o for o in bpy.context.scene.objects if o.type == "MESH"]:
        if ob.name.endswith(("_lod1", "_lod2")) or tris(ob) <= MIN_TRIS:
            continue
        for suffix, ratio in FORMS:
            low = ob.copy()
            low.data = ob.data.copy()
            low.name = low.data.name = ob.name + suffix
            bpy.context.scene.collection.objects.link(low)
            low.parent = None
            low.matrix_world.identity()
            d = low.modifiers.new("decimate", "DECIMATE")
            d.ratio = ratio
            d.use_collapse_triangulate = True
            made.append(low)
    if not made:
        return None
    bpy.ops.object.select_all(action="DESELECT")
    for o in made:
        o.select_set(True)
    out = os.path.join(tempfile.mkdtemp(), "forms.glb")
    bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", use_selection=True, export_yup=True,
                              export_apply=True, export_animations=False, export_colors=False,
                              export_extras=False, export_cameras=False, export_lights=False,
                              export_materials="NONE")
    return out


def add_forms(name):
    path = os.path.join(MODELS, name + ".glb")
    j, data = read_glb(path)
    if any(n.get("name", "").endswith("_lod1") for n in j["nodes"]):
        print("LODS %s: already there" % name)
        return
    forms = decimated_forms(path)
    if not forms:
        return
    f, fdata = read_glb(forms)
    shutil.rmtree(os.path.dirname(forms))
    base = len(data)
    while base % 4:
        data.append(0)
        base += 1
    data += fdata
    view0, acc0 = len(j["bufferViews"]), len(j["accessors"])
    for v in f["bufferViews"]:
        v = dict(v)
        v["byteOffset"] = v.get("byteOffset", 0) + base
        v["buffer"] = 0
        j["bufferViews"].append(v)
    for a in f["accessors"]:
        a = dict(a)
        a["bufferView"] += view0
        j["accessors"].append(a)
    by_name = {n.get("name"): i for i, n in enumerate(j["nodes"])}
    for node in f["nodes"]:
        if "mesh" not in node:
            continue
        near = by_name[node["name"][:-5]]
        near_mesh = j["meshes"][j["nodes"][near]["mesh"]]
        mesh = f["meshes"][node["mesh"]]
        prims = []
        for k, p in enumerate(mesh["primitives"]):
            p = dict(p)
            p["attributes"] = {a: i + acc0 for a, i in p["attributes"].items()}
            p["indices"] += acc0
            # The near form's material, primitive for primitive.
            p["material"] = near_mesh["primitives"][min(k, len(near_mesh["primitives"]) - 1)]["material"]
            prims.append(p)
        j["meshes"].append({"name": node["name"], "primitives": prims})
        j["nodes"].append({"name": node["name"], "mesh": len(j["meshes"]) - 1})
        j["nodes"][near].setdefault("children", []).append(len(j["nodes"]) - 1)
    write_glb(path, j, data)
    print("LODS %s: %s" % (name, ", ".join(n["name"] for n in f["nodes"] if "mesh" in n)))


if __name__ == "__main__":
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for n in [a for a in args if a in VEHICLES] or VEHICLES:
        add_forms(n)
