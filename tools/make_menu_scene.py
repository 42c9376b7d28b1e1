#!/usr/bin/env python3
"""Writes data/scenes/main_menu.json (the menu scene) and data/lang/*.json.

The menu is mostly repetition (21 level slots, weapon pages, upgrade rows,
store packs), so it is generated: run `python3 tools/make_menu_scene.py`
after changing this file and commit the results.
"""
import json
import os

from gen_mission_gui import safe

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# ----------------------------------------------------------------- colours
ORANGE = "#e0a53aff"
ORANGE_DARK = "#a8741eff"
OLIVE = "#2f3a26ee"
OLIVE_SOLID = "#2f3a26ff"  # dialogs: nothing behind them shows through
OLIVE_LIGHT = "#4a5a3aff"
KHAKI = "#c9b98aff"
CREAM = "#f1e6c8ff"
DARK = "#14180fe6"
RED = "#a8382cff"
GREEN = "#4f8a34ff"
GREY = "#5a5a55ff"
STEEL = "#23272bff"
STEEL_LIGHT = "#3b4147ff"

# Value displays of the results screens (show_values) keep coin and item
# labels current; "fields" sets its `type` (a meta key of components).
def VALUE_DISPLAY(kind, label_path):
    return [{"type": "show_values", "fields": {"type": kind}, "text": {"ref": label_path}}]

# English texts by term; every other language translates these.
EN = {}


def term(key, english):
    EN[key] = english
    return key


# ----------------------------------------------------------------- UI helpers
def rt(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchor_min": list(anchor),
         "anchor_max": list(anchor_max if anchor_max else anchor),
         "anchored_position": [x, y], "size": [w, h]}
    r["pivot"] = list(pivot if pivot else (0.5, 0.5))
    return r


def fill():
    return rt(0, 0, 0, 0, (0, 0), anchor_max=(1, 1))


def obj(name, comps=None, children=None, active=True, tag=None, rotation=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if rotation is not None:
        o["rotation"] = rotation
    o["components"] = comps or []
    if children:
        o["children"] = children
    return o


def panel(name, rect, color, children=None, active=True, raycast=True, tag=None, extra=None):
    comps = [rect, {"type": "Panel", "color": color, "raycast_target": raycast}] + (extra or [])
    return obj(name, comps, children, active, tag)


def label(name, rect, text, size=28, color=CREAM, bold=False, align="middle_center", key=None, active=True):
    comps = [rect, {"type": "Text", "text": text, "font_size": size, "color": color, "bold": bold,
                    "alignment": align, "raycast_target": False}]
    if key:
        EN[key] = text
        comps.append({"type": "Localize", "Term": key})
    return obj(name, comps, active=active)


def call(target, component, op, arg=None):
    c = {"target": {"ref": target}, "component": component, "operation": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, rect, color, calls, text=None, key=None, size=30, text_color=CREAM, children=None,
           active=True, extra=None, bold=True):
    kids = []
    if text is not None:
        kids.append(label("label", fill(), text, size, text_color, bold, key=key))
    kids += children or []
    comps = [rect, {"type": "Image", "color": color},
             {"type": "Button", "on_click": calls}] + (extra or [])
    return obj(name, comps, kids, active)


MENU = "menu"  # the object carrying main_menu_1


def menu_call(op, arg=None):
    return call(MENU, "main_menu_1", op, arg)


def framed(name, rect, children, color=OLIVE_SOLID, active=True, tag=None, extra=None, title=None, title_key=None):
    """A dialog: a dark frame, an orange top stripe and an optional title."""
    kids = [panel("stripe", rt(0, 0, 0, 8, (0, 1), (0.5, 1), (1, 1)), ORANGE, raycast=False)]
    if title:
        kids.append(label("title", rt(0, -20, 0, 52, (0, 1), (0.5, 1), (1, 1)), title, 38, ORANGE, True,
                          key=title_key))
    return panel(name, rect, color, kids + children, active, tag=tag, extra=extra)


def coin(name, rect):
    """A gold coin (data/sprites/hud_coin.png, drawn in its own colours)."""
    return obj(name, [rect, {"type": "Image", "sprite": "hud_coin", "color": "#ffffffff", "preserve_aspect": True,
                             "raycast_target": False}])


# ----------------------------------------------------------------- rewarded videos
# Offer buttons carry reward_video_interface (src/ads/reward_video_interface.h):
# a press plays a rewarded video, a video watched to the end pays by the
# button's flags, and the button hides itself (image and children) while no
# video is ready.
VIDEO = "#3f78c8ff"  # the blue of every video offer, as on the mission results


def video_offer(name, rect, path, flags, text=None, key=None, size=26, children=None, color=VIDEO):
    return button(name, rect, color, [call(path, "reward_video_interface", "double_coins_pressed")], text, key,
                  size, children=children, extra=[dict({"type": "reward_video_interface"}, **flags)])


def no_video_note(rect, size=22):
    """Sits under an offer and shows through while the offer hides (no video ready)."""
    return obj("no_video", [rect, {"type": "Image", "color": "#00000055", "raycast_target": False}], [
        label("label", fill(), "NO VIDEO READY - TRY AGAIN LATER", size, KHAKI, key="no_video_ready")])


def free_coins_button(panel_path):
    """Opens the free-coins panel; sits under the coins box on the panels it may cover."""
    return button("free_coins_btn", rt(-60, -116, 250, 76, (1, 1), (1, 1), (1, 1)), GREEN,
                  [call("Canvas/free_coins_panel", "SceneObject", "set_active", True)],
                  children=[coin("coin", rt(-90, 0, 40, 40)),
                            label("label", rt(24, 0, 170, 60), "FREE COINS", 24, CREAM, True, key="free_coins_open")])


# ----------------------------------------------------------------- 3D backdrop
# The menu looks out over the desert outpost at the end of the day: the map's
# own terrain and distant dressing, and close by a watchtower with its lookout,
# adobe walls, a bunker, crates, drums and sandbags, and two guards at ease,
# all drawn from the same models as the mission.
def model(name, file, node, pos, scale=(1, 1, 1), rot=(0, 0, 0), material="concrete", shadows=True):
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "model": file, "model_node": node, "mesh": "box",
                            "material": material, "cast_shadows": shadows}]}


def soldier(name, pos, yaw, clip="idle"):
    """A guard of the outpost in its desert camouflage, playing one looping clip."""
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "components": [
        {"type": "AnimationPlayer", "clips": [{"name": clip, "length": 2.0, "loop": True}],
         "default_clip": clip, "play_automatically": True},
        {"type": "SkinnedMeshRenderer", "model": "soldier_simple",
         "model_texture": "soldier_simple_desert"}]}


def backdrop():
    sky = {"shader": "sky", "_TopColor": [0.18, 0.24, 0.42], "_HorizonColor": [0.95, 0.62, 0.36],
           "_BottomColor": [0.5, 0.38, 0.26], "_Exponent": 0.5, "_Rotation": 0, "_Exposure": 1.05,
           "_Haze": 0.8, "_SunSize": 0, "_CloudCover": 0.18, "_CloudColor": [1.0, 0.78, 0.6],
           "_CloudShade": [0.62, 0.46, 0.42], "_CloudScale": 0.2, "_CloudSpeed": 0.002}
    objs = [
        {"name": "look", "components": [
            {"type": "RenderSettings", "ambient_light": [0.42, 0.36, 0.34], "fog": True,
             "fog_color": [0.86, 0.6, 0.4], "fog_density": 0.006, "skybox": sky,
             "shadow_distance": 60}]},
        # Low sun behind the viewer's right shoulder: the faces turned to the
        # camera catch the evening light, long shadows fall away to the left.
        {"name": "sun", "position": [0, 30, 0], "rotation": [16, 300, 0], "components": [
            {"type": "Light", "color": [1.0, 0.74, 0.48], "intensity": 1.25, "shadows": "soft",
             "shadow_strength": 0.7}]},
        {"name": "terrain", "position": [0, 0, 60], "components": [
            {"type": "MeshRenderer", "custom_mesh": "terrain_1", "material": "terrain_1",
             "cast_shadows": False}]},
        {"prefab": "env_1_dressing", "name": "dressing"},
        model("tower", "env_outpost", "watchtower_adobe", (7, 0, 22), rot=(0, -10, 0)),
        soldier("lookout", (7, 6.3, 21.6), 200, "aim"),
        model("wall_1", "env_outpost", "wall_adobe", (-9, 0, 20)),
        model("wall_2", "env_outpost", "wall_adobe", (-13.2, 0, 15.8), rot=(0, 90, 0)),
        model("bunker", "env_outpost", "bunker", (-22, 1.6, 36), (8, 3.2, 6)),
        model("crate_1", "env_props", "crate", (2.5, 0.6, 12), (1.2, 1.2, 1.2), (0, 20, 0), "wood_crate"),
        model("crate_2", "env_props", "crate", (3.7, 0.6, 12.4), (1.2, 1.2, 1.2), (0, -8, 0), "wood_crate"),
        model("crate_3", "env_props", "crate", (3.1, 1.8, 12.2), (1.2, 1.2, 1.2), (0, 35, 0), "wood_crate"),
        model("drum_1", "env_props", "drum", (-4, 0, 13), rot=(0, 30, 0)),
        model("drum_2", "env_props", "drum", (-3.3, 0, 13.6), rot=(0, -50, 0)),
        model("sandbags", "env_props", "sandbags", (0.8, 0.45, 8.5), (5.2, 0.9, 0.8), material="sandbag"),
        soldier("guard_1", (-1.6, 0, 10.6), 172),
        soldier("guard_2", (5.2, 0, 14.5), 205, "aim"),
        soldier("guard_3", (-7, 0, 18), 140),
    ]
    return {"name": "backdrop", "children": objs}


# ----------------------------------------------------------------- banners
# Banners sit at the bottom centre (the networks' and our own, 640 x 100
# canvas units, a phone's 320 x 50 banner); the screens that show one keep
# their controls above BANNER_TOP where they would meet it.
BANNER_TOP = 112


def custom_banner():
    """The rotating cross-promotion banner (prefab custom_banner) of a panel."""
    return {"prefab": "custom_banner", "name": "custom_banner"}


def banner_policy(panel_path, kind):
    """The panel's BannerHandlerScript: the network's banner of `kind`, and its
    own cross-promotion banner while the network has none."""
    return {"type": "BannerHandlerScript", "MyBannerOption": "ShowBanner", "MyBannerTypeToShow": kind,
            "banner_script": {"ref": panel_path + "/custom_banner"}}


# The maker's games the promotion tiles show until the cross-promotion
# server sends its own (data/sprites/promo_icon_N.png).
PROMO_GAMES = [("City Commando", "citycommando"), ("Desert Convoy", "desertconvoy"),
               ("Harbour Defence", "harbourdefence"), ("Mountain Sniper", "mountainsniper"),
               ("Jungle Raid", "jungleraid"), ("Night Ops", "nightops"), ("Coast Guard", "coastguard"),
               ("Iron Column", "ironcolumn")]


def promo_tile(path, rect):
    """A rotating icon tile (native_icon_ad): one of the maker's games, its
    icon and name, a tap opens its store page. Hidden without network, and
    (can_enable) while the ad setting allows no cross-promotion."""
    return obj("promo_tile", [rect, {"type": "Image", "color": DARK},
                              {"type": "Button", "on_click": [call(path, "native_icon_ad", "open_link")]},
                              {"type": "native_icon_ad", "icon": {"ref": path + "/icon"},
                               "game_name": {"ref": path + "/name"},
                               "game_images": [None] + ["promo_icon_%d" % (i + 1) for i in range(len(PROMO_GAMES))],
                               "game_names": [""] + [n for n, _ in PROMO_GAMES],
                               "games_links": [""] + ["https://play.google.com/store/apps/details?id=com.northgate." + p
                                                      for _, p in PROMO_GAMES]},
                              {"type": "can_enable"}], [
        obj("icon", [rt(0, 18, 112, 112), {"type": "Image", "sprite": "promo_icon_1", "color": "#ffffffff",
                                           "preserve_aspect": True, "raycast_target": False}]),
        obj("name", [rt(0, 8, 146, 36, (0.5, 0), (0.5, 0)),
                     {"type": "Text", "text": PROMO_GAMES[0][0], "font_size": 16, "bold": True, "color": CREAM,
                      "raycast_target": False}])])


# ----------------------------------------------------------------- panels
def slide_in(extra=None):
    """The menu's left column slides in from off the left edge each time the
    menu shows, holding still under the rate-us prompt."""
    c = {"type": "curveMove", "quickSlideDistance": [-700, 0, 0], "speed": 1.4,
         "rateUs": {"ref": "Canvas/rate_us_panel"}}
    c.update(extra or {})
    return c


def with_slide(o, extra=None):
    o["components"].append(slide_in(extra))
    return o


