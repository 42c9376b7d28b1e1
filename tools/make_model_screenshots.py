#!/usr/bin/env python3
"""Frame sequences of the soldiers from real runs of the game, for docs/screenshots/models/.

For each map (the first three missions: desert outpost, harbour, mountain base) the game is
played headless under Xvfb with a scenario written here:
  - close up, in hip view: a soldier of the map walking and running across the view (moved
    at his clips' ground speeds), crouched firing, firing a burst, and falling when shot;
  - through the scope at full zoom: the map's guard on his tower or roof firing at the
    player, and falling when shot.
Each frame is drawn by the scenario's "screenshot" step; ImageMagick's `convert` crops the
frames around the soldier and lays each sequence out as one row of a small PNG per map and
view: docs/screenshots/models/MAP_close.png and MAP_scope.png.

  tools/make_model_screenshots.py [BUILD_DIR]   (default: build)
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build")
OUT = os.path.join(ROOT, "docs", "screenshots", "models")
W, H = 1280, 800
EYE = 1.6        # the player's eye above his feet
CLOSE = 7.0      # units from the player to the close-up soldier
SIDE = -1.6      # and to the left of the line of sight (clear of the cross hairs and the gun)
FRAMES = 6       # frames a sequence
GAP = 5          # game frames between two of them (1/12 s)

# level, map name, the guard watched through the scope.
MAPS = [(1, "desert", "tower_guard"), (2, "harbour", "stack_guard"), (3, "mountain", "lookout_guard")]


def start(level):
    return [
        {"do": "restart", "level": level},
        {"do": "set_setting", "key": "tut", "int": 6},
        {"do": "set_setting", "key": "weapon_sel_1", "int": 1},
        {"do": "load", "scene": "assult_scene"},
        {"do": "step", "frames": 2},
        {"do": "click", "path": "start_canvas/start_panel/start_btn"},
        {"do": "step", "frames": 20},
        {"do": "set", "path": "player/main_camera", "field": "euler_angles", "value": [0, 0, 0]},
    ]


def shots(prefix, each=None, gap=GAP):
    """FRAMES screenshots `gap` frames apart; `each(k)` gives steps before game frame k."""
    steps = []
    for i in range(FRAMES):
        for k in range(gap):
            if each:
                steps += each(i * gap + k)
            steps.append({"do": "step", "frames": 1})
        steps.append({"do": "screenshot", "file": "%s_%d.png" % (prefix, i)})
    return steps


def controller(name):
    # The animator takes a new controller on its next frame (at the controller's default state).
    return [{"do": "set", "path": "soldier", "component": "Animator", "field": "controller", "value": name},
            {"do": "step", "frames": 1}]


def play(state):
    return {"do": "call", "path": "soldier", "component": "Animator", "operation": "play", "arg": state}


def close_up(tmp, name, level):
    """A soldier CLOSE units ahead of the player and a little to the left, at the
    player's feet height, driven through the states of the game's controllers."""
    steps = start(level)
    steps += [{"do": "spawn", "prefab": "soldier", "position": [SIDE, 0, CLOSE], "euler_angles": [0, 90, 0]},
              {"do": "step", "frames": 2}]

    def across(speed, gap):
        # From left to right of the picture at the clip's own ground speed.
        x0 = SIDE - speed * FRAMES * gap / 120.0
        return lambda k: [{"do": "set", "path": "soldier", "field": "position",
                           "value": [x0 + speed * k / 60.0, 0, CLOSE]}]

    # The wandering soldier's walk (it stays in walk_state while nothing else is asked).
    steps += controller("soldier_nav") + [play("walk_state")]
    steps += shots(os.path.join(tmp, "%s_walk" % name), across(3.5, GAP))
    # The wave soldier's run between firing stands (5 units a second).
    steps += controller("soldier_wave") + [play("run_state")]
    steps += shots(os.path.join(tmp, "%s_run" % name), across(5.0, 3), gap=3)
    steps += controller("soldier_route") + [
              {"do": "set", "path": "soldier", "field": "position", "value": [SIDE, 0, CLOSE]},
              {"do": "set", "path": "soldier", "field": "euler_angles", "value": [0, 200, 0]}]
    for state, label in (("crouch_state", "crouch"), ("shooting_state", "fire")):
        steps += [play(state), {"do": "step", "frames": 8 if state == "crouch_state" else 0}]
        steps += shots(os.path.join(tmp, "%s_%s" % (name, label)))
    steps += [{"do": "call", "path": "soldier", "component": "enemy_damage", "operation": "damage_is",
               "arg": 100}]
    steps += shots(os.path.join(tmp, "%s_fall" % name))
    return steps


def chest_of(tmp, level, guard):
    """Where the guard's chest is once the mission has started (a headless run)."""
    script = os.path.join(tmp, "probe.json")
    with open(script, "w") as f:
        json.dump(start(level) + [{"do": "get", "path": guard + "/pelvis/spine", "field": "position"}], f)
    out = subprocess.run([os.path.join(BUILD, "sniper"), "--headless", "--script", script,
                          "--data-dir", os.path.join(tmp, "probe"), "--fresh-data"],
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith('{"get"'):
            return json.loads(line)["value"]
    sys.exit("no %s in mission %d" % (guard, level))


def scope(tmp, name, level, guard):
    steps = start(level)
    at = chest_of(tmp, level, guard)
    yaw = math.degrees(math.atan2(at[0], at[2]))
    dist = math.hypot(at[0], at[2])
    pitch = -math.degrees(math.atan2(at[1] - EYE, dist))
    aim = {"do": "set", "path": "player/main_camera", "field": "euler_angles", "value": [pitch, yaw, 0]}
    steps += [aim, {"do": "step", "frames": 1},
              {"do": "click", "path": "hud_canvas/gun_hud/zoom_btn"},
              {"do": "drag", "from": [1060, 440], "to": [1060, 88], "frames": 20, "finger": 1},
              {"do": "step", "seconds": 1}]
    steps += shots(os.path.join(tmp, "%s_scope_fire" % name), lambda k: [aim])
    steps += [{"do": "call", "path": guard, "component": "enemy_damage", "operation": "damage_is",
               "arg": 100}]
    steps += shots(os.path.join(tmp, "%s_scope_fall" % name), lambda k: [aim])
    return steps


def run(tmp, label, steps):
    script = os.path.join(tmp, label + ".json")
    with open(script, "w") as f:
        json.dump(steps, f)
    log = os.path.join(tmp, label + ".log")
    with open(log, "w") as f:
        r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H),
                            os.path.join(BUILD, "sniper"), "--screenshot", os.path.join(tmp, label + "_end.png"),
                            "--frames", "1", "--script", script, "--data-dir", os.path.join(tmp, label),
                            "--fresh-data"], stdout=f, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        sys.exit("%s failed, see %s" % (label, log))


