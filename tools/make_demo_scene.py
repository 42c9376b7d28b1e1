#!/usr/bin/env python3
"""Writes data/scenes/demo.json: the renderer's demo field.

A grass field with cover, a tower and barrels, a few soldiers, a day sky with
fog, the main camera, a 5-degree scope camera drawn as an inset, and a HUD
(panel, health bar, half-filled zoom dial, fire button, slider). Run it again
after changing the layout; the benchmark adds more soldiers by copying
"soldiers/soldier 0".
"""
import json, math, os, random

random.seed(3)
CAM = [0.0, 3.0, -14.0]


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


def soldier(i, pos, yaw):
    parts = [
        mesh("leg_l", "capsule", "soldier_uniform", [-0.13, 0.45, 0], [0.2, 0.45, 0.2]),
        mesh("leg_r", "capsule", "soldier_uniform", [0.13, 0.45, 0], [0.2, 0.45, 0.2]),
        mesh("body", "box", "soldier_uniform", [0, 1.2, 0], [0.5, 0.62, 0.3]),
        mesh("arm_l", "capsule", "soldier_uniform", [-0.33, 1.15, 0.05], [0.13, 0.36, 0.13]),
        mesh("arm_r", "capsule", "soldier_uniform", [0.33, 1.15, 0.05], [0.13, 0.36, 0.13]),
        mesh("head", "sphere", "soldier_skin", [0, 1.68, 0], [0.27, 0.29, 0.27]),
        mesh("helmet", "sphere", "soldier_gear", [0, 1.76, 0], [0.31, 0.2, 0.33]),
        mesh("rifle", "box", "soldier_gear", [0.22, 1.28, 0.38], [0.06, 0.09, 0.85]),
    ]
    return obj(f"soldier {i}", pos, [0, yaw, 0], None, None, parts, tag="enemy_soldier")


def environment():
    env = [mesh("ground", "plane", "ground_grass", [0, 0, 0], [40, 1, 40], cast=False)]
    for k, (x, z, w) in enumerate([(-12, 10, 8), (10, 25, 10), (-4, 48, 12), (16, 70, 8), (-18, 90, 10)]):
        env.append(mesh(f"wall {k}", "box", "concrete", [x, 1.0, z], [w, 2.0, 0.8]))
    for k in range(7):
        x, z = random.uniform(-22, 22), random.uniform(0, 100)
        env.append(mesh(f"crate {k}", "box", "wood_crate", [x, 0.6, z], [1.2, 1.2, 1.2], [0, random.uniform(0, 90), 0]))
    for k in range(5):
        x, z = random.uniform(-20, 20), random.uniform(5, 90)
        env.append(mesh(f"barrel {k}", "cylinder", "barrel_red", [x, 0.6, z], [0.8, 0.6, 0.8]))
    tower = [mesh(f"leg {k}", "cylinder", "wood_crate", [sx * 1.6, 4, sz * 1.6], [0.35, 4, 0.35])
             for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)])]
    tower.append(mesh("platform", "box", "wood_crate", [0, 8.1, 0], [4.2, 0.3, 4.2]))
    tower.append(mesh("roof", "box", "concrete", [0, 10.6, 0], [4.6, 0.25, 4.6]))
    tower.append(mesh("window", "quad", "glass_tint", [0, 9.2, -2.0], [3.6, 1.6, 1], cast=False))
    env.append(obj("tower", [22, 0, 60], None, None, None, tower))
    for k in range(3):
        env.append(mesh(f"pillar {k}", "cylinder", "concrete", [-8 + k * 8, 3, 120], [1.4, 3, 1.4]))
    env.append(mesh("hill", "sphere", "ground_grass", [-60, -30, 220], [160, 70, 90], cast=False))
    return obj("env", None, None, None, None, env, tag="env")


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
    spots = [(-6, 18), (8, 30), (-14, 42), (3, 55), (17, 64), (-9, 78), (-4, 94), (10, 112)]
    soldiers = [soldier(i, [x, 0, z], 180 + random.uniform(-40, 40)) for i, (x, z) in enumerate(spots)]
    target = [spots[-1][0], 1.5, spots[-1][1]]
    objects = [
        obj("RenderSettings", comps=[{"type": "RenderSettings", "ambient_light": [0.42, 0.45, 0.5],
                                       "fog": True, "fog_color": [0.74, 0.78, 0.80], "fog_density": 0.006,
                                       "skybox": "sky_day", "shadow_distance": 70}]),
        obj("Sun", [0, 30, 0], [48, -38, 0], comps=[{"type": "Light", "color": [1.0, 0.95, 0.84],
                                                    "intensity": 1.05, "shadows": "soft",
                                                    "shadow_strength": 0.75}]),
        obj("Main Camera", CAM, look(CAM, [0, 0, 45]), tag="MainCamera",
            comps=[{"type": "Camera", "field_of_view": 60, "near_clip_plane": 0.3, "far_clip_plane": 1000}]),
        obj("Scope Camera", CAM, look(CAM, target),
            comps=[{"type": "Camera", "field_of_view": 5, "depth": 1, "near_clip_plane": 1,
                    "far_clip_plane": 1500, "rect": [0.66, 0.55, 0.32, 0.42]}]),
        environment(),
        obj("soldiers", None, None, None, None, soldiers),
        canvas(len(soldiers)),
    ]
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "scenes", "demo.json")
    with open(out, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