def main_menu_panel():
    P = "Canvas/main_menu_panel"
    kids = [
        # The column fits the shortest canvas (19.5:9 shows 687 units of height):
        # the title block ends above PLAY there.
        with_slide(label("title", rt(90, -40, 700, 110, (0, 1), (0, 1)), "SNIPER", 104, ORANGE, True,
                         "middle_left", key="game_name_1"), {"next_obj": [{"ref": P + "/subtitle"}]}),
        with_slide(label("title_2", rt(96, -140, 700, 70, (0, 1), (0, 1)), "STRIKE", 64, CREAM, True,
                         "middle_left", key="game_name_2")),
        label("subtitle", rt(100, -212, 700, 36, (0, 1), (0, 1)), "ELITE SHOOTER", 26, KHAKI, False,
              "middle_left", key="subtitle"),
        # The bottom strip (BANNER_TOP high) is the banner's: the column
        # starts above it, two buttons a row below PLAY.
        with_slide(button("play_btn", rt(90, BANNER_TOP + 180, 420, 100, (0, 0), (0, 0)), ORANGE,
                          [menu_call("play_btn_presssed")], "PLAY", "play", 52, "#1c1a12ff")),
        with_slide(button("weapons_btn", rt(90, BANNER_TOP + 90, 204, 80, (0, 0), (0, 0)), OLIVE,
                          [menu_call("WEAPON_btn_presssed")], "WEAPONS", "weapons", 26)),
        with_slide(button("store_btn", rt(306, BANNER_TOP + 90, 204, 80, (0, 0), (0, 0)), OLIVE,
                          [menu_call("store_open", 1)], "STORE", "store", 26)),
        with_slide(button("settings_btn", rt(90, BANNER_TOP, 204, 80, (0, 0), (0, 0)), OLIVE,
                          [menu_call("setting_btn_pressed")], "SETTINGS", "settings", 24)),
        with_slide(button("exit_btn", rt(306, BANNER_TOP, 204, 80, (0, 0), (0, 0)), "#5a2a22ee",
                          [menu_call("exit")], "EXIT", "exit", 24)),
    ]
    # Round buttons along the bottom right: language, rate, share, more games, info.
    # MORE opens the more-games link the cross-promotion server gave
    # (remote_more_games on the ads object), else the built-in catalogue.
    small = [
        ("language_btn", "language_change", None, None),
        ("rate_btn", "rate_us_btn_pressed", "RATE", "rate"),
        ("share_btn", "share_game", "SHARE", "share"),
        ("more_btn", "open_more_games1", "MORE", "more_games"),
    ]
    x = -60
    for name, op, text, key in reversed(small):
        kids_b, extra = [], None
        if name == "language_btn":
            kids_b = [flags_node()]
        if name == "rate_btn":
            # rate_us_check makes it a more-games button (its sign and label)
            # for a player who declined to rate the game.
            B = P + "/rate_btn"
            kids_b = [obj("icon", [rt(0, 16, 34, 34), {"type": "Image", "sprite": "hud_star", "color": ORANGE,
                                                          "preserve_aspect": True, "raycast_target": False}]),
                      label("label", rt(0, -22, 124, 34), text, 18, CREAM, True, key=key)]
            extra = [{"type": "rate_us_check", "icon": {"ref": B + "/icon"}, "rate_us": "hud_star",
                      "more_Games": "menu_more_games", "more_games_term": "more_games"}]
            text = None
        # Wide enough for the longest translation ("COMPARTIR", "BEWERTEN") on one line.
        kids.append(button(name, rt(x, BANNER_TOP, 128, 88, (1, 0), (1, 0)), OLIVE, [menu_call(op)], text, key,
                           18, children=kids_b, extra=extra))
        x -= 138
    # The info button and the privacy link it slides out sit above the row, so
    # the bottom right stays clear of the column on a 4:3 tablet.
    kids.append(button("info_btn", rt(-60, BANNER_TOP + 100, 88, 88, (1, 0), (1, 0)), OLIVE,
                       [call("Canvas/main_menu_panel/info_btn", "i_button_listner_script", "i_button_listner"),
                        menu_call("Fb_open")],
                       "i", None, 36, extra=[{"type": "i_button_listner_script",
                                              "privacy_policy_button": {"ref": P + "/privacy_btn"}}]))
    kids.append(free_coins_button(P))
    kids.append(button("privacy_btn", rt(-158, BANNER_TOP + 104, 226, 80, (1, 0), (1, 0)), OLIVE_LIGHT,
                       [menu_call("privacy")], "PRIVACY", "privacy", 20, active=True,
                       extra=[{"type": "Animator", "controller": "menu_slide"}]))
    kids.append(promo_tile(P + "/promo_tile", rt(-60, BANNER_TOP + 204, 150, 166, (1, 0), (1, 0))))
    kids.append(custom_banner())
    return obj("main_menu_panel", [fill(), banner_policy(P, "MainMenuBanner")], kids)


LANGS = [("en", "English"), ("fr", "Français"), ("es", "Español"), ("de", "Deutsch"), ("it", "Italiano"),
         ("pt", "Português")]
FLAGS = {  # stripes, left to right (vertical) or top to bottom (horizontal), with their widths
    "en": ("union", ["#012169ff", "#ffffffff", "#c8102eff"]),
    "fr": ("v", ["#1f3c88ff", "#ffffffff", "#d22630ff"]),
    "es": ("h", ["#c60b1eff", "#ffc400ff", "#ffc400ff", "#c60b1eff"]),
    "de": ("h", ["#111111ff", "#dd0000ff", "#ffce00ff"]),
    "it": ("v", ["#009246ff", "#ffffffff", "#ce2b37ff"]),
    "pt": ("portugal", ["#046a38ff", "#da291cff", "#ffe000ff"]),
}


def union_flag(name, rect, cols, active):
    """The United Kingdom's flag for English: white and red saltires under the
    white-edged red cross, on blue. Drawn in the rectangle's own units, as the
    diagonals are turned panels."""
    import math
    blue, white, red = cols
    w, h = rect["size"]
    diag = math.hypot(w, h)
    angle = math.degrees(math.atan2(h, w))
    kids = []
    for i, a in enumerate((angle, -angle)):
        # Shortened by the band's width so the turned ends stay inside the flag.
        kids.append(obj("saltire_%d" % i, [rt(0, 0, diag - h * 0.3, h * 0.2),
                                            {"type": "Panel", "color": white, "raycast_target": False}],
                        rotation=[0, 0, a]))
        kids.append(obj("saltire_red_%d" % i, [rt(0, 0, diag - h * 0.3, h * 0.067),
                                                {"type": "Panel", "color": red, "raycast_target": False}],
                        rotation=[0, 0, a]))
    kids += [panel("cross_h", rt(0, 0, w, h / 3), white, raycast=False),
             panel("cross_v", rt(0, 0, h / 3, h), white, raycast=False),
             panel("cross_red_h", rt(0, 0, w, h / 5), red, raycast=False),
             panel("cross_red_v", rt(0, 0, h / 5, h), red, raycast=False)]
    return panel(name, rect, blue, kids, active, raycast=False)


def portugal_flag(name, rect, cols, active):
    """Green at the hoist (two fifths), red beyond, and on the line between them
    the yellow armillary sphere holding the white-bordered red shield."""
    green, red, yellow = cols
    h = rect["size"][1]
    kids = [panel("green", rt(0, 0, 0, 0, (0, 0), anchor_max=(0.4, 1)), green, raycast=False),
            panel("red", rt(0, 0, 0, 0, (0.4, 0), anchor_max=(1, 1)), red, raycast=False),
            obj("sphere", [rt(0, 0, h * 0.5, h * 0.5, (0.4, 0.5)),
                           {"type": "Image", "sprite": "hud_ring", "color": yellow, "raycast_target": False}]),
            panel("shield", rt(0, -h * 0.01, h * 0.22, h * 0.26, (0.4, 0.5)), "#ffffffff", raycast=False,
                  children=[panel("inner", rt(0, 0, h * 0.15, h * 0.19), red, raycast=False)])]
    return panel(name, rect, "#00000000", kids, active, raycast=False)


def flag(name, code, rect, active=True):
    kind, cols = FLAGS[code]
    if kind == "union":
        return union_flag(name, rect, cols, active)
    if kind == "portugal":
        return portugal_flag(name, rect, cols, active)
    kids = []
    n = len(cols)
    for i, c in enumerate(cols):
        if kind == "v":
            r = rt(0, 0, 0, 0, (i / n, 0), anchor_max=((i + 1) / n, 1))
        else:
            r = rt(0, 0, 0, 0, (0, 1 - (i + 1) / n), anchor_max=(1, 1 - i / n))
        kids.append(panel("stripe_%d" % i, r, c, raycast=False))
    return panel(name, rect, "#00000000", kids, active, raycast=False)


def flags_node():
    kids = [obj("none", [rt(0, 0, 0, 0)], active=False)]  # language numbers start at 1
    for i, (code, _) in enumerate(LANGS):
        kids.append(flag("flag_" + code, code, rt(0, 0, 64, 42), active=(i == 0)))
    return obj("flags", [rt(0, 0, 64, 42)], kids)


def lang_png_refs():
    base = "Canvas/main_menu_panel/language_btn/flags/"
    return [{"ref": base + "none"}] + [{"ref": base + "flag_" + c} for c, _ in LANGS]


def settings_panel():
    P = "Canvas/setting_menu_panel/dialog"

    def row(name, y, title, key, is_music, slider_cls):
        value_op = "on_slider_change"
        slider_path = P + "/" + name + "/slider"
        toggle_path = P + "/" + name + "/toggle"
        off_op = "music_clicked_off" if is_music else "sound_clicked_off"
        on_op = "music_clicked_on" if is_music else "sound_clicked_on"
        slider = obj("slider", [rt(40, 0, 360, 40, (0.5, 0.5)),
                                {"type": "Image", "color": "#00000088"},
                                {"type": "Slider", "value": 0.5,
                                 "fill_rect": {"ref": slider_path + "/fill"},
                                 "handle_rect": {"ref": slider_path + "/handle"},
                                 "on_value_changed": call(slider_path, slider_cls, value_op)},
                                {"type": slider_cls, "sen_slider": {"ref": slider_path}}],
                     [panel("fill", rt(0, 0, 0, 0, (0, 0), (0, 0.5), (0, 1)), ORANGE, raycast=False),
                      panel("handle", rt(0, 0, 34, 64), CREAM, raycast=False)])
        toggle = obj("toggle", [rt(300, 0, 140, 74, (0.5, 0.5)),
                                {"type": "sprite_switch", "is_music": is_music,
                                 "Tick": {"ref": toggle_path + "/on"}, "cross": {"ref": toggle_path + "/off"}}],
                     [button("on", fill(), GREEN, [menu_call(off_op, {"ref": toggle_path})], "ON", "on", 26),
                      button("off", fill(), RED, [menu_call(on_op, {"ref": toggle_path})], "OFF", "off", 26,
                             active=False)])
        return obj(name, [rt(0, y, 700, 80)], [
            label("name", rt(-260, 0, 200, 60), title, 30, CREAM, True, "middle_left", key=key),
            slider, toggle])

    def sensitivity_row(y):
        # The look sensitivity: the slider shows half the stored "sen_value"
        # and the look follows it as it moves. No switch: it has no "off".
        slider_path = P + "/sensitivity/slider"
        slider = obj("slider", [rt(110, 0, 420, 40, (0.5, 0.5)),
                                {"type": "Image", "color": "#00000088"},
                                {"type": "Slider", "value": 0.5,
                                 "fill_rect": {"ref": slider_path + "/fill"},
                                 "handle_rect": {"ref": slider_path + "/handle"},
                                 "on_value_changed": call(slider_path, "sensitivity_value", "on_slider_change")},
                                {"type": "sensitivity_value", "slider": {"ref": slider_path}}],
                     [panel("fill", rt(0, 0, 0, 0, (0, 0), (0, 0.5), (0, 1)), ORANGE, raycast=False),
                      panel("handle", rt(0, 0, 34, 64), CREAM, raycast=False)])
        return obj("sensitivity", [rt(0, y, 700, 80)], [
            label("name", rt(-235, 0, 250, 60), "SENSITIVITY", 26, CREAM, True, "middle_left", key="sensitivity"),
            slider])

    def graphics_rows(y):
        # The quality preset (three buttons, the chosen one lit) and the
        # render scale (a slider from 50 to 100 %), stored at once and applied
        # by the window from the next frame.
        G = P + "/graphics"
        slider_path = G + "/scale/slider"
        presets = [button(name, rt(-40 + 170 * i, 0, 160, 70), OLIVE_LIGHT,
                          [call(G, "graphics_options", "set_quality", i)], text, name, 24)
                   for i, (name, text) in enumerate([("low", "LOW"), ("medium", "MEDIUM"), ("high", "HIGH")])]
        quality = obj("quality", [rt(0, y, 700, 80)], [
            label("name", rt(-235, 0, 250, 60), "QUALITY", 26, CREAM, True, "middle_left", key="quality")] + presets)
        slider = obj("slider", [rt(60, 0, 320, 40, (0.5, 0.5)),
                                {"type": "Image", "color": "#00000088"},
                                {"type": "Slider", "value": 1, "min_value": 0.5, "max_value": 1,
                                 "fill_rect": {"ref": slider_path + "/fill"},
                                 "handle_rect": {"ref": slider_path + "/handle"},
                                 "on_value_changed": call(G, "graphics_options", "on_scale_change")}],
                     [panel("fill", rt(0, 0, 0, 0, (0, 0), (0, 0.5), (0, 1)), ORANGE, raycast=False),
                      panel("handle", rt(0, 0, 34, 64), CREAM, raycast=False)])
        scale = obj("scale", [rt(0, y - 82, 700, 80)], [
            label("name", rt(-235, 0, 250, 60), "RESOLUTION", 26, CREAM, True, "middle_left", key="render_scale"),
            slider, label("value", rt(290, 0, 100, 60), "100%", 26, CREAM, True)])
        return obj("graphics", [fill(), {
            "type": "graphics_options",
            "quality_buttons": [{"ref": G + "/quality/" + n} for n in ("low", "medium", "high")],
            "selected_color": ORANGE, "normal_color": OLIVE_LIGHT,
            "scale_slider": {"ref": slider_path}, "scale_text": {"ref": G + "/scale/value"}}],
            [quality, scale])

    # Fits the shortest canvas (20:9 shows 679 units of height), beside the coins box.
    dialog = framed("dialog", rt(0, -28, 820, 620), [
        row("music", 196, "MUSIC", "music", True, "music_value"),
        row("sound", 114, "SOUND", "sound", False, "sound_value"),
        sensitivity_row(32),
        graphics_rows(-50),
        button("back_btn", rt(0, 32, 260, 88, (0.5, 0), (0.5, 0)), ORANGE, [menu_call("back_of_setting_pressed")],
               "BACK", "back", 32, "#1c1a12ff"),
    ], title="SETTINGS", title_key="settings")
    return obj("setting_menu_panel", [fill()], [panel("shade", fill(), "#00000088"), dialog], active=False)


SLOTS = 7  # level buttons per page
LEVELS_IN_MISSION = 21  # the last is the shooting range

# Each level's map, named on its tile (a page holds levels of several maps).
from gen_levels import LEVELS as _CAMPAIGN
MAP_TERMS = {"env_1": "map_desert", "env_2": "map_harbour", "env_3": "map_mountain"}
LEVEL_MAPS = [""] + [MAP_TERMS[_CAMPAIGN[n][0].split("_assault")[0]] for n in range(1, LEVELS_IN_MISSION)] + [""]
MAP_TR = {"map_desert": ["DESERT", "DÉSERT", "DESIERTO", "WÜSTE", "DESERTO", "DESERTO"],
          "map_harbour": ["HARBOUR", "PORT", "PUERTO", "HAFEN", "PORTO", "PORTO"],
          "map_mountain": ["MOUNTAIN", "MONTAGNE", "MONTAÑA", "GEBIRGE", "MONTAGNA", "MONTANHA"]}
