#!/usr/bin/env python3
"""Writes data/scenes/demo.json: the renderer's demo field.

The physics test level (data/scenes/test_level.json: an 80 x 80 arena with a
wall, pillars, a tower, a window and a ragdoll) with a look: every collider
gets a mesh of its shape, the arena sits in a wide grass field under a day sky
with fog, soldiers (colliders included, head tagged "head") stand in cover and
on the tower, two of them patrol on the navigation mesh. The main camera looks
over the arena from the south wall; a 5-degree scope camera, drawn as an
inset, looks at the soldier on the tower; a HUD shows a panel, a health bar,
a half-filled zoom dial, a fire button and a slider. Run it again after
changing the level; the benchmark adds soldiers by copying "soldiers/soldier 0".
"""
import json, math, os, random

random.seed(3)
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
CAM = [0.0, 4.5, -37.0]
# Materials by the level's surface tags.
TAG_MATERIAL = {"sand": "ground_grass", "wall": "concrete", "wood": "wood_crate", "blocker": "concrete",
                "dead_soldier": "soldier_uniform"}


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **extra):
    o = {"name": name}
    if pos is not None: o["position"] = [round(v, 3) for v in pos]
    if rot is not None: o["rotation"] = [round(v, 3) for v in rot]
    if scale is not None: o["scale"] = scale
    o.update(extra)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def mesh(name, shape, material, pos, scale, rot=None, cast=True, receive=True):
    c = {"type": "MeshRenderer", "mesh": shape, "material": material}
    if not cast: c["cast_shadows"] = False
    if not receive: c["receive_shadows"] = False
    return obj(name, pos, rot, scale, [c])


def look(frm, to):
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def soldier_parts():
    return [
        mesh("leg_l", "capsule", "soldier_uniform", [-0.13, 0.45, 0], [0.2, 0.45, 0.2]),
        mesh("leg_r", "capsule", "soldier_uniform", [0.13, 0.45, 0], [0.2, 0.45, 0.2]),
        mesh("body", "box", "soldier_uniform", [0, 1.2, 0], [0.5, 0.62, 0.3]),
        mesh("arm_l", "capsule", "soldier_uniform", [-0.33, 1.15, 0.05], [0.13, 0.36, 0.13]),
        mesh("arm_r", "capsule", "soldier_uniform", [0.33, 1.15, 0.05], [0.13, 0.36, 0.13]),
        obj("head", [0, 1.65, 0], None, None, [{"type": "SphereCollider", "radius": 0.14}], [
            mesh("face", "sphere", "soldier_skin", [0, 0.03, 0], [0.27, 0.29, 0.27]),
            mesh("helmet", "sphere", "soldier_gear", [0, 0.11, 0], [0.31, 0.2, 0.33])], tag="head"),
        mesh("rifle", "box", "soldier_gear", [0.22, 1.28, 0.38], [0.06, 0.09, 0.85]),
    ]


def soldier(i, pos, yaw):
    body = {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}
    return obj(f"soldier {i}", pos, [0, yaw, 0], None, [body], soldier_parts(), tag="enemy_soldier")


def patrol_soldier(name, pos, points):
    """A soldier with the test level's patrolling components and a body."""
    with open(os.path.join(DATA, "prefabs", "test_soldier.json")) as f:
        comps = json.load(f)["objects"][0]["components"]
    comps = [dict(c, points=points) if c["type"] == "NavPatrol" else c for c in comps]
    return obj(name, pos, None, None, comps, soldier_parts(), tag="enemy_soldier")


def visual_for(collider, tag):
    """The mesh child that shows a collider's shape, or None."""
    t = collider["type"]
    mat = TAG_MATERIAL.get(tag, "concrete")
    c = collider.get("center", [0, 0, 0])
    if t == "BoxCollider":
        return mesh("mesh", "box", mat, c, collider.get("size", [1, 1, 1]))
    if t == "CapsuleCollider":
        r, h = collider.get("radius", 0.5), collider.get("height", 2)
        return mesh("mesh", "capsule", mat, c, [2 * r, h / 2, 2 * r])
    if t == "SphereCollider":
        r = collider.get("radius", 0.5)
        return mesh("mesh", "sphere", mat, c, [2 * r] * 3)
    if t == "MeshCollider" and collider.get("mesh"):
        return obj("mesh", None, None, None, [{"type": "MeshRenderer", "custom_mesh": collider["mesh"],
                                                "material": "terrain_grass"}])
    return None


