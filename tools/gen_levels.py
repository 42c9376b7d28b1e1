#!/usr/bin/python3
"""Writes data/prefabs/level_N.json, the twenty levels of the campaign.

Each level is one of the three environments (env_1 desert outpost, env_2
harbour, env_3 mountain base; env_N_assault adds the run to a forward post)
with its own waves: every wave is a list of the environment's spawn points
(each with the waypoint loop it carries), so a level plays the places its
map was built and tested for, in the numbers and order the level asks. A
level also says how many survivors each death sends for the escape point and
which of the map's guards are off duty. The mission scene (assult_scene)
names level_N in its environment table; vehicles per level are in its
enemy_spawner tables.

The curve: missions grow from about ten soldiers to about twenty, waves stay
small where the enemy's bullets grow strong (from level 10 on), and one
survivor at a time runs for the exit from level 5 on.

Run from the repo root after editing LEVELS:
  /usr/bin/python3 tools/gen_levels.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "prefabs")

# Spawn points by short name: "2b" is waves/wave_2/spawn_b of the environment.
# Guards by the names the environments give them.
GUARDS = {
    "env_1": ["tower_guard", "post_guard", "sentry"],
    "env_2": ["stack_guard", "pier_guard", "quay_runner", "dock_sentry"],
    "env_3": ["lookout_guard", "yard_guard", "roof_guard", "gate_runner", "yard_sentry"],
}

# level: (environment prefab, waves, escapers per death, guards off duty)
LEVELS = {
    1: ("env_1", ["1a 1b", "2a 2b", "2c", "3a 3b", "3c", "1b 2c", "3a"], 0, []),
    2: ("env_2", ["1a 1b", "2a 2b", "2c", "3a 3b", "3c 3d"], 0, ["quay_runner", "dock_sentry"]),
    3: ("env_3", ["1a 1b", "2a", "2b", "2c 3a", "3b", "3c", "1a"], 0,
        ["roof_guard", "gate_runner", "yard_sentry", "yard_guard"]),
    4: ("env_1_assault", ["1a 2b", "3a", "3c", "3b 1a", "2b", "3a", "1a", "3c", "3b", "2b 3a", "3c", "1a", "3b",
                          "2b"], 0, []),
    5: ("env_1", ["1a", "1b", "2b", "3a", "2c", "3c", "2a", "3b", "1a", "2b", "3a", "1a"], 1, []),
    6: ("env_2", ["1a", "2a", "3b", "1b 3c", "2c", "3a", "2b"], 1, ["dock_sentry", "quay_runner"]),
    7: ("env_3", ["1a", "2b", "3b", "1b 2a", "3a", "2c", "3c"], 1, ["roof_guard", "gate_runner", "yard_sentry"]),
    8: ("env_1_assault", ["1a", "2b", "3a", "3c", "3b", "1a", "2b", "3a", "3c", "3b", "1a", "2b", "3c", "3a",
                          "3b"], 1,
        ["post_guard"]),
    9: ("env_2_assault", ["1a", "2a", "3b", "1b 3c", "2c", "3a", "2b", "3d"], 1, ["dock_sentry", "quay_runner"]),
    10: ("env_3", ["1a", "2b", "3b", "2a", "1b", "1b", "3a", "2c", "3c"], 1,
         ["roof_guard", "gate_runner", "yard_sentry", "yard_guard", "lookout_guard"]),
    11: ("env_1_assault", ["1a", "2b", "3a", "3c", "3b", "1a", "2b", "1a", "2b", "3a", "3c", "3b", "1a", "3a"], 1,
         []),
    12: ("env_2_assault", ["1a", "2a", "3b", "2c", "1b", "1b 3c", "3c", "3a", "2b", "3d", "1a"], 1,
         ["quay_runner", "dock_sentry"]),
    13: ("env_3", ["1a", "2b", "3b", "2a", "1b", "3a", "1b 2a", "2c", "3c", "2b", "1a", "3a"], 1,
         ["roof_guard", "gate_runner", "yard_sentry", "yard_guard", "lookout_guard"]),
    14: ("env_1_assault", ["1a", "2b", "3a", "3c", "3b", "1a", "3a 3c", "2b", "3a", "3c", "3b", "1a"], 1,
         ["post_guard"]),
    15: ("env_2_assault", ["1a", "2a", "3b", "2c", "1b", "3c", "1b 3c", "3a", "2b", "3d", "1a", "2a"], 1,
         ["quay_runner", "dock_sentry", "pier_guard", "stack_guard"]),
    16: ("env_3", ["1a", "2b", "3b", "2b", "1b", "3a", "2c", "1b 2b", "3c", "2b", "1a", "3a", "2c", "3b",
                   "1a"], 1,
         ["roof_guard", "gate_runner", "yard_sentry", "yard_guard", "lookout_guard"]),
    17: ("env_1_assault", ["1a", "2b", "3a", "3c", "3b", "1a", "2b", "3a", "3a", "3c", "3b", "1a", "2b", "3c",
                           "3b", "1a"], 1,
         []),
    18: ("env_2_assault", ["1a", "2a", "3b", "2c", "1b", "3c", "3a", "1b 3c", "2b", "3d", "1a", "2a", "3b"], 1,
         ["quay_runner", "dock_sentry", "pier_guard", "stack_guard"]),
    19: ("env_3", ["1a", "2b", "3b", "2b", "1b", "3a", "2c", "3c", "1b 2b", "2b", "1a", "3a", "2c"], 1,
         ["roof_guard", "gate_runner", "yard_sentry", "yard_guard", "lookout_guard"]),
    20: ("env_1_assault", ["1a", "2b", "3a", "3c", "3b", "1a", "2b", "3a", "3a", "3c", "3c", "3b", "1a", "2b", "3a",
                           "3c"], 1,
         []),
}


def level_prefab(n, env, waves, escapers, off_duty):
    base = env.split("_assault")[0]  # the environment root's name
    ref = lambda path: {"ref": base + "/" + path}
    wave_objs, wave_refs = [], []
    for i, points in enumerate(waves, 1):
        spawns = [ref("waves/wave_%s/spawn_%s" % (p[0], p[1:])) for p in points.split()]
        wave_objs.append({"name": "wave_%d" % i, "active": False,
                          "components": [{"type": "ThisPositionPoints", "positionPoints": spawns}]})
        wave_refs.append(ref("level_waves/wave_%d" % i))
    children = [{"name": "level_waves", "children": wave_objs}]
    if off_duty:
        for g in off_duty:
            assert g in GUARDS[base], (n, g)
        children.append({"name": "off_duty", "components": [
            {"type": "ObjectsEnablingOrDisabling", "DisableWithThisMultiple": [ref(g) for g in off_duty]}]})
    manager = {"escapers_per_death": escapers, "wave": wave_refs}
    root = {"prefab": env, "name": base, "set": {"Wave_manager": manager},
            "children": children}
    soldiers = sum(len(w.split()) for w in waves) + len(GUARDS[base]) - len(off_duty)
    head = ("// Level %d: %s, %d waves (%s), %d soldiers in all with the guards; %s.\n"
            "// Written by tools/gen_levels.py: edit its table and run it.\n"
            % (n, env, len(waves), " / ".join(str(len(w.split())) for w in waves), soldiers,
               "no escapes" if escapers == 0 else "%d sent running at each death" % escapers))
    one = lambda o: json.dumps(o, separators=(", ", ": "))
    waves_text = ",\n      ".join(one(w) for w in wave_objs)
    rest = "".join(",\n    " + one(c) for c in children[1:])
    return (head + '{"objects": [\n  {"prefab": %s, "name": %s,\n   "set": %s,\n   "children": [\n'
            '    {"name": "level_waves", "children": [\n      %s]}%s]}\n]}\n'
            % (one(env), one(base), one(root["set"]), waves_text, rest))


def main():
    for n, row in sorted(LEVELS.items()):
        with open(os.path.join(ROOT, "level_%d.json" % n), "w") as f:
            f.write(level_prefab(n, *row))


if __name__ == "__main__":
    main()