# The level pages' subtitles: the range of levels each page holds.
_LEVELS_WORD = ["LEVELS", "NIVEAUX", "NIVELES", "LEVEL", "LIVELLI", "NÍVEIS"]
_AND_RANGE = ["AND THE SHOOTING RANGE", "ET LE CHAMP DE TIR", "Y EL CAMPO DE TIRO", "UND DER SCHIESSSTAND",
              "E IL POLIGONO DI TIRO", "E A CARREIRA DE TIRO"]
PAGE_TR = {}
for _p in range(1, LEVELS_IN_MISSION // SLOTS + 1):
    _first, _last = (_p - 1) * SLOTS + 1, _p * SLOTS
    PAGE_TR["levels_page_%d" % _p] = [
        ("%s %d - %d %s" % (w, _first, _last - 1, r)) if _last == LEVELS_IN_MISSION else ("%s %d - %d" % (w, _first, _last))
        for w, r in zip(_LEVELS_WORD, _AND_RANGE)]
PAGE_TITLES = [""] + ["levels_page_%d" % p for p in range(1, LEVELS_IN_MISSION // SLOTS + 1)]


def open_tile(name, path, level, pos, calls, map_term="", range_tile=False):
    """An open level's tile: its map above the number, the marker (ring and
    NEW) of the newest level, the shooting range's name on the last one."""
    x, y = pos
    return button(name, rt(x, y, 124, 124), OLIVE_LIGHT, calls, children=[
        panel("marker", rt(0, 0, 12, 12, (0, 0), anchor_max=(1, 1)), "#00000000", raycast=False, children=[
            panel("ring", rt(0, 0, 0, 8, (0, 1), (0.5, 1), (1, 1)), ORANGE, raycast=False),
            label("new", rt(0, 14, 0, 24, (0, 0), (0.5, 0), (1, 0)), "NEW", 18, ORANGE, True, key="new")]),
        label("number", rt(0, 6, 0, 0, (0, 0), anchor_max=(1, 1)), str(level), 54, CREAM, True, active=not range_tile),
        label("range", rt(0, 12, 112, 64), "SHOOTING RANGE", 20, CREAM, True, key="range_tile", active=range_tile),
        map_caption(map_term, KHAKI)],
        extra=[{"type": "LevelUnlockedHandler", "MyLevel": level, "MyText": {"ref": path + "/number"}}])


def locked_tile(name, path, level, pos, calls, map_term="", range_tile=False):
    x, y = pos
    return button(name, rt(x, y, 124, 124), "#3a3a36ee", calls, children=[
        label("number", rt(0, 10, 0, 0, (0, 0), anchor_max=(1, 1)), str(level), 40, "#8c8c82ff", True,
              active=not range_tile),
        label("range", rt(0, 18, 112, 56), "SHOOTING RANGE", 18, "#8c8c82ff", True, key="range_tile",
              active=range_tile),
        label("lock", rt(0, 16, 0, 30, (0, 0), (0.5, 0), (1, 0)), "LOCKED", 18, KHAKI, key="locked"),
        map_caption(map_term, "#8c8c82ff")],
        extra=[{"type": "LevelUnlockedHandler", "MyLevel": level, "MyText": {"ref": path + "/number"}}])


def map_caption(term, color):
    """The tile's map, along its top; hidden where a level has none (the range)."""
    o = label("map", rt(0, -6, 0, 22, (0, 1), (0.5, 1), (1, 1)), EN_MAP.get(term, ""), 15, color, True,
              key=term or None, active=bool(term))
    if not term:  # the pages give it a map when they fill the slot
        o["components"].append({"type": "Localize", "Term": ""})
    return o


EN_MAP = {k: v[0] for k, v in MAP_TR.items()}


def level_panel():
    P = "Canvas/level_selection_panel"
    page = P + "/page"
    slots = []
    unlocked = [None]
    locked = [None]
    # The row of tiles stays clear of the arrows on the narrowest canvas (4:3).
    for s in range(1, SLOTS + 1):
        x = (s - 4) * 132
        y = 40 if s % 2 else -40
        upath = page + "/open_%d" % s
        lpath = page + "/locked_%d" % s
        slots.append(open_tile("open_%d" % s, upath, s, (x, y), [menu_call("level_btn_pressed_2", {"ref": upath})],
                               LEVEL_MAPS[s]))
        slots.append(locked_tile("locked_%d" % s, lpath, s, (x, y), [menu_call("LOCKED")], LEVEL_MAPS[s]))
        unlocked.append({"ref": upath})
        locked.append({"ref": lpath})
    page_obj = obj("page", [rt(0, -10, 1100, 300), {"type": "Animator", "controller": "level_page"}], slots)
    kids = [
        panel("shade", fill(), "#0000009a"),
        label("title", rt(0, -60, 900, 70, (0.5, 1), (0.5, 1)), "SELECT LEVEL", 54, ORANGE, True, key="select_level"),
        # The levels the page holds; each tile names its map.
        label("mission", rt(0, -120, 900, 40, (0.5, 1), (0.5, 1)), PAGE_TR["levels_page_1"][0], 26, KHAKI,
              key="levels_page_1"),
        page_obj,
        safe(button("prev_btn", rt(12, 0, 80, 160, (0, 0.5), (0, 0.5)), OLIVE,
                    [call(P, "level_next_controller", "pre_btn_click")], "<", None, 60)),
        safe(button("next_btn", rt(-12, 0, 80, 160, (1, 0.5), (1, 0.5)), OLIVE,
                    [call(P, "level_next_controller", "next_btn_click")], ">", None, 60)),
        # BACK and STORE in the corners beside the banner (clear of it on the
        # narrowest canvas, 4:3); the video offer above the banner.
        button("back_btn", rt(60, BANNER_TOP - 72, 196, 88, (0, 0), (0, 0)), OLIVE,
               [menu_call("back_of_level_selection_pressed")], "BACK", "back", 30),
        button("store_btn", rt(-60, BANNER_TOP - 72, 196, 88, (1, 0), (1, 0)), OLIVE, [menu_call("store_open", 1)],
               "STORE", "store", 30),
        label("hint", rt(0, BANNER_TOP + 82, 700, 30, (0.5, 0), (0.5, 0)), "Swipe or use the arrows to see more levels",
              20, KHAKI, key="swipe_hint"),
        # Hidden while no video is ready and once every level is open.
        video_offer("unlock_level_btn", rt(0, BANNER_TOP, 460, 76, (0.5, 0), (0.5, 0)), P + "/unlock_level_btn",
                    {"IsUnlockLevels": True, "panel_to_enable_for_reward": {"ref": "Canvas/level_unlocked_panel"},
                     "LevelSelection": {"ref": P}}, "VIDEO: UNLOCK NEXT LEVEL", "unlock_level_video", 24),
        free_coins_button(P),
        custom_banner(),
    ]
    return obj("level_selection_panel",
               [fill(), {"type": "level_next_controller", "PanelToOpen": {"ref": page},
                         "unlocked_levels": unlocked, "locked_levels": locked, "level_maps": LEVEL_MAPS,
                         "page_titles": PAGE_TITLES, "page_title": {"ref": P + "/mission"}},
                banner_policy(P, "LevelSelectionBanner")], kids, active=False)


# ----------------------------------------------------------------- scrolled level lists
# The two other ways to lay the levels out, as prefabs a level panel can hold
# in place of the pages: a row the finger scrolls that glides to the newest
# open level (level_list_scroll, levelSelection_Scroll), and the single page's
# row slid so the newest level lines up with a marker (level_list_glide,
# LevelSelectionScroll). Both rows are one tile a level, each naming its map;
# their tiles reach the live main menu through LevelUnlockedHandler.
LIST_STEP = 140  # between tiles, canvas units


def level_row(root, view_ops):
    """The view (a ScrollView over the whole width), its middle marker and the
    row of open and locked tiles; level i sits at (i - 1) x LIST_STEP."""
    V = root + "/view"
    C = V + "/content"
    tiles, unlocked, locked = [], [None], [None]
    for i in range(1, LEVELS_IN_MISSION + 1):
        x = (i - 1) * LIST_STEP
        rng = i == LEVELS_IN_MISSION
        upath, lpath = C + "/open_%d" % i, C + "/locked_%d" % i
        tiles.append(open_tile("open_%d" % i, upath, i, (x, 0), [call(upath, "LevelUnlockedHandler", "pressed")],
                               LEVEL_MAPS[i], rng))
        tiles.append(locked_tile("locked_%d" % i, lpath, i, (x, 0),
                                 [call(lpath, "LevelUnlockedHandler", "locked_pressed")], LEVEL_MAPS[i], rng))
        unlocked.append({"ref": upath})
        locked.append({"ref": lpath})
    last = -(LEVELS_IN_MISSION - 1) * LIST_STEP
    view = obj("view", [rt(0, -10, 0, 220, (0, 0.5), anchor_max=(1, 0.5)),
                        {"type": "Image", "color": "#00000000"},  # takes the finger between tiles
                        dict({"type": "ScrollView", "content": {"ref": C}, "horizontal": True,
                              "min_position": last, "max_position": 0}, **view_ops)], [
        # The middle, where the newest level comes to rest: a frame behind it.
        obj("mid", [rt(0, 0, 140, 140), {"type": "Image", "color": ORANGE + "", "raycast_target": False}]),
        obj("content", [rt(0, 0, 0, 0)], tiles)])
    return view, unlocked, locked


def level_list_scroll():
    R = "level_list_scroll"
    view, unlocked, locked = level_row(R, {
        "on_begin_drag": [call(R, "levelSelection_Scroll", "StartDrag")],
        "on_end_drag": [call(R, "levelSelection_Scroll", "EndDrag")]})
    C = R + "/view/content"
    return {"objects": [obj(R, [fill(),
        {"type": "level_selection_locking", "unlocked_levels": unlocked, "locked_levels": locked},
        {"type": "levelSelection_Scroll", "Scroll_Type": "HORIZONTAL", "mid_coll": {"ref": R + "/view/mid"},
         "unlocked": unlocked, "panel": {"ref": C}, "scroll": {"ref": R + "/view"},
         "bttn": [{"ref": C + "/open_1"}, {"ref": C + "/open_%d" % LEVELS_IN_MISSION}]}], [view])]}


def level_list_glide():
    R = "level_list_glide"
    view, unlocked, locked = level_row(R, {"on_begin_drag": [call(R, "LevelSelectionScroll", "StartDrag")]})
    return {"objects": [obj(R, [fill(),
        {"type": "level_selection_locking", "unlocked_levels": unlocked, "locked_levels": locked},
        {"type": "LevelSelectionScroll", "Scroll_Type": "HORIZONTAL", "frames": 30,
         "Com1": {"ref": R + "/view/mid"}, "panel": {"ref": R + "/view/content"}}], [view])]}


def level_lists_scene():
    """Both lists on a level panel of their own, with a main menu that takes
    the level chosen (data/scenes/level_lists.json): "Canvas/scroll" shows,
    "Canvas/glide" waits hidden; the weapon screen is an empty panel."""
    def holder(name, prefab, active):
        return obj(name, [fill()], [
            panel("shade", fill(), "#0000009a", raycast=False),
            label("title", rt(0, -60, 900, 70, (0.5, 1), (0.5, 1)), "SELECT LEVEL", 54, ORANGE, True,
                  key="select_level"),
            {"prefab": prefab, "name": prefab}], active)
    canvas = obj("Canvas", [{"type": "Canvas"}], [
        holder("scroll", "level_list_scroll", True), holder("glide", "level_list_glide", False),
        obj("weapons", [fill()], active=False)])
    menu = obj(MENU, [{"type": "main_menu_1", "level_selection_panel": {"ref": "Canvas/scroll"},
                       "Weapon_Selection": {"ref": "Canvas/weapons"}}])
    return {"objects": [menu_camera(), backdrop(), menu, canvas]}


# Weapon pages: number, name term, English name, price, shape, upgrade rows (name, final, prices).
WEAPONS = [
    (1, "weapon_1", "SR-1 SNIPER RIFLE", 0, "sniper",
     [("damage", 4, [0, 0, 400, 900, 1500]), ("clipsize", 4, [0, 0, 300, 700, 1200]),
      ("zoom", 4, [0, 0, 250, 600, 1000]), ("stability", 4, [0, 0, 250, 600, 1000])]),
    (2, "weapon_2", "RL-7 ROCKET LAUNCHER", 2500, "rocket",
     [("damage", 4, [0, 0, 700, 1400, 2200]), ("clipsize", 3, [0, 0, 800, 1600]),
      ("zoom", 3, [0, 0, 400, 900]), ("stability", 3, [0, 0, 400, 900])]),
    (3, "weapon_3", "SR-50 HEAVY SNIPER", 3500, "heavy",
     [("damage", 5, [0, 0, 600, 1200, 2000, 3000]), ("clipsize", 5, [0, 0, 500, 1000, 1800, 2600]),
      ("zoom", 5, [0, 0, 400, 800, 1400, 2000]), ("stability", 5, [0, 0, 400, 800, 1400, 2000])]),
    (4, "weapon_4", "MG-4 MACHINE GUN", 8000, "mg",
     [("damage", 5, [0, 0, 700, 1400, 2400, 3400]), ("clipsize", 5, [0, 0, 600, 1200, 2000, 3000]),
      ("zoom", 3, [0, 0, 500, 1000]), ("stability", 5, [0, 0, 500, 1000, 1700, 2500])]),
]
# Videos watched to the end that unlock a weapon instead of its price.
VIDEOS_FOR_WEAPON = {2: 3, 3: 5, 4: 8}
STAT_NAMES = {"clipsize": ("stat_clipsize", "CLIP SIZE"), "damage": ("stat_damage", "DAMAGE"),
              "zoom": ("stat_zoom", "ZOOM"), "stability": ("stat_stability", "STABILITY")}


# The weapon screen shows each gun as its first-person model looks, rendered from the side by
# tools/art/weapons_fp.py into data/sprites/shop_<prefab>.png.
PICTURES = {"sniper": "shop_sniper_1", "rocket": "shop_rocket_launcher", "heavy": "shop_sniper_2",
            "mg": "shop_machine_gun"}


# The statistics sit between the picture and the UPGRADE button, clear of it on
# the shortest canvas (20:9 shows 679 units of height).
STATS_Y = -78


def weapon_picture(shape):
    """The weapon's picture, kept to its proportions inside the page's art box."""
    return obj("art", [rt(0, 60, 680, 180), {"type": "Image", "sprite": PICTURES[shape], "color": "#ffffffff",
                                             "preserve_aspect": True, "raycast_target": False}])


# The kind flags of each weapon's gun, read from its prefab, so that the weapon
# screen's bars follow the same rules as the gun in a mission.
GUN_PREFABS = {1: "sniper_1", 2: "rocket_launcher", 3: "sniper_2", 4: "machine_gun"}
KIND_FLAGS = (("SemiAuto", False), ("InfinityAmmo", True), ("is_machine_gun", False), ("is_rocket_launcher", False))


def gun_kind(n):
    with open(os.path.join(ROOT, "data", "prefabs", GUN_PREFABS[n] + ".json")) as f:
        doc = json.loads("\n".join(line for line in f if not line.lstrip().startswith("//")))
    gun = next(c for c in doc["objects"][0]["components"] if c["type"] == "Gun")
    return {flag: gun.get(flag, default) for flag, default in KIND_FLAGS}


def weapon_page(n, key, name, price, shape, rows):
    P = "Canvas/Weapon_Selection/weapon_button/gun_%d" % n
    kind = gun_kind(n)
    stats = []
    for i, (stat, final, _) in enumerate(rows):
        skey, sname = STAT_NAMES[stat]
        spath = P + "/stat_%s" % stat
        # What the weapon does now (orange), what it can be upgraded to (faint),
        # against the best weapon, and the number itself.
        bar = {"type": "Image", "color": ORANGE, "image_type": "filled", "fill_method": "horizontal",
               "fill_amount": 0.2, "raycast_target": False}
        stats.append(obj("stat_%s" % stat, [rt(-270 + i * 180, STATS_Y, 170, 84),
                                            dict({"type": "stat_bar", "inventory_name": stat, "weapon_number": n,
                                                  "final_value": final, "bar_image": {"ref": spath + "/bar"},
                                                  "reach_image": {"ref": spath + "/reach"},
                                                  "value_text": {"ref": spath + "/value"}}, **kind)], [
            label("name", rt(0, 24, 170, 24), sname, 18, CREAM, key=skey),
            panel("bar_back", rt(0, 2, 160, 12), "#00000099", raycast=False),
            obj("reach", [rt(0, 2, 160, 12), dict(bar, color="#e0a53a55")]),
            obj("bar", [rt(0, 2, 160, 12), bar]),
            label("value", rt(0, -22, 170, 26), "0", 20, ORANGE, True)]))
    unlocked = obj("unlocked", [fill()], [
        button("equip_btn", rt(0, 40, 300, 88, (0.5, 0), (0.5, 0)), OLIVE_LIGHT,
               [call(P, "equip_weapon_buttons", "btn_equip")], "EQUIP", "equip", 36),
        obj("equipped", [rt(-150, 40, 280, 88, (0.5, 0), (0.5, 0)), {"type": "Image", "color": "#00000066"}],
            [label("label", fill(), "EQUIPPED", 30, GREEN, True, key="equipped")]),
        # The row keeps clear of the corners' BACK and STORE on a 4:3 tablet.
        button("play_btn", rt(150, 40, 280, 88, (0.5, 0), (0.5, 0)), ORANGE,
               [call("Canvas/Weapon_Selection", "weapon_selection", "next_pressed")], "PLAY", "play", 44,
               "#1c1a12ff"),
        button("upgrade_btn", rt(0, 138, 300, 80, (0.5, 0), (0.5, 0)), OLIVE_LIGHT,
               [call("Canvas/Weapon_Selection", "weapon_selection", "upgrade_weapon", n)], "UPGRADE", "upgrade", 30),
    ])
    locked_kids = [
        obj("price_box", [rt(-150, 40, 280, 88, (0.5, 0), (0.5, 0)), {"type": "Image", "color": "#00000066"}], [
            coin("coin", rt(-90, 0, 34, 34)),
            label("price", rt(30, 0, 200, 60), str(price), 38, "#f4d060ff", True)]),
        button("buy_btn", rt(150, 40, 280, 88, (0.5, 0), (0.5, 0)), GREEN,
               [call("Canvas/Weapon_Selection", "weapon_selection", "buy_weapon", {"ref": P + "/locked/price_box/price"})],
               "BUY", "buy", 40),
        # Under the weapon's name, clear of the statistics on the shortest canvas.
        label("lock", rt(0, -166, 400, 34, (0.5, 1), (0.5, 1)), "LOCKED", 26, KHAKI, True, key="locked")]
    if n in VIDEOS_FOR_WEAPON:
        # Each video watched to the end counts towards the weapon; the last one unlocks and equips it.
        locked_kids.append(video_offer("video_btn", rt(0, 136, 640, 76, (0.5, 0), (0.5, 0)), P + "/locked/video_btn",
                    {"IsUnlockCarsOrWeapons": True, "num": n, "CalledFromWeaponNumber": 0,
                     "HowManyAds": VIDEOS_FOR_WEAPON[n], "NumberText": {"ref": P + "/locked/video_btn/count"},
                     "panel_to_enable_for_reward": {"ref": "Canvas/Weapon_Selection/weapon_unlocked"}},
                    children=[label("label", rt(-60, 0, 500, 60), "WATCH VIDEOS TO UNLOCK", 26, CREAM, True,
                                    key="weapon_video"),
                              label("count", rt(250, 0, 110, 60), "0/%d" % VIDEOS_FOR_WEAPON[n], 32, "#f4d060ff",
                                    True)]))
    locked = obj("locked", [fill()], locked_kids)
    kids = [
        label("name", rt(0, -116, 900, 60, (0.5, 1), (0.5, 1)), name, 44, CREAM, True, key=key),
        weapon_picture(shape),
        panel("stats_back", rt(0, STATS_Y, 740, 84), DARK, raycast=False),
    ] + stats + [unlocked, locked]
    return obj("gun_%d" % n, [fill(), {"type": "guns", "this_weapon_no": n,
                                       "locked_obj": {"ref": P + "/locked"},
                                       "unlocked_obj": {"ref": P + "/unlocked"}},
                              {"type": "equip_weapon_buttons",
                               "equip_btn_obj": {"ref": P + "/unlocked/equip_btn"},
                               "equiped_btn_obj": {"ref": P + "/unlocked/equipped"},
                               "play_button": {"ref": P + "/unlocked/play_btn"}}], kids, active=False)


def upgrade_page(n, key, name, rows):
    P = "Canvas/Weapon_Selection/upgrade_panel/upgrade_%d" % n
    tabs, trays, buttons_, images = [], [], [], []
    for i, (stat, final, prices) in enumerate(rows):
        skey, sname = STAT_NAMES[stat]
        tpath = P + "/tab_%s" % stat
        y = 126 - i * 86  # the rows start below the weapon's name on the shortest canvas
        tabs.append(button("tab_%s" % stat, rt(-200, y, 520, 74), OLIVE_LIGHT,
                           [call(P, "InventoryHandler", "ChangeInventory", i + 1)], children=[
                               panel("marker", rt(0, 0, 10, 0, (0, 0), (0, 0.5), (0, 1)), CREAM, raycast=False),
                               label("name", rt(20, 12, 240, 30, (0, 0.5), (0, 0.5)), sname, 22, CREAM, True,
                                     "middle_left", key=skey),
                               panel("bar_back", rt(20, -14, 360, 14, (0, 0.5), (0, 0.5)), "#00000099", raycast=False),
                               obj("bar", [rt(20, -14, 360, 14, (0, 0.5), (0, 0.5)),
                                           {"type": "Image", "color": ORANGE, "image_type": "filled",
                                            "fill_method": "horizontal", "fill_amount": 0.2, "raycast_target": False}]),
                               label("percent", rt(-20, 0, 100, 40, (1, 0.5), (1, 0.5)), "20 %", 24, ORANGE, True,
                                     "middle_right")],
                           extra=[{"type": "inventory", "inventory_name": stat, "weapon_number": n,
                                   "initial_value": 1, "final_value": final, "upgrade_prices": prices,
                                   "upgrade_price_text": {"ref": P + "/tray_%s/cost/price" % stat},
                                   "percentage": {"ref": tpath + "/percent"},
                                   "bar_image": {"ref": tpath + "/bar"},
                                   "upgrade_btn": {"ref": P + "/upgrade_btn_%s" % stat},
                                   "cost_obj": {"ref": P + "/tray_%s/cost" % stat},
                                   "max_obj": {"ref": P + "/tray_%s/max" % stat},
                                   "not_enough_coinobj": {"ref": "Canvas/not_enough_panel"}}]))
        images.append({"ref": tpath + "/marker"})
        # The price of the next level, or MAX once the statistic is finished.
        trays.append(obj("tray_%s" % stat, [rt(300, 36, 300, 70), {"type": "Image", "color": "#00000066"}], [
            obj("cost", [fill()], [
                coin("coin", rt(-100, 0, 34, 34)),
                label("price", rt(30, 0, 200, 60), str(prices[2] if len(prices) > 2 else 0), 38, "#f4d060ff",
                      True)]),
            label("max", fill(), "MAX", 38, ORANGE, True, key="max")],
            active=False))
        buttons_.append(button("upgrade_btn_%s" % stat, rt(300, -64, 300, 84), GREEN,
                               [call(tpath, "inventory", "upgrade_pressed")], "UPGRADE", "upgrade", 34,
                               active=False,
                               extra=[{"type": "upgradeText", "Stringtext": "upgraded_" + stat,
                                       "text": {"ref": "Canvas/Weapon_Selection/upgrade_message/dialog/text"}}]))
        EN["upgraded_" + stat] = "%s UPGRADED!" % sname
    # The tabs count from 1 (the page opens on tab 1), so entry 0 is empty.
    images = [None] + images
    tray_refs = [None] + [{"ref": P + "/" + t["name"]} for t in trays]
    btn_refs = [None] + [{"ref": P + "/" + b["name"]} for b in buttons_]
    kids = [label("name", rt(0, -116, 900, 60, (0.5, 1), (0.5, 1)), name, 40, CREAM, True, key=key),
            label("hint", rt(300, 126, 320, 40), "Pick a statistic to improve", 20, KHAKI, key="pick_stat",
                  active=False)]
    kids += tabs + trays + buttons_
    return obj("upgrade_%d" % n, [fill(), {"type": "InventoryHandler", "upgradeButtons": btn_refs,
                                           "coinsTrays": tray_refs, "fillImages": images,
                                           "hint": {"ref": P + "/hint"}}], kids, active=False)


def weapon_panel():
    P = "Canvas/Weapon_Selection"
    ws = "weapon_selection"
    pages = [obj("gun_0", [fill()], active=False)] + [weapon_page(n, k, nm, pr, sh, rows)
                                                      for n, k, nm, pr, sh, rows in WEAPONS]
    upgrades = [obj("upgrade_0", [fill()], active=False)] + [upgrade_page(n, k, nm, rows)
                                                             for n, k, nm, pr, sh, rows in WEAPONS]
    browse = obj("weapon_button", [fill()], pages + [
        safe(button("prev_btn", rt(12, 20, 80, 160, (0, 0.5), (0, 0.5)), OLIVE,
                    [call(P, ws, "prev_weapon_btn_click")], "<", None, 60)),
        safe(button("next_btn", rt(-12, 20, 80, 160, (1, 0.5), (1, 0.5)), OLIVE,
                    [call(P, ws, "next_weapon_btn_click")], ">", None, 60)),
        button("back_btn", rt(60, 40, 220, 88, (0, 0), (0, 0)), OLIVE, [call(P, ws, "back_pressed")],
               "BACK", "back", 30),
        button("store_btn", rt(-60, 40, 220, 88, (1, 0), (1, 0)), OLIVE, [menu_call("store_open", 1)],
               "STORE", "store", 30),
    ])
    upgrade = obj("upgrade_panel", [fill()], upgrades + [
        button("back_btn", rt(60, 40, 220, 88, (0, 0), (0, 0)), OLIVE, [call(P, ws, "back_of_upgrade")],
               "BACK", "back", 30),
    ], active=False)
    message = obj("upgrade_message", [fill()], [
        panel("shade", fill(), "#00000099"),
        framed("dialog", rt(0, 0, 620, 300), [
            obj("text", [rt(0, 30, 560, 80), {"type": "Text", "text": "", "font_size": 38, "color": ORANGE,
                                              "bold": True, "raycast_target": False},
                         {"type": "Localize", "Term": ""}]),
            button("ok_btn", rt(0, 32, 220, 88, (0.5, 0), (0.5, 0)), ORANGE, [call(P, ws, "ok_UpgradePanelForText")],
                   "OK", "ok", 32, "#1c1a12ff")])], active=False)
    unlocked_msg = obj("weapon_unlocked", [fill()], [
        panel("shade", fill(), "#00000099"),
        framed("dialog", rt(0, 0, 640, 320), [
            label("text", rt(0, 20, 580, 70), "It is equipped and ready for your next mission.", 28, CREAM,
                  key="weapon_unlocked_text"),
            # The screen is shown afresh, on the newly equipped weapon.
            button("ok_btn", rt(0, 32, 220, 88, (0.5, 0), (0.5, 0)), ORANGE,
                   [call(P + "/weapon_unlocked", "SceneObject", "set_active", False),
                    call(P, "SceneObject", "set_active", False), call(P, "SceneObject", "set_active", True)],
                   "OK", "ok", 32, "#1c1a12ff")], title="WEAPON UNLOCKED!", title_key="weapon_unlocked")],
        active=False)
    # Caption over the number, both centred, so any translation sits balanced in the box.
    level = obj("level_header", [rt(40, -40, 220, 84, (0, 1), (0, 1), (0, 1)), {"type": "Image", "color": DARK},
                                 {"type": "header_values", "level_txt": {"ref": P + "/level_header/value"}}], [
        label("name", rt(0, 20, 210, 30), "LEVELS OPEN", 18, KHAKI, True, key="levels_open"),
        label("value", rt(0, -14, 210, 44), "1", 34, ORANGE, True)])
    return obj("Weapon_Selection", [fill(), {
        "type": ws, "guns": [{"ref": P + "/weapon_button/" + p["name"]} for p in pages],
        "guns_upgrade": [{"ref": P + "/upgrade_panel/" + u["name"]} for u in upgrades],
        "UpgradePanelForText": {"ref": P + "/upgrade_message"},
        "loading_panel": {"ref": "Canvas/loading_panel"},
        "main_menu_panel": {"ref": "Canvas/main_menu_panel"},
        "level_sel_panel": {"ref": "Canvas/level_selection_panel"},
        "store_panel": {"ref": "Canvas/store_panel"},
        "not_enough_coinobj": {"ref": "Canvas/not_enough_panel"},
        "weapon_button": {"ref": P + "/weapon_button"},
        "upgrade_panel": {"ref": P + "/upgrade_panel"},
        "total_coins_text": {"ref": "Canvas/coins_box/coins"}}],
        [panel("shade", fill(), "#000000a0"), browse, upgrade, level, free_coins_button(P), message, unlocked_msg],
        active=False)


# Store pages: (index, term, English title, pack operation or None, packs of (count, price)).
# Pages count from 1, as the store opens on page 1 and the mission's item
# buttons ask for page 1 (medic kits) or 2 (air strikes); entry 0 is empty.
# The item pages end with a tile that pays one item for a video (its flag).
STORE_PAGES = [
    (1, "medic_packs", "MEDIC KITS", "buy_medic_pack", [(1, 100), (5, 400), (12, 800)]),
    (2, "air_strikes", "AIR STRIKES", "buy_air_strike_pack", [(1, 150), (5, 600), (12, 1200)]),
    # The mission's out-of-rockets offer, the same 3 for 750 (InGameGUI::kRocketKit*).
    (3, "rockets", "ROCKETS", "buy_rocket_pack", [(3, 750)]),
]


PACK_X = [-339, -113, 113, 339]  # the store's four tiles in a row
# Each item's picture and tint, as on the mission's item buttons (tools/gen_mission_gui.py);
# the medic kits slow the soldiers, so theirs is an hourglass (tools/make_item_icons.py).
PACK_ICONS = {"buy_medic_pack": ("hud_hourglass", "#5fd35fff"), "buy_air_strike_pack": ("hud_airstrike", "#ff9a3cff"),
              "buy_rocket_pack": ("hud_rocket", "#e0b445ff")}


def pack_top(op, count):
    """The item's picture beside the number of items in the pack."""
    sprite, tint = PACK_ICONS[op]
    return [obj("icon", [rt(-64, 50, 56, 56), {"type": "Image", "sprite": sprite, "color": tint,
                                               "preserve_aspect": True, "raycast_target": False}]),
            label("count", rt(24, 50, 150, 80), "x%d" % count, 64, CREAM, True)]


def store_panel():
    P = "Canvas/store_panel"
    tabs, pages, tab_on = [], [], []
    for k, (i, key, title, op, packs) in enumerate(STORE_PAGES):
        tabs.append(button("tab_%d" % i, rt(-300 + k * 300, 140, 280, 80), "#38442eff",
                           [call(P, "store_selection", "item_clicked", i)], title, key, 26))
        tab_on.append(panel("tab_on_%d" % i, rt(-300 + k * 300, 140 - 44, 280, 8), ORANGE, raycast=False,
                            active=False))
        kids = []
        for j, (count, price) in enumerate(packs):
            bpath = P + "/dialog/page_%d/pack_%d" % (i, j)
            kids.append(button("pack_%d" % j, rt(PACK_X[j] if len(packs) > 1 else 0, -10, 210, 250), OLIVE_LIGHT,
                               [call(P, "store_selection", op, {"ref": bpath})], children=pack_top(op, count) + [
                                   label("what", rt(0, -4, 200, 30), title, 20, KHAKI, key=key)]
                               + ([label("does", rt(0, -34, 200, 24), "SLOWS SOLDIERS", 16, CREAM, True,
                                         key="slows_soldiers")] if op == "buy_medic_pack" else []) + [
                                   obj("price_box", [rt(0, -80, 190, 60), {"type": "Image", "color": "#00000077",
                                                                            "raycast_target": False}], [
                                       coin("coin", rt(-64, 0, 30, 30)),
                                       label("price", rt(24, 0, 130, 50), str(price), 34, "#f4d060ff", True)])],
                               extra=[{"type": "purchase_meta", "price": price, "number_of_items": count,
                                       "text_label": {"ref": bpath + "/price_box/price"}}]))
        if len(packs) > 1:
            vpath = P + "/dialog/page_%d/video_pack" % i
            kids.append(no_video_note(rt(PACK_X[3], -10, 210, 250), 20))
            kids.append(video_offer("video_pack", rt(PACK_X[3], -10, 210, 250), vpath,
                                    {"ifMedicKit" if op == "buy_medic_pack" else "IfAirstrike": True},
                                    children=pack_top(op, 1) + [
                                        label("what", rt(0, -4, 200, 30), title, 20, CREAM, key=key)]
                                    + ([label("does", rt(0, -34, 200, 24), "SLOWS SOLDIERS", 16, CREAM, True,
                                              key="slows_soldiers")] if op == "buy_medic_pack" else []) + [
                                        obj("free_box", [rt(0, -80, 190, 60), {"type": "Image", "color": "#00000077",
                                                                                "raycast_target": False}], [
                                            label("free", fill(), "FREE VIDEO", 26, "#f4d060ff", True,
                                                  key="free_video")])]))
        if not packs:
            kids.append(label("info", rt(0, 10, 800, 120),
                              "Rockets come with the rocket launcher and are refilled in missions.", 28, CREAM,
                              key="rockets_info"))
        pages.append(obj("page_%d" % i, [rt(0, -24, 900, 300)], kids, active=False))
    def count(name, x, kind, key, title):
        path = P + "/dialog/counts/" + name + "/value"
        return obj(name, [rt(x, 0, 280, 40), {"type": "Image", "color": "#00000066", "raycast_target": False}], [
            label("title", rt(-60, 0, 190, 36), title, 18, KHAKI, False, "middle_right", key=key),
            obj("value", [rt(80, 0, 70, 36), {"type": "Text", "text": "0", "font_size": 30, "color": CREAM,
                                              "bold": True, "alignment": "middle_left", "raycast_target": False}]
                + VALUE_DISPLAY(kind, path))])
    counts = obj("counts", [rt(0, -78, 900, 44, (0.5, 1), (0.5, 1))], [
        count("medic", -300, 2, "medic_packs", "MEDIC KITS"),
        count("air", 0, 3, "air_strikes", "AIR STRIKES"),
        count("rockets", 300, 4, "rockets", "ROCKETS")])
    # Fits the shortest canvas (20:9 shows 679 units of height) and stays
    # clear of the coins box in the corner.
    dialog = framed("dialog", rt(0, -24, 920, 620), [counts] + tabs + tab_on + pages + [
        button("back_btn", rt(60, 30, 220, 88, (0, 0), (0, 0)), OLIVE_LIGHT,
               [call(P, "store_selection", "back_pressed")], "BACK", "back", 30),
        button("play_btn", rt(-60, 30, 220, 88, (1, 0), (1, 0)), ORANGE,
               [call(P, "store_selection", "play_btn_pressed")], "PLAY", "play", 34, "#1c1a12ff"),
    ], title="STORE", title_key="store")
    return obj("store_panel", [fill(), {
        "type": "store_selection",
        "item_btn": [None] + [{"ref": P + "/dialog/tab_on_%d" % i} for i, *_ in STORE_PAGES],
        "item_panel": [None] + [{"ref": P + "/dialog/page_%d" % i} for i, *_ in STORE_PAGES],
        "LevelSelectionPanel": {"ref": "Canvas/level_selection_panel"},
        "main_menu_panel": {"ref": "Canvas/main_menu_panel"},
        "nec_panel": {"ref": "Canvas/not_enough_panel"},
        "loading_panel": {"ref": "Canvas/loading_panel"}}],
        [panel("shade", fill(), "#000000a8"), dialog], active=False, tag="store")


def mission_store():
    """The same store for the mission scene (prefab item_store): its own canvas
    above the results and below the mission's not-enough-coins panel. The
    mission scene sets the panels it returns to (InGamePanel, nec_panel,
    loading_panel)."""
    def rebase(v):
        if isinstance(v, dict):
            if set(v) == {"ref"}:
                return {"ref": v["ref"].replace("Canvas/store_panel", "item_store/store_panel", 1)}
            return {k: rebase(x) for k, x in v.items()}
        if isinstance(v, list):
            return [rebase(x) for x in v]
        return v
    store = rebase(store_panel())
    for c in store["components"]:
        if c["type"] == "store_selection":
            for menu_only in ("LevelSelectionPanel", "main_menu_panel", "nec_panel", "loading_panel"):
                c.pop(menu_only, None)
    return {"objects": [obj("item_store", [{"type": "Canvas", "sort_order": 17}], [store])]}


def languages_panel():
    P = "Canvas/languages_panel"
    per_page = 3
    pages = [obj("page_0", [rt(0, 0, 900, 300)], active=False)]
    for p in range((len(LANGS) + per_page - 1) // per_page):
        kids = []
        for k in range(per_page):
            i = p * per_page + k
            if i >= len(LANGS):
                break
            code, name = LANGS[i]
            # Clear of the arrows on a 4:3 tablet.
            kids.append(button("lang_" + code, rt(-270 + k * 270, 0, 240, 220), OLIVE_LIGHT, [
                call(MENU, "SetLanguage", "set_language", code),
                menu_call("language_has_been_changed", i + 1),
                menu_call("language_selection_panel", i + 1)], children=[
                    flag("flag", code, rt(0, 30, 150, 100)),
                    label("name", rt(0, -70, 230, 40), name, 30, CREAM, True)]))
        pages.append(obj("page_%d" % (p + 1), [rt(0, -10, 900, 300)], kids, active=False))
    kids = [panel("shade", fill(), "#000000a8"),
            # Below the coins box, which a 4:3 canvas brings over the middle.
            label("title", rt(0, -130, 900, 70, (0.5, 1), (0.5, 1)), "CHOOSE YOUR LANGUAGE", 48, ORANGE, True,
                  key="choose_language")] + pages + [
        safe(button("prev_btn", rt(12, -10, 80, 160, (0, 0.5), (0, 0.5)), OLIVE,
                    [call(P, "language_panels", "prev_btn_click")], "<", None, 60)),
        safe(button("next_btn", rt(-12, -10, 80, 160, (1, 0.5), (1, 0.5)), OLIVE,
                    [call(P, "language_panels", "next_btn_click")], ">", None, 60)),
        # Leaves the language as it is.
        button("back_btn", rt(60, 40, 220, 88, (0, 0), (0, 0)), OLIVE,
               [call(P, "SceneObject", "set_active", False),
                call("Canvas/main_menu_panel", "SceneObject", "set_active", True)], "BACK", "back", 30)]
    return obj("languages_panel", [fill(), {"type": "language_panels",
                                            "language_panel": [{"ref": P + "/" + pg["name"]} for pg in pages]}],
               kids, active=False)


def exit_panels():
    rate = obj("rate_us_panel", [fill(), {"type": "rate_us_panel", "mainmenuPanel": {"ref": "Canvas/main_menu_panel"}}], [
        panel("shade", fill(), "#000000a8"),
        framed("dialog", rt(0, 0, 760, 400), [
            label("text", rt(0, 40, 700, 110), "If you enjoy the game, please take a moment to rate it.", 28,
                  CREAM, key="rate_text"),
            button("rate_btn", rt(-240, 40, 210, 80, (0.5, 0), (0.5, 0)), GREEN, [menu_call("rate_us_btn_pressed")],
                   "RATE US", "rate_us", 28),
            button("quit_btn", rt(0, 40, 210, 80, (0.5, 0), (0.5, 0)), RED, [menu_call("exit_rate")],
                   "QUIT", "quit", 28),
            button("back_btn", rt(240, 40, 210, 80, (0.5, 0), (0.5, 0)), OLIVE_LIGHT,
                   [call("Canvas/rate_us_panel", "rate_us_panel", "rate_us_pressed")], "STAY", "stay", 28)],
            title="LEAVING ALREADY?", title_key="leaving")], active=False)
    ask = obj("want_to_rate", [fill()], [
        panel("shade", fill(), "#000000a8"),
        framed("dialog", rt(0, 0, 700, 360), [
            label("text", rt(0, 30, 660, 110), "Do you like the game? Would you rate it on the store?", 28, CREAM,
                  key="want_to_rate"),
            button("yes_btn", rt(-150, 40, 240, 80, (0.5, 0), (0.5, 0)), GREEN, [menu_call("yes_or_no", 1)],
                   "YES", "yes", 32),
            button("no_btn", rt(150, 40, 240, 80, (0.5, 0), (0.5, 0)), RED, [menu_call("yes_or_no", 0)],
                   "NO", "no", 32)], title="ENJOYING THE GAME?", title_key="enjoying")], active=False)
    return [rate, ask]


def not_enough_panel():
    P = "Canvas/not_enough_panel"
    # STORE leads on to the store (its coins and items); OK goes back.
    return obj("not_enough_panel", [fill(), {"type": "not_enough_coins",
                                             "store_panel": {"ref": "Canvas/store_panel"}}], [
        panel("shade", fill(), "#000000b0"),
        framed("dialog", rt(0, 0, 700, 440), [
            coin("coin", rt(0, 100, 64, 64)),
            label("text", rt(0, 30, 620, 60), "Win missions and score head shots to earn more coins.", 26, CREAM,
                  key="earn_coins"),
            button("store_btn", rt(-140, 32, 260, 84, (0.5, 0), (0.5, 0)), OLIVE_LIGHT,
                   [call(P, "not_enough_coins", "store_pressed")], "STORE", "store", 32),
            button("ok_btn", rt(140, 32, 260, 84, (0.5, 0), (0.5, 0)), ORANGE,
                   [call(P, "not_enough_coins", "ok_pressed")], "OK", "ok", 32, "#1c1a12ff"),
            # A rewarded video pays coins; the button hides itself while no video is ready.
            button("free_coins_btn", rt(0, 128, 260, 84, (0.5, 0), (0.5, 0)), GREEN,
                   [call(P + "/dialog/free_coins_btn", "reward_video_interface", "double_coins_pressed")],
                   "FREE +100", "free_coins", 28,
                   extra=[{"type": "reward_video_interface", "is_any_panel_to_enable": True,
                           "how_much_coins_to_give": 100,
                           "panel_to_enable_for_reward": {"ref": P + "/dialog/paid"},
                           "coins_text": {"ref": P + "/dialog/paid/amount"}}]),
            panel("paid", fill(), OLIVE_SOLID, active=False, children=[
                label("amount", rt(0, 40, 400, 90), "100", 72, "#f4d060ff", True),
                label("text", rt(0, -30, 600, 40), "coins for watching the video", 26, CREAM, key="coins_paid"),
                button("close_btn", rt(0, 32, 260, 84, (0.5, 0), (0.5, 0)), ORANGE,
                       [call(P + "/dialog/free_coins_btn", "reward_video_interface", "panel_close_button")],
                       "OK", "ok", 32, "#1c1a12ff")])],
            title="NOT ENOUGH COINS", title_key="not_enough_coins")], active=False)


def free_coins_panel():
    """The free-coins panel (reward_coins): it covers the panel it was opened
    from and its BACK brings that panel back."""
    P = "Canvas/free_coins_panel"
    D = P + "/dialog"
    return obj("free_coins_panel", [fill(), {
        "type": "reward_coins", "main_menu_panel": {"ref": "Canvas/main_menu_panel"},
        "setting_menu_panel": {"ref": "Canvas/setting_menu_panel"},
        "level_selection_panel": {"ref": "Canvas/level_selection_panel"},
        "character_Selection": {"ref": "Canvas/Weapon_Selection"},
        "nec_panel": {"ref": "Canvas/not_enough_panel"}}], [
        panel("shade", fill(), "#000000b0"),
        framed("dialog", rt(0, 0, 720, 500), [
            coin("coin", rt(0, 118, 72, 72)),
            label("text", rt(0, 46, 640, 60), "Watch a video to the end and earn 50 to 200 coins.", 26, CREAM,
                  key="free_coins_text"),
            no_video_note(rt(0, -44, 440, 96)),
            video_offer("watch_btn", rt(0, -44, 440, 96), D + "/watch_btn",
                        {"is_any_panel_to_enable": True, "random_coins_or_not": True,
                         "random_range_start": 50, "random_range_end": 201,
                         "panel_to_enable_for_reward": {"ref": D + "/paid"},
                         "coins_text": {"ref": D + "/paid/amount"}}, "WATCH VIDEO", "watch_video", 34),
            button("back_btn", rt(0, 32, 260, 84, (0.5, 0), (0.5, 0)), ORANGE,
                   [call(P, "reward_coins", "ok_pressed")], "BACK", "back", 32, "#1c1a12ff"),
            panel("paid", fill(), OLIVE_SOLID, active=False, children=[
                coin("coin", rt(0, 118, 72, 72)),
                label("amount", rt(0, 30, 400, 90), "100", 72, "#f4d060ff", True),
                label("text", rt(0, -40, 600, 40), "coins for watching the video", 26, CREAM, key="coins_paid"),
                button("close_btn", rt(0, 32, 260, 84, (0.5, 0), (0.5, 0)), ORANGE,
                       [call(D + "/watch_btn", "reward_video_interface", "panel_close_button")],
                       "OK", "ok", 32, "#1c1a12ff")])],
            title="FREE COINS", title_key="free_coins_title")], active=False)


def level_unlocked_panel():
    """Shown when a video has opened the next level; OK returns to the (refreshed) level selection."""
    P = "Canvas/level_unlocked_panel"
    return obj("level_unlocked_panel", [fill()], [
        panel("shade", fill(), "#000000b0"),
        framed("dialog", rt(0, 0, 640, 340), [
            label("text", rt(0, 20, 580, 80), "A new level is open. Good hunting!", 28, CREAM,
                  key="level_unlocked_text"),
            button("ok_btn", rt(0, 32, 260, 84, (0.5, 0), (0.5, 0)), ORANGE,
                   [call(P, "SceneObject", "set_active", False),
                    call("Canvas/level_selection_panel", "SceneObject", "set_active", True)],
                   "OK", "ok", 32, "#1c1a12ff")],
            title="LEVEL UNLOCKED!", title_key="level_unlocked")], active=False)


TIPS = [("tip_1", "Aim for the head: a head shot always takes a soldier down."),
        ("tip_2", "Upgrade your rifle's stability to keep the scope steady."),
        ("tip_3", "Medic kits slow the soldiers on the field for ten seconds."),
        ("tip_4", "The last soldier of a mission falls to a golden bullet."),
        ("tip_5", "A first win on the newest level doubles your reward.")]


def loading_panel():
    P = "Canvas/loading_panel"
    for k, t in TIPS:
        EN[k] = t
    return obj("loading_panel", [fill(), {"type": "loading_text",
                                          "objs": [{"ref": "Canvas/coins_box"}],
                                          "percentage_loaded": {"ref": P + "/percent"},
                                          "loading_bar": {"ref": P + "/bar"}}], [
        panel("back", fill(), "#101410ff"),
        label("title", rt(0, 120, 900, 90), "SNIPER STRIKE", 72, ORANGE, True, key="game_name"),
        label("loading", rt(0, 30, 600, 50), "LOADING...", 34, CREAM, True, key="loading"),
        panel("bar_back", rt(0, -40, 900, 36), "#000000cc", raycast=False),
        obj("bar", [rt(0, -40, 892, 28), {"type": "Image", "color": ORANGE, "image_type": "filled",
                                          "fill_method": "horizontal", "fill_amount": 0, "raycast_target": False}]),
        label("percent", rt(0, -90, 300, 50), "0%", 32, CREAM, True),
        obj("tip", [rt(0, 80, 1000, 60, (0.5, 0), (0.5, 0)),
                    {"type": "Text", "text": "", "font_size": 26, "color": KHAKI, "raycast_target": False},
                    {"type": "show_random_texts", "texts": [k for k, _ in TIPS]}]),
    ], active=False)


def coins_box():
    return obj("coins_box", [rt(-40, -40, 250, 64, (1, 1), (1, 1), (1, 1)), {"type": "Image", "color": DARK}], [
        coin("coin", rt(-84, 0, 44, 44)),
        obj("coins", [rt(30, 0, 160, 54), {"type": "Text", "text": "0", "font_size": 36, "color": "#f4d060ff",
                                           "bold": True, "alignment": "middle_left", "raycast_target": False},
                      ] + VALUE_DISPLAY(0, "Canvas/coins_box/coins"))])


def shading():
    """Darkens the left and the top of the view, smoothly (tools/make_menu_shading.py),
    so the menu reads over the field."""
    return obj("shading", [fill()], [
        obj("left", [rt(0, 0, 780, 0, (0, 0), (0, 0.5), (0, 1)),
                     {"type": "Image", "sprite": "menu_shade_left", "color": "#ffffffff", "raycast_target": False}]),
        obj("top", [rt(0, 0, 0, 280, (0, 1), (0.5, 1), (1, 1)),
                    {"type": "Image", "sprite": "menu_shade_top", "color": "#ffffffff", "raycast_target": False}])])


def canvas():
    return obj("Canvas", [{"type": "Canvas"}], [
        shading(), main_menu_panel(), settings_panel(), level_panel(), weapon_panel(), store_panel(),
        languages_panel()] + exit_panels() + [not_enough_panel(), free_coins_panel(), level_unlocked_panel(),
                                              coins_box(), loading_panel()])


def menu_camera():
    return {"prefab": "main_camera", "position": [0, 2.2, -2], "rotation": [-4, 8, 0],
            "components": [{"type": "Camera", "field_of_view": 55, "near_clip_plane": 0.3,
                            "far_clip_plane": 600}]}


def scene():
    camera = menu_camera()
    pivot = {"name": "camera_drift", "components": [{"type": "rotate", "rotate_along": "y", "speed": 0.01}],
             "children": []}
    music = {"prefab": "ingame_music", "set": {"AudioSource": {"clip": "music_menu"},
                                               "ingame_music": {"clip1": "music_menu"}}}
    menu = obj(MENU, [
        {"type": "main_menu_1",
         "main_menu_panel": {"ref": "Canvas/main_menu_panel"},
         "setting_menu_panel": {"ref": "Canvas/setting_menu_panel"},
         "level_selection_panel": {"ref": "Canvas/level_selection_panel"},
         "Weapon_Selection": {"ref": "Canvas/Weapon_Selection"},
         "store_panel": {"ref": "Canvas/store_panel"},
         "languages_panel": {"ref": "Canvas/languages_panel"},
         "rate_us_panel": {"ref": "Canvas/rate_us_panel"},
         "want_to_rate": {"ref": "Canvas/want_to_rate"},
         "loading_panel": {"ref": "Canvas/loading_panel"},
         "lang_png_": lang_png_refs()},
        {"type": "links", "plate_form": 0,
         "android_app_link": "https://play.google.com/store/apps/details?id=games.sniperstrike.elite",
         "android_more_games": "https://play.google.com/store/apps/dev?id=5700313618786177705",
         "amazon_app_link": "https://www.amazon.com/gp/mas/dl/android?p=games.sniperstrike.elite",
         "amazon_more_games": "https://www.amazon.com/gp/mas/dl/android?p=games.sniperstrike.elite&showAll=1",
         "ios_rate_app": "1449001234", "ios_more_app": "1449001235"},
        {"type": "Share", "title": "Sniper Strike", "content": "Try this game as a challenge"},
        {"type": "SetLanguage"},
        {"type": "ServerCalling"},
        # The phone's back key (Escape): closes the dialog on top, else goes
        # back from the open panel, else asks to leave the game.
        {"type": "back_key", "buttons": [{"ref": "Canvas/" + p} for p in (
            "free_coins_panel/dialog/paid/close_btn", "free_coins_panel/dialog/back_btn",
            "level_unlocked_panel/dialog/ok_btn", "Weapon_Selection/weapon_unlocked/dialog/ok_btn",
            "not_enough_panel/dialog/paid/close_btn", "want_to_rate/dialog/no_btn",
            "rate_us_panel/dialog/back_btn", "languages_panel/back_btn", "store_panel/dialog/back_btn",
            "Weapon_Selection/upgrade_panel/back_btn", "Weapon_Selection/weapon_button/back_btn",
            "level_selection_panel/back_btn", "setting_menu_panel/dialog/back_btn",
            "main_menu_panel/exit_btn")]}])
    return {"objects": [camera, music, backdrop(), menu, canvas(), {"prefab": "save_notice"}]}


# ----------------------------------------------------------------- languages
# The graphics rows of the settings panel, merged into TR below.
GRAPHICS_TR = {
    "fr": {"quality": "QUALITÉ", "low": "BASSE", "medium": "MOYENNE", "high": "HAUTE", "render_scale": "RÉSOLUTION"},
    "es": {"quality": "CALIDAD", "low": "BAJA", "medium": "MEDIA", "high": "ALTA", "render_scale": "RESOLUCIÓN"},
    "de": {"quality": "QUALITÄT", "low": "NIEDRIG", "medium": "MITTEL", "high": "HOCH", "render_scale": "AUFLÖSUNG"},
    "it": {"quality": "QUALITÀ", "low": "BASSA", "medium": "MEDIA", "high": "ALTA", "render_scale": "RISOLUZIONE"},
    "pt": {"quality": "QUALIDADE", "low": "BAIXA", "medium": "MÉDIA", "high": "ALTA", "render_scale": "RESOLUÇÃO"},
}
TR = {
    "fr": {"sensitivity": "SENSIBILITÉ", "free_coins": "GRATUIT +100", "coins_paid": "pièces pour la vidéo regardée", "subtitle": "TIREUR D'ÉLITE", "play": "JOUER", "weapons": "ARMES", "store": "BOUTIQUE",
           "settings": "RÉGLAGES", "exit": "QUITTER", "rate": "NOTER", "share": "PARTAGER", "more_games": "JEUX",
           "privacy": "CONFIDENTIALITÉ", "music": "MUSIQUE", "sound": "SON", "on": "OUI", "off": "NON",
           "back": "RETOUR", "new": "NOUVEAU", "locked": "VERROUILLÉ", "select_level": "CHOISIS TA MISSION",
           "mission_name": "OPÉRATION FAUCON DU DÉSERT", "swipe_hint": "Glisse ou utilise les flèches pour voir plus",
           "stat_clipsize": "CHARGEUR", "stat_damage": "DÉGÂTS", "stat_zoom": "ZOOM", "stat_stability": "STABILITÉ",
           "equip": "ÉQUIPER", "equipped": "ÉQUIPÉ", "upgrade": "AMÉLIORER", "buy": "ACHETER",
           "weapon_1": "FUSIL DE PRÉCISION SR-1", "weapon_2": "LANCE-ROQUETTES RL-7",
           "weapon_3": "FUSIL LOURD SR-50", "weapon_4": "MITRAILLEUSE MG-4",
           "pick_stat": "Choisis une caractéristique", "ok": "OK", "levels_open": "NIVEAUX",
           "medic_packs": "TROUSSES DE SOIN", "air_strikes": "FRAPPES AÉRIENNES", "rockets": "ROQUETTES",
           "rockets_info": "Les roquettes viennent avec le lance-roquettes et se rechargent en mission.",
           "choose_language": "CHOISIS TA LANGUE", "rate_text": "Si le jeu te plaît, prends un instant pour le noter.",
           "rate_us": "NOTER", "quit": "QUITTER", "stay": "RESTER", "leaving": "DÉJÀ PARTI ?",
           "want_to_rate": "Le jeu te plaît ? Veux-tu le noter sur la boutique ?", "yes": "OUI", "no": "NON",
           "enjoying": "LE JEU TE PLAÎT ?", "earn_coins": "Gagne des missions et vise la tête pour plus de pièces.",
           "not_enough_coins": "PAS ASSEZ DE PIÈCES", "loading": "CHARGEMENT...",
           "tip_1": "Vise la tête : un tir à la tête abat toujours un soldat.",
           "tip_2": "Améliore la stabilité de ton fusil pour garder la lunette stable.",
           "tip_3": "Les trousses de soin ralentissent les soldats pendant dix secondes.",
           "tip_4": "Le dernier soldat d'une mission tombe sous une balle dorée.",
           "tip_5": "Une première victoire sur le dernier niveau double ta récompense.",
           "upgraded_clipsize": "CHARGEUR AMÉLIORÉ !", "upgraded_damage": "DÉGÂTS AMÉLIORÉS !",
           "upgraded_zoom": "ZOOM AMÉLIORÉ !", "upgraded_stability": "STABILITÉ AMÉLIORÉE !"},
    "es": {"sensitivity": "SENSIBILIDAD", "free_coins": "GRATIS +100", "coins_paid": "monedas por ver el vídeo", "subtitle": "TIRADOR DE ÉLITE", "play": "JUGAR", "weapons": "ARMAS", "store": "TIENDA",
           "settings": "AJUSTES", "exit": "SALIR", "rate": "VALORAR", "share": "COMPARTIR", "more_games": "JUEGOS",
           "privacy": "PRIVACIDAD", "music": "MÚSICA", "sound": "SONIDO", "on": "SÍ", "off": "NO",
           "back": "VOLVER", "new": "NUEVO", "locked": "BLOQUEADO", "select_level": "ELIGE NIVEL",
           "mission_name": "OPERACIÓN HALCÓN DEL DESIERTO", "swipe_hint": "Desliza o usa las flechas para ver más",
           "stat_clipsize": "CARGADOR", "stat_damage": "DAÑO", "stat_zoom": "ZOOM", "stat_stability": "ESTABILIDAD",
           "equip": "EQUIPAR", "equipped": "EQUIPADA", "upgrade": "MEJORAR", "buy": "COMPRAR",
           "weapon_1": "RIFLE DE PRECISIÓN SR-1", "weapon_2": "LANZACOHETES RL-7",
           "weapon_3": "RIFLE PESADO SR-50", "weapon_4": "AMETRALLADORA MG-4",
           "pick_stat": "Elige qué mejorar", "ok": "OK", "levels_open": "NIVELES",
           "medic_packs": "BOTIQUINES", "air_strikes": "ATAQUES AÉREOS", "rockets": "COHETES",
           "rockets_info": "Los cohetes vienen con el lanzacohetes y se recargan en las misiones.",
           "choose_language": "ELIGE TU IDIOMA", "rate_text": "Si te gusta el juego, tómate un momento para valorarlo.",
           "rate_us": "VALORAR", "quit": "SALIR", "stay": "QUEDARSE", "leaving": "¿YA TE VAS?",
           "want_to_rate": "¿Te gusta el juego? ¿Lo valorarías en la tienda?", "yes": "SÍ", "no": "NO",
           "enjoying": "¿TE GUSTA EL JUEGO?", "earn_coins": "Gana misiones y acierta en la cabeza para más monedas.",
           "not_enough_coins": "NO HAY MONEDAS SUFICIENTES", "loading": "CARGANDO...",
           "tip_1": "Apunta a la cabeza: un disparo en la cabeza siempre derriba a un soldado.",
           "tip_2": "Mejora la estabilidad del rifle para mantener la mira firme.",
           "tip_3": "Los botiquines ralentizan a los soldados durante diez segundos.",
           "tip_4": "El último soldado de una misión cae con una bala dorada.",
           "tip_5": "La primera victoria en el nivel más nuevo duplica tu premio.",
           "upgraded_clipsize": "¡CARGADOR MEJORADO!", "upgraded_damage": "¡DAÑO MEJORADO!",
           "upgraded_zoom": "¡ZOOM MEJORADO!", "upgraded_stability": "¡ESTABILIDAD MEJORADA!"},
    "de": {"sensitivity": "SENSIBILITÄT", "free_coins": "GRATIS +100", "coins_paid": "Münzen für das Video", "subtitle": "ELITESCHÜTZE", "play": "SPIELEN", "weapons": "WAFFEN", "store": "LADEN",
           "settings": "OPTIONEN", "exit": "BEENDEN", "rate": "BEWERTEN", "share": "TEILEN", "more_games": "SPIELE",
           "privacy": "DATENSCHUTZ", "music": "MUSIK", "sound": "TON", "on": "AN", "off": "AUS",
           "back": "ZURÜCK", "new": "NEU", "locked": "GESPERRT", "select_level": "LEVEL WÄHLEN",
           "mission_name": "OPERATION WÜSTENFALKE", "swipe_hint": "Wische oder nutze die Pfeile für mehr Level",
           "stat_clipsize": "MAGAZIN", "stat_damage": "SCHADEN", "stat_zoom": "ZOOM", "stat_stability": "STABILITÄT",
           "equip": "AUSRÜSTEN", "equipped": "AUSGERÜSTET", "upgrade": "VERBESSERN", "buy": "KAUFEN",
           "weapon_1": "SR-1 SCHARFSCHÜTZENGEWEHR", "weapon_2": "RL-7 RAKETENWERFER",
           "weapon_3": "SR-50 SCHWERES GEWEHR", "weapon_4": "MG-4 MASCHINENGEWEHR",
           "pick_stat": "Wähle einen Wert zum Verbessern", "ok": "OK", "levels_open": "LEVEL",
           "medic_packs": "MEDIKITS", "air_strikes": "LUFTSCHLÄGE", "rockets": "RAKETEN",
           "rockets_info": "Raketen gibt es mit dem Raketenwerfer; in Missionen werden sie aufgefüllt.",
           "choose_language": "WÄHLE DEINE SPRACHE", "rate_text": "Wenn dir das Spiel gefällt, bewerte es bitte kurz.",
           "rate_us": "BEWERTEN", "quit": "BEENDEN", "stay": "BLEIBEN", "leaving": "SCHON WEG?",
           "want_to_rate": "Gefällt dir das Spiel? Bewertest du es im Store?", "yes": "JA", "no": "NEIN",
           "enjoying": "GEFÄLLT DIR DAS SPIEL?", "earn_coins": "Gewinne Missionen und triff Köpfe für mehr Münzen.",
           "not_enough_coins": "NICHT GENUG MÜNZEN", "loading": "LADEN...",
           "tip_1": "Ziele auf den Kopf: ein Kopfschuss schaltet jeden Soldaten aus.",
           "tip_2": "Verbessere die Stabilität, damit das Zielfernrohr ruhig bleibt.",
           "tip_3": "Medikits verlangsamen die Soldaten zehn Sekunden lang.",
           "tip_4": "Der letzte Soldat einer Mission fällt durch eine goldene Kugel.",
           "tip_5": "Der erste Sieg im neuesten Level verdoppelt die Belohnung.",
           "upgraded_clipsize": "MAGAZIN VERBESSERT!", "upgraded_damage": "SCHADEN VERBESSERT!",
           "upgraded_zoom": "ZOOM VERBESSERT!", "upgraded_stability": "STABILITÄT VERBESSERT!"},
    "it": {"sensitivity": "SENSIBILITÀ", "free_coins": "GRATIS +100", "coins_paid": "monete per aver guardato il video", "subtitle": "TIRATORE SCELTO", "play": "GIOCA", "weapons": "ARMI", "store": "NEGOZIO",
           "settings": "OPZIONI", "exit": "ESCI", "rate": "VOTA", "share": "CONDIVIDI", "more_games": "GIOCHI",
           "privacy": "PRIVACY", "music": "MUSICA", "sound": "SUONO", "on": "SÌ", "off": "NO",
           "back": "INDIETRO", "new": "NUOVO", "locked": "BLOCCATO", "select_level": "SCEGLI IL LIVELLO",
           "mission_name": "OPERAZIONE FALCO DEL DESERTO", "swipe_hint": "Scorri o usa le frecce per altri livelli",
           "stat_clipsize": "CARICATORE", "stat_damage": "DANNO", "stat_zoom": "ZOOM", "stat_stability": "STABILITÀ",
           "equip": "EQUIPAGGIA", "equipped": "EQUIPAGGIATA", "upgrade": "MIGLIORA", "buy": "COMPRA",
           "weapon_1": "FUCILE DI PRECISIONE SR-1", "weapon_2": "LANCIARAZZI RL-7",
           "weapon_3": "FUCILE PESANTE SR-50", "weapon_4": "MITRAGLIATRICE MG-4",
           "pick_stat": "Scegli cosa migliorare", "ok": "OK", "levels_open": "LIVELLI",
           "medic_packs": "KIT MEDICI", "air_strikes": "ATTACCHI AEREI", "rockets": "RAZZI",
           "rockets_info": "I razzi arrivano con il lanciarazzi e si ricaricano nelle missioni.",
           "choose_language": "SCEGLI LA LINGUA", "rate_text": "Se il gioco ti piace, prenditi un momento per votarlo.",
           "rate_us": "VOTA", "quit": "ESCI", "stay": "RESTA", "leaving": "GIÀ TE NE VAI?",
           "want_to_rate": "Ti piace il gioco? Lo voteresti nel negozio?", "yes": "SÌ", "no": "NO",
           "enjoying": "TI PIACE IL GIOCO?", "earn_coins": "Vinci missioni e colpisci alla testa per più monete.",
           "not_enough_coins": "MONETE INSUFFICIENTI", "loading": "CARICAMENTO...",
           "tip_1": "Mira alla testa: un colpo alla testa abbatte sempre un soldato.",
           "tip_2": "Migliora la stabilità del fucile per tenere fermo il mirino.",
           "tip_3": "I kit medici rallentano i soldati per dieci secondi.",
           "tip_4": "L'ultimo soldato di una missione cade con un proiettile d'oro.",
           "tip_5": "La prima vittoria nel livello più nuovo raddoppia la ricompensa.",
           "upgraded_clipsize": "CARICATORE MIGLIORATO!", "upgraded_damage": "DANNO MIGLIORATO!",
           "upgraded_zoom": "ZOOM MIGLIORATO!", "upgraded_stability": "STABILITÀ MIGLIORATA!"},
    "pt": {"sensitivity": "SENSIBILIDADE", "free_coins": "GRÁTIS +100", "coins_paid": "moedas por veres o vídeo", "subtitle": "ATIRADOR DE ELITE", "play": "JOGAR", "weapons": "ARMAS", "store": "LOJA",
           "settings": "AJUSTES", "exit": "SAIR", "rate": "AVALIAR", "share": "PARTILHAR", "more_games": "JOGOS",
           "privacy": "PRIVACIDADE", "music": "MÚSICA", "sound": "SOM", "on": "SIM", "off": "NÃO",
           "back": "VOLTAR", "new": "NOVO", "locked": "BLOQUEADO", "select_level": "ESCOLHE O NÍVEL",
           "mission_name": "OPERAÇÃO FALCÃO DO DESERTO", "swipe_hint": "Desliza ou usa as setas para ver mais",
           "stat_clipsize": "CARREGADOR", "stat_damage": "DANO", "stat_zoom": "ZOOM", "stat_stability": "ESTABILIDADE",
           "equip": "EQUIPAR", "equipped": "EQUIPADA", "upgrade": "MELHORAR", "buy": "COMPRAR",
           "weapon_1": "ESPINGARDA DE PRECISÃO SR-1", "weapon_2": "LANÇA-FOGUETES RL-7",
           "weapon_3": "ESPINGARDA PESADA SR-50", "weapon_4": "METRALHADORA MG-4",
           "pick_stat": "Escolhe o que melhorar", "ok": "OK", "levels_open": "NÍVEIS",
           "medic_packs": "KITS MÉDICOS", "air_strikes": "ATAQUES AÉREOS", "rockets": "FOGUETES",
           "rockets_info": "Os foguetes vêm com o lança-foguetes e recarregam nas missões.",
           "choose_language": "ESCOLHE A LÍNGUA", "rate_text": "Se gostas do jogo, tira um momento para o avaliar.",
           "rate_us": "AVALIAR", "quit": "SAIR", "stay": "FICAR", "leaving": "JÁ VAIS?",
           "want_to_rate": "Gostas do jogo? Avalias na loja?", "yes": "SIM", "no": "NÃO",
           "enjoying": "GOSTAS DO JOGO?", "earn_coins": "Vence missões e acerta na cabeça para ganhar moedas.",
           "not_enough_coins": "MOEDAS INSUFICIENTES", "loading": "A CARREGAR...",
           "tip_1": "Aponta à cabeça: um tiro na cabeça derruba sempre um soldado.",
           "tip_2": "Melhora a estabilidade para manter a mira firme.",
           "tip_3": "Os kits médicos abrandam os soldados durante dez segundos.",
           "tip_4": "O último soldado de uma missão cai com uma bala dourada.",
           "tip_5": "A primeira vitória no nível mais recente duplica o prémio.",
           "upgraded_clipsize": "CARREGADOR MELHORADO!", "upgraded_damage": "DANO MELHORADO!",
           "upgraded_zoom": "ZOOM MELHORADO!", "upgraded_stability": "ESTABILIDADE MELHORADA!"},
}

# The video offers' texts.
VIDEO_TR = {
    "fr": {"free_coins_open": "PIÈCES GRATUITES", "free_coins_title": "PIÈCES GRATUITES",
           "free_coins_text": "Regarde une vidéo jusqu'au bout et gagne de 50 à 200 pièces.",
           "watch_video": "VOIR LA VIDÉO", "no_video_ready": "PAS DE VIDÉO - RÉESSAIE PLUS TARD",
           "free_video": "VIDÉO GRATUITE", "unlock_level_video": "VIDÉO : NIVEAU SUIVANT",
           "level_unlocked": "NIVEAU DÉBLOQUÉ !", "level_unlocked_text": "Un nouveau niveau est ouvert. Bonne chasse !",
           "weapon_video": "DÉBLOQUER EN VIDÉOS", "weapon_unlocked": "ARME DÉBLOQUÉE !",
           "weapon_unlocked_text": "Elle est équipée et prête pour ta prochaine mission."},
    "es": {"free_coins_open": "MONEDAS GRATIS", "free_coins_title": "MONEDAS GRATIS",
           "free_coins_text": "Mira un vídeo hasta el final y gana de 50 a 200 monedas.",
           "watch_video": "VER VÍDEO", "no_video_ready": "NO HAY VÍDEO - INTÉNTALO LUEGO",
           "free_video": "VÍDEO GRATIS", "unlock_level_video": "VÍDEO: SIGUIENTE NIVEL",
           "level_unlocked": "¡NIVEL DESBLOQUEADO!", "level_unlocked_text": "Hay un nuevo nivel abierto. ¡Buena caza!",
           "weapon_video": "DESBLOQUEAR CON VÍDEOS", "weapon_unlocked": "¡ARMA DESBLOQUEADA!",
           "weapon_unlocked_text": "Está equipada y lista para tu próxima misión."},
    "de": {"free_coins_open": "GRATIS MÜNZEN", "free_coins_title": "GRATIS MÜNZEN",
           "free_coins_text": "Sieh ein Video bis zum Ende und erhalte 50 bis 200 Münzen.",
           "watch_video": "VIDEO ANSEHEN", "no_video_ready": "KEIN VIDEO - SPÄTER NOCH MAL",
           "free_video": "GRATIS-VIDEO", "unlock_level_video": "VIDEO: NÄCHSTES LEVEL",
           "level_unlocked": "LEVEL FREIGESCHALTET!", "level_unlocked_text": "Ein neues Level ist offen. Gute Jagd!",
           "weapon_video": "MIT VIDEOS FREISCHALTEN", "weapon_unlocked": "WAFFE FREIGESCHALTET!",
           "weapon_unlocked_text": "Sie ist ausgerüstet und bereit für die nächste Mission."},
    "it": {"free_coins_open": "MONETE GRATIS", "free_coins_title": "MONETE GRATIS",
           "free_coins_text": "Guarda un video fino alla fine e ricevi da 50 a 200 monete.",
           "watch_video": "GUARDA IL VIDEO", "no_video_ready": "NESSUN VIDEO - RIPROVA PIÙ TARDI",
           "free_video": "VIDEO GRATIS", "unlock_level_video": "VIDEO: LIVELLO SUCCESSIVO",
           "level_unlocked": "LIVELLO SBLOCCATO!", "level_unlocked_text": "Un nuovo livello è aperto. Buona caccia!",
           "weapon_video": "SBLOCCA CON I VIDEO", "weapon_unlocked": "ARMA SBLOCCATA!",
           "weapon_unlocked_text": "È equipaggiata e pronta per la prossima missione."},
    "pt": {"free_coins_open": "MOEDAS GRÁTIS", "free_coins_title": "MOEDAS GRÁTIS",
           "free_coins_text": "Vê um vídeo até ao fim e ganha de 50 a 200 moedas.",
           "watch_video": "VER VÍDEO", "no_video_ready": "SEM VÍDEO - TENTA MAIS TARDE",
           "free_video": "VÍDEO GRÁTIS", "unlock_level_video": "VÍDEO: PRÓXIMO NÍVEL",
           "level_unlocked": "NÍVEL DESBLOQUEADO!", "level_unlocked_text": "Há um novo nível aberto. Boa caçada!",
           "weapon_video": "DESBLOQUEAR COM VÍDEOS", "weapon_unlocked": "ARMA DESBLOQUEADA!",
           "weapon_unlocked_text": "Está equipada e pronta para a próxima missão."},
}
for _code, _terms in VIDEO_TR.items():
    TR[_code].update(_terms)

# Texts of the hand-written screens (data/scenes/preloading.json, the lesson
# cards of data/prefabs/tutorial_panel.json, the scope controls of
# data/prefabs/gun_hud.json) and the game's name: term, then English, French,
# Spanish, German, Italian and Portuguese. Their labels carry Localize.
HAND_TERMS = {
    "game_name": ["SNIPER STRIKE"] * 6,
    "game_name_1": ["SNIPER"] * 6,
    "game_name_2": ["STRIKE"] * 6,
    "consent_title": ["Your data, your choice", "Tes données, ton choix", "Tus datos, tu decisión",
                      "Deine Daten, deine Wahl", "I tuoi dati, la tua scelta", "Os teus dados, a tua escolha"],
    "consent_text": [
        "This game is free thanks to ads. May our advertising partner use data from this device to show you "
        "ads that suit your interests? If you say no, you will still see ads, but less personal ones.",
        "Ce jeu est gratuit grâce à la publicité. Notre partenaire publicitaire peut-il utiliser les données de "
        "cet appareil pour te montrer des annonces adaptées à tes goûts ? Si tu refuses, tu verras toujours des "
        "annonces, mais moins personnalisées.",
        "Este juego es gratis gracias a los anuncios. ¿Puede nuestro socio publicitario usar datos de este "
        "dispositivo para mostrarte anuncios según tus intereses? Si dices que no, seguirás viendo anuncios, "
        "pero menos personalizados.",
        "Dieses Spiel ist dank Werbung kostenlos. Darf unser Werbepartner Daten dieses Geräts nutzen, um dir "
        "passende Werbung zu zeigen? Wenn du ablehnst, siehst du weiter Werbung, aber weniger persönliche.",
        "Questo gioco è gratuito grazie alla pubblicità. Il nostro partner pubblicitario può usare i dati di "
        "questo dispositivo per mostrarti annunci adatti ai tuoi interessi? Se rispondi di no, vedrai comunque "
        "annunci, ma meno personalizzati.",
        "Este jogo é gratuito graças aos anúncios. O nosso parceiro de publicidade pode usar dados deste "
        "dispositivo para te mostrar anúncios do teu interesse? Se disseres que não, continuarás a ver "
        "anúncios, mas menos personalizados."],
    "scope": ["SCOPE", "LUNETTE", "MIRA", "VISIER", "MIRINO", "MIRA"],
    "zoom_dial": ["ZOOM", "ZOOM", "ZOOM", "ZOOM", "ZOOM", "ZOOM"],
    "tut_title_0": ["BASIC TRAINING", "ENTRAÎNEMENT DE BASE", "ENTRENAMIENTO BÁSICO", "GRUNDAUSBILDUNG",
                    "ADDESTRAMENTO BASE", "TREINO BÁSICO"],
    "tut_text_0": ["Learn your three weapons: the assault rifle,\nthe sniper scope and the rocket launcher.",
                   "Apprends tes trois armes : le fusil d'assaut,\nla lunette de précision et le lance-roquettes.",
                   "Aprende tus tres armas: el fusil de asalto,\nla mira de francotirador y el lanzacohetes.",
                   "Lerne deine drei Waffen: das Sturmgewehr,\ndas Zielfernrohr und den Raketenwerfer.",
                   "Impara le tue tre armi: il fucile d'assalto,\nil mirino di precisione e il lanciarazzi.",
                   "Aprende as tuas três armas: a espingarda de assalto,\na mira telescópica e o lança-foguetes."],
    "begin": ["BEGIN", "COMMENCER", "EMPEZAR", "LOS GEHT'S", "INIZIA", "COMEÇAR"],
    "tut_title_1": ["1 / 5   ASSAULT RIFLE", "1 / 5   FUSIL D'ASSAUT", "1 / 5   FUSIL DE ASALTO",
                    "1 / 5   STURMGEWEHR", "1 / 5   FUCILE D'ASSALTO", "1 / 5   ESPINGARDA DE ASSALTO"],
    "tut_text_1": ["Drag the screen to aim at an enemy,\nthen hold FIRE until he falls.",
                   "Fais glisser l'écran pour viser un ennemi,\npuis maintiens TIR jusqu'à ce qu'il tombe.",
                   "Arrastra la pantalla para apuntar a un enemigo,\ny mantén DISPARO hasta que caiga.",
                   "Wische über den Bildschirm, um einen Feind anzuvisieren,\nund halte FEUER, bis er fällt.",
                   "Trascina lo schermo per mirare a un nemico,\npoi tieni premuto FUOCO finché non cade.",
                   "Arrasta o ecrã para apontar a um inimigo,\ne mantém FOGO até ele cair."],
    "tut_title_2": ["2 / 5   SNIPER RIFLE", "2 / 5   FUSIL DE PRÉCISION", "2 / 5   RIFLE DE FRANCOTIRADOR",
                    "2 / 5   SCHARFSCHÜTZENGEWEHR", "2 / 5   FUCILE DI PRECISIONE", "2 / 5   ESPINGARDA DE PRECISÃO"],
    "tut_text_2": ["Well done! Far targets need the sniper rifle: take it now.",
                   "Bravo ! Les cibles lointaines demandent le fusil de précision : prends-le.",
                   "¡Bien hecho! Los blancos lejanos piden el rifle de francotirador: tómalo ya.",
                   "Gut gemacht! Ferne Ziele brauchen das Scharfschützengewehr: nimm es jetzt.",
                   "Ben fatto! I bersagli lontani vogliono il fucile di precisione: prendilo ora.",
                   "Muito bem! Alvos distantes pedem a espingarda de precisão: pega nela já."],
    "tut_sniper": ["SNIPER RIFLE", "FUSIL DE PRÉCISION", "FRANCOTIRADOR", "SCHARFSCHÜTZE", "FUCILE DI PRECISIONE",
                   "PRECISÃO"],
    "tut_title_3": ["3 / 5   ZOOM AND SHOOT", "3 / 5   ZOOME ET TIRE", "3 / 5   AMPLÍA Y DISPARA",
                    "3 / 5   ZOOMEN UND SCHIESSEN", "3 / 5   ZOOM E SPARA", "3 / 5   AMPLIA E DISPARA"],
    "tut_text_3": ["Tap SCOPE and drag the ZOOM dial down to zoom in,\nthen tap FIRE on an enemy.",
                   "Touche LUNETTE et tire la molette ZOOM vers le bas,\npuis touche TIR sur un ennemi.",
                   "Toca MIRA y arrastra el dial ZOOM hacia abajo,\ny toca DISPARO sobre un enemigo.",
                   "Tippe auf VISIER und zieh das ZOOM-Rad nach unten,\ndann tippe bei einem Feind auf FEUER.",
                   "Tocca MIRINO e trascina in basso la ghiera ZOOM,\npoi tocca FUOCO su un nemico.",
                   "Toca em MIRA e arrasta o disco ZOOM para baixo,\ne toca em FOGO sobre um inimigo."],
    "tut_title_4": ["4 / 5   ROCKET LAUNCHER", "4 / 5   LANCE-ROQUETTES", "4 / 5   LANZACOHETES",
                    "4 / 5   RAKETENWERFER", "4 / 5   LANCIARAZZI", "4 / 5   LANÇA-FOGUETES"],
    "tut_text_4": ["Good shot! An enemy helicopter is on its way:\ntake the rocket launcher.",
                   "Joli tir ! Un hélicoptère ennemi arrive :\nprends le lance-roquettes.",
                   "¡Buen tiro! Llega un helicóptero enemigo:\ntoma el lanzacohetes.",
                   "Guter Schuss! Ein feindlicher Hubschrauber kommt:\nnimm den Raketenwerfer.",
                   "Bel colpo! Sta arrivando un elicottero nemico:\nprendi il lanciarazzi.",
                   "Belo tiro! Vem aí um helicóptero inimigo:\npega no lança-foguetes."],
    "tut_rpg": ["ROCKET LAUNCHER", "LANCE-ROQUETTES", "LANZACOHETES", "RAKETENWERFER", "LANCIARAZZI",
                "LANÇA-FOGUETES"],
    "tut_title_5": ["5 / 5   SHOOT DOWN THE HELICOPTER", "5 / 5   ABATS L'HÉLICOPTÈRE", "5 / 5   DERRIBA EL HELICÓPTERO",
                    "5 / 5   HOL DEN HUBSCHRAUBER RUNTER", "5 / 5   ABBATTI L'ELICOTTERO", "5 / 5   ABATE O HELICÓPTERO"],
    "tut_text_5": ["Aim at the helicopter and tap FIRE:\none rocket brings it down.",
                   "Vise l'hélicoptère et touche TIR :\nune roquette suffit.",
                   "Apunta al helicóptero y toca DISPARO:\nun cohete lo derriba.",
                   "Ziele auf den Hubschrauber und tippe auf FEUER:\neine Rakete holt ihn herunter.",
                   "Mira all'elicottero e tocca FUOCO:\nun razzo lo abbatte.",
                   "Aponta ao helicóptero e toca em FOGO:\num foguete derruba-o."],
}
# The cross-promotion banner (data/prefabs/custom_banner.json) and tiles: the
# games' names are names, the same in every language.
HAND_TERMS["promo_hint"] = ["Free on the store - tap to play", "Gratuit - touche pour jouer",
                            "Gratis en la tienda - toca para jugar", "Gratis im Store - tippe zum Spielen",
                            "Gratis sullo store - tocca per giocare", "Grátis na loja - toca para jogar"]
for _i, (_name, _) in enumerate(PROMO_GAMES):
    HAND_TERMS["promo_game_%d" % (_i + 1)] = [_name] * 6
HAND_TERMS.update(MAP_TR)
HAND_TERMS.update(PAGE_TR)
for _key, (_en, *_others) in HAND_TERMS.items():
    EN[_key] = _en
    for _code, _t in zip(("fr", "es", "de", "it", "pt"), _others):
        TR[_code][_key] = _t

# A finished upgrade.
UPGRADE_TR = {"fr": {"max": "MAX", "range_tile": "CHAMP DE TIR"}, "es": {"max": "MÁX", "range_tile": "CAMPO DE TIRO"},
              "de": {"max": "MAX", "range_tile": "SCHIESS-\nSTAND"}, "it": {"max": "MAX", "range_tile": "POLIGONO DI TIRO"},
              "pt": {"max": "MÁX", "range_tile": "CARREIRA DE TIRO"}}
for _code, _terms in UPGRADE_TR.items():
    TR[_code].update(_terms)


def main():
    doc = scene()
    # English names of the weapons and statistics are terms too.
    for n, key, name, *_ in WEAPONS:
        EN[key] = name
    for skey, sname in STAT_NAMES.values():
        EN[skey] = sname
    with open(os.path.join(ROOT, "data", "scenes", "main_menu.json"), "w") as f:
        f.write("// The menu scene, written by tools/make_menu_scene.py: edit that and run it again.\n")
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    for name, doc_ in (("level_list_scroll", level_list_scroll()), ("level_list_glide", level_list_glide())):
        with open(os.path.join(ROOT, "data", "prefabs", name + ".json"), "w") as f:
            f.write("// A scrolled level list for a level panel, written by tools/make_menu_scene.py.\n")
            json.dump(doc_, f, ensure_ascii=False)
            f.write("\n")
    with open(os.path.join(ROOT, "data", "scenes", "level_lists.json"), "w") as f:
        f.write("// Both scrolled level lists, written by tools/make_menu_scene.py.\n")
        json.dump(level_lists_scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(os.path.join(ROOT, "data", "prefabs", "item_store.json"), "w") as f:
        f.write("// The item store of the mission scene, written by tools/make_menu_scene.py (the menu's store).\n")
        json.dump(mission_store(), f, indent=1, ensure_ascii=False)
        f.write("\n")
    lang_dir = os.path.join(ROOT, "data", "lang")
    os.makedirs(lang_dir, exist_ok=True)
    with open(os.path.join(lang_dir, "languages.json"), "w") as f:
        json.dump({"languages": [{"code": c, "name": n} for c, n in LANGS]}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    # The mission screens' texts (tools/gen_mission_gui.py) share the language tables.
    from gen_mission_gui import LANGS as MISSION_LANGS, TERMS as MISSION_TERMS
    for english, (key, *translations) in MISSION_TERMS.items():
        EN[key] = english
        for code, t in zip(MISSION_LANGS, translations):
            TR[code][key] = t
    for code, t in GRAPHICS_TR.items():
        TR[code].update(t)
    tables = {"en": EN}
    tables.update(TR)
    for code, table in tables.items():
        missing = [k for k in EN if k not in table]
        if missing:
            print("%s lacks %s" % (code, ", ".join(missing)))
        with open(os.path.join(lang_dir, code + ".json"), "w") as f:
            json.dump({"terms": {k: table[k] for k in sorted(table)}}, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