def dress(o, tag=None):
    """Adds a mesh child to every collider object of the level (in place)."""
    tag = o.get("tag", tag)
    for c in o.get("components", []):
        v = visual_for(c, tag)
        if v:
            if o.get("name") == "window":
                v["components"][0]["material"] = "glass_tint"
                v["components"][0]["cast_shadows"] = False
            if o.get("name") == "ground":
                continue  # the wide field below shows the ground
            o.setdefault("children", []).append(v)
    for ch in o.get("children", []):
        if "mesh" != ch.get("name"):
            dress(ch, tag)


def environment():
    with open(os.path.join(DATA, "scenes", "test_level.json")) as f:
        level = json.load(f)["objects"]
    level = [o for o in level if o.get("name") != "soldier"]  # its soldier gets a body below
    for o in level:
        dress(o)
    extra = [mesh("field", "plane", "ground_grass", [0, 0, 0], [40, 1, 40], cast=False)]
    for k, (x, z) in enumerate([(-25, -20), (26, -8), (-6, 22), (30, 33), (-32, 30)]):
        extra.append(mesh(f"crate {k}", "box", "wood_crate", [x, 0.6, z], [1.2, 1.2, 1.2],
                          [0, random.uniform(0, 90), 0]))
    for k, (x, z) in enumerate([(6, 12), (-14, -2), (24, 14)]):
        extra.append(mesh(f"barrel {k}", "cylinder", "barrel_red", [x, 0.6, z], [0.8, 0.6, 0.8]))
    for k in range(3):
        extra.append(mesh(f"far pillar {k}", "cylinder", "concrete", [-8 + k * 8, 3, 120], [1.4, 3, 1.4]))
    extra.append(mesh("far hill", "sphere", "ground_grass", [-60, -30, 220], [160, 70, 90], cast=False))
    # The level's objects stay at the root: its references name them by path.
    return level + [obj("env", None, None, None, None, extra, tag="env")]


def rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchor_min": amin, "anchor_max": amax, "pivot": pivot,
            "anchored_position": pos, "size": size}


def ui_obj(name, rt, comps, children=None):
    return obj(name, None, None, None, [rt] + comps, children)


def text(name, rt, s, size, align="middle_left", bold=False, color="#ffffffff"):
    return ui_obj(name, rt, [{"type": "Text", "text": s, "font_size": size, "alignment": align,
                              "bold": bold, "color": color, "raycast_target": False}])