def sheet(out, rows, crop, scale):
    """One row of frames a sequence, cropped to `crop` (w, h, x, y) and scaled."""
    w, h, x, y = crop
    row_files = []
    for i, frames in enumerate(rows):
        rf = out + ".row%d.png" % i
        subprocess.run(["convert"] + frames + ["-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                                               "+append", rf], check=True)
        row_files.append(rf)
    subprocess.run(["convert"] + row_files + ["-append", "-resize", "%d%%" % scale, "-strip",
                                              "-colors", "255", out], check=True)
    for rf in row_files:
        os.remove(rf)
    print(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    tmp = tempfile.mkdtemp()
    try:
        for level, name, guard in MAPS:
            run(tmp, name + "_close", close_up(tmp, name, level))
            rows = [[os.path.join(tmp, "%s_%s_%d.png" % (name, s, i)) for i in range(FRAMES)]
                    for s in ("walk", "run", "crouch", "fire", "fall")]
            sheet(os.path.join(OUT, name + "_close.png"), rows, (240, 400, 299, 240), 50)
            run(tmp, name + "_scope", scope(tmp, name, level, guard))
            rows = [[os.path.join(tmp, "%s_scope_%s_%d.png" % (name, s, i)) for i in range(FRAMES)]
                    for s in ("fire", "fall")]
            sheet(os.path.join(OUT, name + "_scope.png"), rows, (240, 320, 520, 220), 60)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