def canvas(soldiers):
    full = rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])
    info = ui_obj("info_panel", rect([0, 1], [0, 1], [0, 1], [20, -20], [380, 160]),
                  [{"type": "Panel", "color": [0.05, 0.07, 0.06, 0.62]}], [
        text("title", rect([0, 1], [1, 1], [0, 1], [16, -10], [-32, 40]), "FIELD DEMO", 30, bold=True),
        text("status", rect([0, 1], [1, 1], [0, 1], [16, -52], [-32, 28]),
             f"Soldiers in sight: {soldiers}   Fog: exponential", 18, color="#d8e0d0ff"),
        text("health_label", rect([0, 0], [0, 0], [0, 0], [16, 52], [120, 24]), "HEALTH", 18),
        ui_obj("health_back", rect([0, 0], [1, 0], [0, 0], [16, 20], [-32, 26]),
               [{"type": "Image", "color": [0.15, 0.02, 0.02, 0.9]}], [
            ui_obj("health_img", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-4, -4]),
                   [{"type": "Image", "color": [0.85, 0.18, 0.12, 1], "image_type": "filled",
                     "fill_method": "horizontal", "fill_amount": 0.7}])]),
    ])
    dial = ui_obj("zoom_dial", rect([1, 0], [1, 0], [1, 0], [-40, 40], [220, 220]),
                  [{"type": "Panel", "color": [0, 0, 0, 0.35]}], [
        ui_obj("dial_track", full, [{"type": "Image", "sprite": "demo_dial", "color": [1, 1, 1, 0.22]}]),
        ui_obj("dial_fill", full, [{"type": "Image", "sprite": "demo_dial", "color": [1.0, 0.68, 0.12, 1],
                                    "image_type": "filled", "fill_method": "radial_360",
                                    "fill_origin": 2, "fill_amount": 0.5}]),
        text("dial_label", full, "ZOOM\n50%", 28, align="middle_center", bold=True),
    ])
    fire = ui_obj("fire_btn", rect([0, 0], [0, 0], [0, 0], [40, 40], [200, 110]),
                  [{"type": "Image", "color": [0.72, 0.1, 0.08, 0.85]},
                   {"type": "Button", "pressed_color": [0.6, 0.6, 0.6, 1]}], [
        text("label", full, "FIRE", 36, align="middle_center", bold=True)])
    slider = ui_obj("sensitivity", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 48], [420, 28]),
                    [{"type": "Image", "color": [0, 0, 0, 0.55]},
                     {"type": "Slider", "value": 0.4, "fill_rect": {"ref": "Canvas/sensitivity/fill"},
                      "handle_rect": {"ref": "Canvas/sensitivity/handle"}}], [
        ui_obj("fill", rect([0, 0], [0.4, 1], [0, 0.5], [0, 0], [0, 0]),
               [{"type": "Image", "color": [0.95, 0.8, 0.3, 0.9], "raycast_target": False}]),
        ui_obj("handle", rect([0.4, 0.5], [0.4, 0.5], [0.5, 0.5], [0, 0], [22, 44]),
               [{"type": "Image", "color": [1, 1, 1, 1], "raycast_target": False}]),
        text("label", rect([0, 1], [1, 1], [0, 0], [0, 4], [0, 26]), "SENSITIVITY", 18, align="lower_center"),
    ])
    cross = [ui_obj("cross_h", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [36, 2]),
                    [{"type": "Image", "color": [1, 1, 1, 0.9], "raycast_target": False}]),
             ui_obj("cross_v", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [2, 36]),
                    [{"type": "Image", "color": [1, 1, 1, 0.9], "raycast_target": False}])]
    scope_frame = ui_obj("scope_frame", rect([0.66, 0.55], [0.98, 0.97], [0.5, 0.5], [0, 0], [0, 0]),
                         [{"type": "Image", "sprite": "demo_dial", "color": [0, 0, 0, 0.0], "raycast_target": False}],
                         [text("scope_label", rect([0, 0], [1, 0], [0, 0], [10, 6], [-20, 24]),
                               "SCOPE 5\u00b0", 18, align="lower_left", bold=True)])
    return obj("Canvas", None, None, None, [{"type": "Canvas"}], [info, dial, fire, slider, scope_frame] + cross)


def main():
    # In cover behind the wall and the pillars, in the open, and far out.
    spots = [(-6, 12), (4, 13), (-11, 6), (11, 18), (-25, 28), (30, 5), (-2, 34), (8, 80)]
    soldiers = [soldier(i, [x, 0, z], 180 + random.uniform(-40, 40)) for i, (x, z) in enumerate(spots)]
    soldiers.append(soldier(len(spots), [20.5, 6.4, 24.5], 200))  # on the tower platform
    soldiers.append(patrol_soldier("patrol 0", [0, 0, 0], [[0, 0, 20], [15, 0, 0], [0, 0, -15]]))
    soldiers.append(patrol_soldier("patrol 1", [-20, 0, 20], [[-20, 0, 20], [-30, 0, -5], [-5, 0, 30]]))
    target = [20.5, 7.9, 24.5]
    objects = [
        obj("RenderSettings", comps=[{"type": "RenderSettings", "ambient_light": [0.42, 0.45, 0.5],
                                       "fog": True, "fog_color": [0.74, 0.78, 0.80], "fog_density": 0.006,
                                       "skybox": "sky_day", "shadow_distance": 70}]),
        obj("Sun", [0, 30, 0], [48, -38, 0], comps=[{"type": "Light", "color": [1.0, 0.95, 0.84],
                                                    "intensity": 1.05, "shadows": "soft",
                                                    "shadow_strength": 0.75}]),
        obj("Main Camera", CAM, look(CAM, [0, 0, 30]), tag="MainCamera",
            comps=[{"type": "Camera", "field_of_view": 60, "near_clip_plane": 0.3, "far_clip_plane": 1000}]),
        obj("Scope Camera", CAM, look(CAM, target),
            comps=[{"type": "Camera", "field_of_view": 5, "depth": 1, "near_clip_plane": 1,
                    "far_clip_plane": 1500, "rect": [0.66, 0.55, 0.32, 0.42]}]),
        *environment(),
        obj("soldiers", None, None, None, None, soldiers),
        canvas(len(soldiers)),
    ]
    out = os.path.join(DATA, "scenes", "demo.json")
    with open(out, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
