"""First-person weapons with arms and gloved hands: sniper_1_fp, sniper_2_fp, assault_rifle_fp,
machine_gun_fp, rocket_launcher_fp (data/models/NAME.glb + textures/NAME.png).

    blender -b --python tools/art/weapons_fp.py [-- NAME ...]

Coordinates are the gun prefab's own (origin at the gun object, +Z along the barrel). The gun's
parts carry the names and transforms of the prefab's primitive parts (stock, body, barrel ...),
new parts (arm_l, arm_r, bolt, magazine) sit directly under the model, and node clips named as
the gun's AnimationPlayer clips (Idle, Shoot, Bolt, Reload, Run) move the arms, bolt and
magazine.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vehicle_kit as K  # noqa: E402
from mathutils import Vector  # noqa: E402


def materials():
    return dict(
        metal=K.mat("metal", (0.06, 0.062, 0.066), var=0.2, scale=30, wear=0.8,
                    wear_color=(0.4, 0.4, 0.38)),
        dark=K.mat("dark", (0.035, 0.035, 0.038), var=0.15, scale=40, wear=0.5,
                   wear_color=(0.25, 0.25, 0.24)),
        olive=K.mat("olive", (0.10, 0.11, 0.06), var=0.15, scale=20, wear=0.5,
                    wear_color=(0.35, 0.33, 0.26)),
        tan=K.mat("tan", (0.34, 0.27, 0.16), var=0.15, scale=18, wear=0.4,
                  wear_color=(0.55, 0.5, 0.4)),
        wood=K.mat("wood", (0.22, 0.11, 0.045), var=0.1, scale=10, grain=(0.12, 0.055, 0.02),
                   wear=0.3, wear_color=(0.35, 0.2, 0.1)),
        rubber=K.mat("rubber", (0.025, 0.025, 0.025), var=0.1, scale=60),
        glass=K.mat("glass", (0.02, 0.05, 0.09), var=0.3, scale=5, ao=0.0),
        glove=K.mat("glove", (0.32, 0.25, 0.15), var=0.2, scale=50, ao=0.5),
        knuckle=K.mat("knuckle", (0.07, 0.065, 0.05), var=0.1, scale=50),
        sleeve=K.mat("sleeve", (0.30, 0.27, 0.18), var=0.12, scale=25,
                     camo=[(0.17, 0.16, 0.10), (0.40, 0.34, 0.22), (0.10, 0.09, 0.06)],
                     camo_scale=9.0),
        warhead=K.mat("warhead", (0.16, 0.17, 0.10), var=0.1, scale=12, wear=0.4,
                      stripes=[((0.45, 0.35, 0.05), 0.0, 0.02)]),
    )


# ---------------------------------------------------------------- hands and arms

def fist(name, c, u, s, t, r, M, fingers_from=10, fingers_to=215, thumb=True, trigger=False):
    """A gloved hand closed round a cylinder of radius r (axis u through c). The palm rests
    on side s; the fingers wrap from s towards t. Returns the pieces and the wrist point."""
    c, u, s, t = Vector(c), Vector(u).normalized(), Vector(s).normalized(), Vector(t).normalized()
    pcs = []
    fr = 0.0095
    for i, h in enumerate((-0.028, -0.009, 0.010, 0.028)):
        if trigger and i == 3:
            continue
        pts = []
        for k in range(8):
            a = math.radians(fingers_from + (fingers_to - fingers_from) * k / 7)
            rr = r + fr + 0.002
            pts.append(c + u * h + (s * math.cos(a) + t * math.sin(a)) * rr)
        pcs.append(K.tube("%s_f%d" % (name, i), pts, [fr * 1.05] * 6 + [fr * 0.95, fr * 0.8], 6,
                          M["glove"]))
        # Knuckle pad over the first joint.
        kp = c + u * h + (s * 1.0 + t * 0.05) * (r + 0.02)
        pcs.append(K.sphere("%s_k%d" % (name, i), kp, (0.011, 0.011, 0.011), 6, 4, M["knuckle"]))
    if trigger:
        # Index finger laid along the side, its tip curled onto the trigger.
        h = 0.028
        pts = [c + u * h + s * (r + 0.01) + t * 0.01, c + u * (h - 0.004) + s * (r * 0.6) + t * (r + 0.03),
               c + u * (h - 0.01) + t * (r + 0.045), c + u * (h - 0.018) - s * 0.004 + t * (r + 0.038)]
        pcs.append(K.tube(name + "_idx", pts, [fr, fr, fr * 0.9, fr * 0.8], 6, M["glove"]))
    # Palm and back of the hand: a bevelled block lying on side s, reaching back to the wrist.
    palm_c = c + s * (r + 0.017) - t * 0.035
    pb = K.box(name + "_palm", (0, 0, 0), (0.03, 0.085, 0.095), bevel=0.012, mat=M["glove"])
    _orient(pb, palm_c, s, u, t)
    pcs.append(pb)
    # Knuckle guard strip on the back of the hand.
    kg = K.box(name + "_guard", (0, 0, 0), (0.012, 0.08, 0.03), bevel=0.004, mat=M["knuckle"])
    _orient(kg, c + s * (r + 0.034) + t * 0.0, s, u, t)
    pcs.append(kg)
    if thumb:
        pts = []
        for k in range(6):
            a = math.radians(-20 - 95 * k / 5)
            pts.append(c + u * (0.045 - 0.006 * k) + (s * math.cos(a) + t * math.sin(a)) * (r + 0.012))
        pcs.append(K.tube(name + "_thumb", pts, [0.012, 0.0115, 0.011, 0.0105, 0.01, 0.008], 6,
                          M["glove"]))
    wrist = c + s * (r + 0.012) - t * 0.09
    return pcs, wrist


def _orient(ob, centre, x, y, z):
    """Puts an object built at the origin (engine axes) onto the engine frame x/y/z at centre."""
    from mathutils import Matrix
    X, Y, Z = K.E(x), K.E(y), K.E(z)
    ex, ey, ez = K.E(1, 0, 0), K.E(0, 1, 0), K.E(0, 0, 1)
    # Linear map sending engine axes (as Blender vectors) to the new axes.
    A = Matrix((ex, ey, ez)).transposed()
    B = Matrix((X, Y, Z)).transposed()
    m = (B @ A.inverted()).to_4x4()
    m.translation = K.E(centre)
    ob.data.transform(m)


def arm(name, hand_pcs, wrist, elbow, shoulder, M):
    """Sleeve and glove cuff from the wrist to the elbow and on to the shoulder."""
    w, e, sh = Vector(wrist), Vector(elbow), Vector(shoulder)
    d = (e - w).normalized()
    pcs = list(hand_pcs)
    # Glove cuff, then the sleeve with a rolled cuff over it.
    pcs.append(K.tube(name + "_cuff", [w - d * 0.02, w + d * 0.05], [0.033, 0.037], 10, M["glove"]))
    pcs.append(K.tube(name + "_roll", [w + d * 0.045, w + d * 0.075], [0.047, 0.047], 12, M["sleeve"]))
    mid = (w + e) / 2
    d2 = (sh - e).normalized()
    bend = e + (d - d2).normalized() * -0.0
    pts = [w + d * 0.06, mid, e - d * 0.03, bend, e + d2 * 0.05, (e + sh) / 2, sh]
    pcs.append(K.tube(name + "_sleeve", pts, [0.043, 0.048, 0.053, 0.055, 0.056, 0.06, 0.062], 12,
                      M["sleeve"]))
    for p in pcs[-1:]:
        K.smooth(p, 60)
    return pcs


# ---------------------------------------------------------------- common gun bits

def scope_tube(name, z0, z1, y, r, M, bell=1.45, turrets=True):
    pcs = []
    L = z1 - z0
    pts = [(z0, r * bell), (z0 + L * 0.16, r * bell), (z0 + L * 0.28, r), (z1 - L * 0.30, r),
           (z1 - L * 0.16, r * bell * 1.1), (z1, r * bell * 1.1)]
    zs = [p[0] for p in pts]
    rs = [p[1] for p in pts]
    pcs.append(K.tube(name, [(0, y, z) for z in zs], rs, 16, M["metal"]))
    pcs.append(K.cyl(name + "_lens_f", (0, y, z1 - 0.001), (0, y, z1 + 0.001), r * bell * 1.0, 16,
                     M["glass"]))
    pcs.append(K.cyl(name + "_lens_r", (0, y, z0 - 0.001), (0, y, z0 + 0.001), r * bell * 0.9, 16,
                     M["glass"]))
    pcs.append(K.tube(name + "_eye", [(0, y, z0 - 0.04), (0, y, z0)], [r * bell * 1.05, r * bell], 16,
                      M["rubber"]))
    if turrets:
        zc = (z0 + z1) / 2 - L * 0.05
        pcs.append(K.cyl(name + "_t_up", (0, y, zc), (0, y + r + 0.022, zc), r * 0.6, 10, M["metal"]))
        pcs.append(K.cyl(name + "_t_side", (0, y, zc), (r + 0.022, y, zc), r * 0.6, 10, M["metal"]))
        pcs.append(K.cyl(name + "_t_l", (0, y, zc), (-r - 0.012, y, zc), r * 0.5, 10, M["metal"]))
    return pcs


def rings(name, zs, y_bore, y_scope, r, M):
    pcs = []
    for i, z in enumerate(zs):
        pcs.append(K.tube("%s_%d" % (name, i), [(0, y_scope, z - 0.012), (0, y_scope, z + 0.012)],
                          r + 0.005, 14, M["dark"]))
        pcs.append(K.box("%s_b%d" % (name, i), (0, (y_bore + y_scope) / 2 + 0.005, z),
                         (0.022, y_scope - y_bore - 0.01, 0.024), bevel=0.003, mat=M["dark"]))
    return pcs


def rail(name, z0, z1, y, M, w=0.024):
    pcs = [K.box(name, (0, y, (z0 + z1) / 2), (w, 0.008, z1 - z0), bevel=0.002, mat=M["dark"])]
    n = int((z1 - z0) / 0.012)
    for i in range(0, n, 2):
        z = z0 + 0.006 + i * 0.012
        pcs.append(K.box("%s_%d" % (name, i), (0, y + 0.006, z), (w, 0.005, 0.006), mat=M["dark"]))
    return pcs


def bipod(name, z, y, M, spread=14, length=0.22):
    pcs = [K.box(name + "_clamp", (0, y, z), (0.04, 0.02, 0.04), bevel=0.004, mat=M["dark"])]
    for sx in (-1, 1):
        # Folded forward under the barrel, splayed a little.
        a = math.radians(spread)
        p0 = (sx * 0.015, y - 0.008, z)
        p1 = (sx * (0.015 + math.sin(a) * 0.02), y - 0.02, z + length)
        pcs.append(K.cyl("%s_leg%d" % (name, sx), p0, p1, 0.007, 8, M["metal"]))
        pcs.append(K.cyl("%s_foot%d" % (name, sx), p1, (p1[0], p1[1] - 0.012, p1[2] + 0.01), 0.011, 8,
                         M["rubber"]))
    return pcs


def muzzle_brake(name, z0, z1, r, M, slots=3):
    pcs = [K.tube(name, [(0, 0, z0), (0, 0, z1)], r, 14, M["dark"])]
    L = z1 - z0
    for i in range(slots):
        z = z0 + L * (0.25 + 0.25 * i)
        for sx in (-1, 1):
            pcs.append(K.box("%s_s%d%d" % (name, i, sx), (sx * r * 0.95, 0, z), (0.008, r * 1.4, L * 0.1),
                             mat=M["rubber"]))
    return pcs


# ---------------------------------------------------------------- the rifles

def sniper_1(tree, M):
    """SR-1: bolt-action hunting-style sniper rifle, walnut stock, slim fluted barrel, medium scope."""
    pcs_stock = [K.extrude_profile("stock_p", [
        (-0.36, 0.035), (-0.36, -0.105), (-0.30, -0.095), (-0.17, -0.05), (-0.08, -0.045),
        (-0.05, -0.02), (-0.05, 0.015), (-0.12, 0.02), (-0.30, 0.04)], 0.045, M["wood"], bevel=0.008)]
    pcs_stock.append(K.box("butt_pad", (0, -0.035, -0.368), (0.047, 0.145, 0.018), bevel=0.005,
                           mat=M["rubber"]))
    pcs_stock.append(K.extrude_profile("cheek", [(-0.30, 0.04), (-0.30, 0.06), (-0.15, 0.052),
                                                 (-0.12, 0.02)], 0.038, M["wood"], bevel=0.006))
    stock = K.prefab_part(tree, "model/stock", "stock", pcs_stock, parent=_model())
    body = [K.extrude_profile("fore", [(-0.05, -0.025), (-0.05, 0.012), (0.40, 0.008), (0.44, -0.005),
                                       (0.42, -0.03), (0.0, -0.045)], 0.05, M["wood"], bevel=0.008),
            K.tube("receiver", [(0, 0.018, -0.04), (0, 0.018, 0.2)], 0.018, 16, M["metal"]),
            K.box("trigger_guard", (0, -0.055, -0.005), (0.012, 0.006, 0.07), bevel=0.002, mat=M["dark"]),
            K.box("trigger", (0, -0.04, 0.0), (0.006, 0.025, 0.006), rot=(-15, 0, 0), mat=M["dark"]),
            K.box("mag_well", (0, -0.045, 0.06), (0.04, 0.02, 0.08), bevel=0.003, mat=M["dark"]),
            K.box("sling_swivel", (0, -0.045, 0.38), (0.01, 0.02, 0.012), mat=M["dark"])]
    body += rail("rail", -0.03, 0.2, 0.039, M)
    body += rings("ring", [0.02, 0.17], 0.04, 0.075, 0.021, M)
    _joined(tree, "body", body)
    grip = [K.box("grip_b", (0, -0.075, -0.035), (0.038, 0.08, 0.05), rot=(20, 0, 0), bevel=0.012,
                  mat=M["wood"])]
    _joined(tree, "grip", grip)
    scope = scope_tube("scope_tube", -0.06, 0.26, 0.075, 0.019, M)
    _joined(tree, "scope", scope)
    barrel = [K.tube("barrel_t", [(0, 0.018, 0.2), (0, 0.018, 0.45), (0, 0.018, 0.9)], [0.013, 0.012, 0.0095],
                     12, M["metal"]),
              K.tube("crown", [(0, 0.018, 0.9), (0, 0.018, 0.925)], 0.011, 12, M["dark"])]
    for i in range(6):
        a = 2 * math.pi * i / 6
        barrel.append(K.box("flute%d" % i, (math.cos(a) * 0.0115, 0.018 + math.sin(a) * 0.0115, 0.6),
                            (0.003, 0.003, 0.28), mat=M["dark"]))
    _joined(tree, "barrel", barrel)
    bolt = [K.tube("bolt_body", [(0, 0.018, 0.04), (0, 0.018, 0.16)], 0.0105, 12, M["metal"]),
            K.cyl("bolt_arm", (0, 0.018, 0.05), (0.055, 0.0, 0.045), 0.0055, 8, M["metal"]),
            K.sphere("bolt_knob", (0.058, -0.004, 0.045), (0.012, 0.012, 0.012), 10, 6, M["dark"])]
    b = K.part("bolt", bolt, pos=(0, 0.018, 0.05), scale=BOLT, parent=_model())
    mag = [K.box("mag_b", (0, -0.06, 0.06), (0.034, 0.03, 0.07), bevel=0.004, mat=M["dark"])]
    m = K.part("magazine", mag, pos=(0, -0.06, 0.06), scale=(0.034, 0.03, 0.07), parent=_model())
    arms = arms_for(M, right=dict(c=(0, -0.075, -0.035), u=(0, 0.94, 0.34), r=0.02, trigger=True),
                    left=dict(c=(0, -0.018, 0.3), r=0.03),
                    r_elbow=(0.17, -0.27, -0.28), r_sh=(0.22, -0.55, -0.55),
                    l_elbow=(-0.2, -0.3, 0.08), l_sh=(-0.3, -0.6, -0.2))
    clips_bolt_action(b, m, arms, tree)
    return [b, m] + arms


def sniper_2(tree, M):
    """SR-50: heavy anti-materiel rifle in desert tan, skeleton stock, big muzzle brake, bipod,
    long high-power scope and a box magazine."""
    st = [K.extrude_profile("st_top", [(-0.40, 0.045), (-0.40, 0.01), (-0.05, 0.0), (-0.05, 0.035),
                                        (-0.20, 0.045)], 0.05, M["tan"], bevel=0.006),
          K.extrude_profile("st_bot", [(-0.40, -0.04), (-0.40, -0.115), (-0.33, -0.115), (-0.10, -0.04),
                                        (-0.08, -0.02), (-0.16, -0.02), (-0.32, -0.07), (-0.34, -0.04)],
                            0.045, M["tan"], bevel=0.006),
          K.box("st_pad", (0, -0.035, -0.412), (0.055, 0.17, 0.025), bevel=0.007, mat=M["rubber"]),
          K.cyl("st_mono", (0, -0.11, -0.33), (0, -0.15, -0.33), 0.01, 8, M["dark"]),
          K.extrude_profile("st_cheek", [(-0.33, 0.045), (-0.33, 0.07), (-0.18, 0.065), (-0.16, 0.045)],
                            0.04, M["rubber"], bevel=0.005)]
    K.prefab_part(tree, "model/stock", "stock", st, parent=_model())
    body = [K.box("recv", (0, 0.012, 0.08), (0.062, 0.075, 0.32), bevel=0.01, mat=M["tan"]),
            K.box("recv_top", (0, 0.055, 0.08), (0.05, 0.014, 0.30), bevel=0.003, mat=M["dark"]),
            K.box("hand_guard", (0, 0.01, 0.34), (0.07, 0.07, 0.22), bevel=0.012, mat=M["tan"]),
            K.box("trigger_guard", (0, -0.065, -0.01), (0.014, 0.008, 0.08), bevel=0.003, mat=M["dark"]),
            K.box("trigger", (0, -0.045, -0.005), (0.007, 0.03, 0.007), rot=(-15, 0, 0), mat=M["dark"]),
            K.box("ejection", (0.032, 0.02, 0.09), (0.004, 0.03, 0.08), mat=M["dark"])]
    for i in range(5):
        for sx in (-1, 1):
            body.append(K.box("vent%d%d" % (i, sx), (sx * 0.035, 0.01, 0.27 + i * 0.035), (0.004, 0.03, 0.018),
                              mat=M["dark"]))
    body += rail("rail", -0.06, 0.44, 0.066, M, w=0.03)
    body += rings("ring", [0.0, 0.2], 0.066, 0.105, 0.025, M)
    body += bipod("bipod", 0.43, -0.03, M, length=0.28)
    _joined(tree, "body", body)
    grip = [K.box("grip_b", (0, -0.085, -0.045), (0.04, 0.1, 0.052), rot=(18, 0, 0), bevel=0.012,
                  mat=M["rubber"])]
    _joined(tree, "grip", grip)
    scope = scope_tube("scope_tube", -0.08, 0.33, 0.105, 0.023, M, bell=1.6)
    scope.append(K.tube("sunshade", [(0, 0.105, 0.33), (0, 0.105, 0.39)], 0.038, 16, M["dark"]))
    _joined(tree, "scope", scope)
    barrel = [K.tube("barrel_t", [(0, 0.01, 0.44), (0, 0.01, 0.98)], [0.017, 0.015], 14, M["metal"])]
    barrel += [K.tube("brake", [(0, 0.01, 0.98), (0, 0.01, 1.08)], 0.026, 14, M["dark"])]
    for i in range(3):
        for sx in (-1, 1):
            barrel.append(K.box("port%d%d" % (i, sx), (sx * 0.025, 0.01, 1.0 + i * 0.027), (0.01, 0.034, 0.014),
                                mat=M["rubber"]))
    _joined(tree, "barrel", barrel)
    bolt = [K.tube("bolt_body", [(0, 0.03, 0.03), (0, 0.03, 0.15)], 0.013, 12, M["metal"]),
            K.cyl("bolt_arm", (0, 0.03, 0.04), (0.07, 0.005, 0.03), 0.007, 8, M["metal"]),
            K.sphere("bolt_knob", (0.073, 0.0, 0.03), (0.016, 0.016, 0.016), 10, 6, M["rubber"])]
    b = K.part("bolt", bolt, pos=(0, 0.03, 0.04), scale=BOLT, parent=_model())
    mag = [K.box("mag_b", (0, -0.075, 0.1), (0.05, 0.09, 0.1), bevel=0.006, mat=M["dark"]),
           K.box("mag_base", (0, -0.122, 0.1), (0.056, 0.012, 0.106), bevel=0.003, mat=M["tan"])]
    m = K.part("magazine", mag, pos=(0, -0.075, 0.1), scale=(0.05, 0.09, 0.1), parent=_model())
    arms = arms_for(M, right=dict(c=(0, -0.085, -0.045), u=(0, 0.95, 0.31), r=0.021, trigger=True),
                    left=dict(c=(0, -0.03, 0.36), r=0.036),
                    r_elbow=(0.18, -0.28, -0.3), r_sh=(0.22, -0.56, -0.58),
                    l_elbow=(-0.21, -0.3, 0.12), l_sh=(-0.3, -0.6, -0.2))
    clips_bolt_action(b, m, arms, tree)
    return [b, m] + arms


def assault_rifle(tree, M):
    """Assault rifle: black polymer and metal, adjustable stock, curved magazine, rail handguard."""
    st = [K.extrude_profile("st", [(-0.27, 0.03), (-0.27, -0.09), (-0.23, -0.09), (-0.10, -0.02),
                                    (-0.05, -0.01), (-0.05, 0.02), (-0.12, 0.03)], 0.045, M["olive"], bevel=0.007),
          K.tube("buffer", [(0, 0.01, -0.12), (0, 0.01, -0.04)], 0.014, 12, M["dark"]),
          K.box("st_pad", (0, -0.03, -0.277), (0.046, 0.12, 0.014), bevel=0.004, mat=M["rubber"])]
    K.prefab_part(tree, "model/stock", "stock", st, parent=_model())
    body = [K.box("lower", (0, -0.01, 0.06), (0.05, 0.05, 0.22), bevel=0.006, mat=M["olive"]),
            K.box("upper", (0, 0.028, 0.1), (0.048, 0.04, 0.3), bevel=0.005, mat=M["metal"]),
            K.box("guard", (0, 0.02, 0.32), (0.054, 0.055, 0.2), bevel=0.01, mat=M["olive"]),
            K.box("carry", (0.029, 0.03, 0.08), (0.01, 0.02, 0.05), mat=M["dark"]),
            K.box("trigger_guard", (0, -0.06, 0.0), (0.012, 0.006, 0.06), bevel=0.002, mat=M["dark"]),
            K.box("trigger", (0, -0.045, 0.005), (0.006, 0.024, 0.006), rot=(-15, 0, 0), mat=M["dark"]),
            K.box("grip_b", (0, -0.075, -0.03), (0.035, 0.085, 0.045), rot=(18, 0, 0), bevel=0.01,
                  mat=M["olive"]),
            K.box("rear_sight", (0, 0.062, -0.01), (0.022, 0.028, 0.02), bevel=0.003, mat=M["dark"]),
            K.box("front_sight", (0, 0.07, 0.41), (0.01, 0.045, 0.012), mat=M["dark"]),
            K.box("sight_base", (0, 0.048, 0.41), (0.03, 0.012, 0.03), bevel=0.003, mat=M["dark"]),
            K.box("red_dot", (0, 0.075, 0.09), (0.035, 0.035, 0.07), bevel=0.008, mat=M["dark"]),
            K.cyl("red_dot_lens", (0, 0.078, 0.125), (0, 0.078, 0.127), 0.013, 12, M["glass"])]
    body += rail("rail", -0.02, 0.42, 0.05, M, w=0.022)
    for i in range(5):
        for sx in (-1, 1):
            body.append(K.box("slot%d%d" % (i, sx), (sx * 0.027, 0.02, 0.25 + i * 0.035), (0.004, 0.016, 0.02),
                              mat=M["dark"]))
    _joined(tree, "body", body)
    # Curved magazine: a bent stack of slices.
    secs = []
    for i in range(7):
        a = math.radians(i * 4.0)
        y = -0.03 - i * 0.022
        z = 0.12 + math.sin(a) * 0.14 + i * 0.004
        secs.append((y, z))
    mpcs = []
    for i in range(len(secs) - 1):
        (y0, z0), (y1, z1) = secs[i], secs[i + 1]
        mpcs.append(K.box("mag_s%d" % i, (0, (y0 + y1) / 2, (z0 + z1) / 2), (0.032, 0.024, 0.07),
                          rot=(-math.degrees(math.atan2(z1 - z0, y0 - y1)), 0, 0), bevel=0.004, mat=M["dark"]))
    mpcs.append(K.box("mag_base", (0, secs[-1][0] - 0.008, secs[-1][1] + 0.004), (0.036, 0.01, 0.076),
                      rot=(-16, 0, 0), bevel=0.003, mat=M["olive"]))
    m = K.prefab_part(tree, "model/magazine", "magazine", mpcs, parent=_model())
    barrel = [K.tube("barrel_t", [(0, 0.018, 0.42), (0, 0.018, 0.53)], 0.009, 10, M["metal"]),
              K.tube("flash_hider", [(0, 0.018, 0.53), (0, 0.018, 0.585)], 0.012, 10, M["dark"])]
    _joined(tree, "barrel", barrel)
    charge = [K.box("charge_h", (0, 0.045, -0.045), (0.05, 0.012, 0.02), bevel=0.003, mat=M["dark"])]
    b = K.part("bolt", charge, pos=(0, 0.045, -0.045), scale=(0.05, 0.012, 0.02), parent=_model())
    arms = arms_for(M, right=dict(c=(0, -0.075, -0.03), u=(0, 0.95, 0.31), r=0.019, trigger=True),
                    left=dict(c=(0, -0.01, 0.3), r=0.03),
                    r_elbow=(0.17, -0.27, -0.28), r_sh=(0.22, -0.55, -0.55),
                    l_elbow=(-0.2, -0.3, 0.06), l_sh=(-0.3, -0.6, -0.22))
    clips_magazine(b, m, arms, tree, shoot=True)
    return [b, m] + arms


def machine_gun(tree, M):
    """Rotary machine gun: six barrels spinning in a clamp, big receiver, ammo box and carry handle."""
    st = [K.box("st_b", (0, -0.02, -0.16), (0.06, 0.09, 0.2), bevel=0.012, mat=M["olive"]),
          K.box("st_pad", (0, -0.02, -0.265), (0.064, 0.1, 0.02), bevel=0.005, mat=M["rubber"])]
    K.prefab_part(tree, "model/stock", "stock", st, parent=_model())
    body = [K.box("recv", (0, 0.0, 0.09), (0.1, 0.11, 0.3), bevel=0.015, mat=M["metal"]),
            K.tube("motor", [(0, 0.0, 0.24), (0, 0.0, 0.33)], 0.05, 16, M["dark"]),
            K.box("handle_a", (0, 0.09, 0.02), (0.02, 0.07, 0.02), mat=M["dark"]),
            K.box("handle_b", (0, 0.09, 0.2), (0.02, 0.07, 0.02), mat=M["dark"]),
            K.tube("handle", [(0, 0.125, 0.0), (0, 0.125, 0.22)], 0.014, 10, M["rubber"]),
            K.box("grip_b", (0, -0.09, -0.03), (0.04, 0.09, 0.05), rot=(15, 0, 0), bevel=0.012, mat=M["rubber"]),
            K.box("trigger_guard", (0, -0.065, 0.005), (0.014, 0.008, 0.07), bevel=0.003, mat=M["dark"]),
            K.box("feed", (-0.055, -0.02, 0.1), (0.02, 0.05, 0.06), bevel=0.004, mat=M["dark"]),
            K.box("fore_grip", (0, -0.085, 0.3), (0.035, 0.1, 0.04), bevel=0.01, mat=M["rubber"])]
    for i in range(6):
        body.append(K.box("fin%d" % i, (0, 0.058, 0.0 + i * 0.04), (0.09, 0.006, 0.02), mat=M["dark"]))
    _joined(tree, "body", body)
    ab = [K.box("ammo_b", (0, -0.12, 0.09), (0.09, 0.1, 0.13), bevel=0.008, mat=M["olive"]),
          K.box("ammo_lid", (0, -0.068, 0.09), (0.094, 0.01, 0.134), bevel=0.003, mat=M["olive"]),
          K.box("ammo_latch", (0.048, -0.1, 0.09), (0.006, 0.03, 0.02), mat=M["dark"])]
    K.prefab_part(tree, "model/ammo_box", "ammo_box", ab, parent=_model())
    # Barrels: each prefab barrel object draws its own node; b1 also carries the clamps.
    barrels = K.prefab_part(tree, "barrels", "barrels", [], parent=None)
    for i, bn in enumerate(("b1", "b2", "b3", "b4")):
        o = K.find(tree, "barrels/" + bn)
        p = o["position"]
        z0 = K.find(tree, "barrels")["position"][2]
        pcs = [K.tube(bn + "_t", [(p[0], p[1], z0 - 0.13), (p[0], p[1], z0 + 0.27)], 0.0085, 14, M["metal"]),
               K.tube(bn + "_m", [(p[0], p[1], z0 + 0.25), (p[0], p[1], z0 + 0.28)], 0.0105, 10, M["dark"])]
        if i == 0:
            for z in (-0.1, 0.05, 0.2):
                pcs.append(K.tube("clamp%d" % int(z * 100), [(0, 0, z0 + z - 0.01), (0, 0, z0 + z + 0.01)], 0.037,
                                  16, M["dark"]))
            pcs.append(K.tube("axle", [(0, 0, z0 - 0.14), (0, 0, z0 + 0.25)], 0.009, 10, M["dark"]))
        # Two more barrels between the four so six show round the axle.
        if i in (0, 1):
            a = math.radians(45 + 90 * i)
            q = (math.cos(a) * 0.0282 * (1 if i == 0 else -1), math.sin(a) * 0.0282, 0)
            pcs.append(K.tube(bn + "_x", [(q[0], q[1], z0 - 0.13), (q[0], q[1], z0 + 0.27)], 0.0075, 14, M["metal"]))
        K.part(bn, pcs, parent=barrels, **K.xform(o))
    arms = arms_for(M, right=dict(c=(0, -0.09, -0.03), u=(0, 0.97, 0.26), r=0.022, trigger=True),
                    left=dict(c=(0, 0.125, 0.1), u=(0, 0, 1), s=(0, 1, 0), t=(1, 0, 0), r=0.016, vertical=True),
                    r_elbow=(0.18, -0.3, -0.3), r_sh=(0.22, -0.56, -0.58),
                    l_elbow=(-0.42, -0.2, 0.02), l_sh=(-0.5, -0.6, -0.3))
    m = K.bpy.data.objects["ammo_box"]
    clips_magazine(None, m, arms, tree, shoot=False)
    return arms


def rocket_launcher(tree, M):
    """Rocket launcher: olive tube with flared ends, optical sight on the left, grips, a
    warhead in the muzzle."""
    tb = [K.tube("tube_t", [(0, 0, -0.42), (0, 0, -0.36), (0, 0, 0.52), (0, 0, 0.6)],
                 [0.07, 0.058, 0.058, 0.066], 32, M["olive"]),
          K.tube("blast_cone", [(0, 0, -0.52), (0, 0, -0.42)], [0.085, 0.07], 20, M["dark"], cap=False),
          K.tube("band_f", [(0, 0, 0.44), (0, 0, 0.48)], 0.062, 20, M["dark"]),
          K.tube("band_r", [(0, 0, -0.3), (0, 0, -0.26)], 0.062, 20, M["dark"]),
          K.tube("pad", [(0, 0, -0.18), (0, 0, 0.02)], 0.063, 20, M["rubber"]),
          K.box("shoulder_rest", (0, -0.06, -0.1), (0.03, 0.03, 0.12), bevel=0.005, mat=M["dark"])]
    # A sling hanging from the front band to the rear one on the left side.
    tb.append(K.tube("sling", [(-0.06, -0.02, 0.46)] + [(-0.075, -0.09 - 0.05 * math.sin(math.pi * k / 9), 0.46 - 0.76 * k / 9)
                                                       for k in range(1, 9)] + [(-0.06, -0.02, -0.28)],
                     0.008, 8, M["rubber"]))
    K.prefab_part(tree, "model/tube", "tube", tb, parent=_model())
    gp = [K.box("grip_b", (0, -0.1, 0.0), (0.036, 0.1, 0.048), rot=(15, 0, 0), bevel=0.012, mat=M["dark"]),
          K.box("trigger_guard", (0, -0.07, 0.04), (0.012, 0.008, 0.06), mat=M["dark"]),
          K.box("grip_f", (0, -0.1, 0.26), (0.034, 0.1, 0.044), rot=(10, 0, 0), bevel=0.012, mat=M["dark"])]
    K.prefab_part(tree, "model/grip", "grip", gp, parent=_model())
    sg = [K.box("sight_b", (-0.07, 0.05, 0.2), (0.026, 0.05, 0.11), bevel=0.006, mat=M["dark"]),
          K.tube("sight_eye", [(-0.07, 0.06, 0.12), (-0.07, 0.06, 0.145)], 0.016, 12, M["rubber"]),
          K.cyl("sight_lens", (-0.07, 0.06, 0.255), (-0.07, 0.06, 0.257), 0.012, 12, M["glass"]),
          K.box("sight_mount", (-0.045, 0.03, 0.2), (0.03, 0.012, 0.05), mat=M["dark"])]
    K.prefab_part(tree, "model/sight", "sight", sg, parent=_model())
    rk = [K.tube("warhead", [(0, 0, 0.6), (0, 0, 0.63), (0, 0, 0.66), (0, 0, 0.7), (0, 0, 0.74), (0, 0, 0.77),
                                  (0, 0, 0.8), (0, 0, 0.82)],
                 [0.055, 0.066, 0.07, 0.069, 0.066, 0.05, 0.03, 0.008], 24, M["warhead"])]
    r = K.prefab_part(tree, "rocket", "rocket", rk, parent=None)
    arms = arms_for(M, right=dict(c=(0, -0.1, 0.0), u=(0, 0.97, 0.26), r=0.021, trigger=True),
                    left=dict(c=(0, -0.1, 0.26), u=(0, 0.98, 0.17), r=0.02, vertical=True, s=(-1, 0, 0),
                              t=(0, 0, 1)),
                    r_elbow=(0.18, -0.3, -0.28), r_sh=(0.22, -0.56, -0.56),
                    l_elbow=(-0.2, -0.32, 0.06), l_sh=(-0.3, -0.62, -0.22))
    clips_rocket(r, arms, reload_len=_clip_len(tree, "Reload"))
    return [r] + arms


# ---------------------------------------------------------------- clips

class Clips:
    """Collects each part's keys per clip, then keys them with the whole gun's cant on top, so a
    bolt cycle or a reload tips the rifle towards the eye and the hands' work shows."""

    def __init__(self):
        self.keys = {}   # clip -> {object name: [(t, offset, euler)]}
        self.tilts = {}  # clip -> [(t, roll, pitch, shift)]

    def key(self, ob, clip, frames):
        self.keys.setdefault(clip, {})[ob.name] = frames

    def tilt(self, clip, frames):
        self.tilts[clip] = frames

    @staticmethod
    def _at(frames, t, n):
        """Linear value of the keys at t (tuples of n numbers; the key time in [0])."""
        if t <= frames[0][0]:
            return frames[0][1:]
        for a, b in zip(frames, frames[1:]):
            if a[0] <= t <= b[0]:
                f = (t - a[0]) / max(b[0] - a[0], 1e-6)
                return tuple(tuple(x + (y - x) * f for x, y in zip(va, vb)) if isinstance(va, tuple) else va + (vb - va) * f
                             for va, vb in zip(a[1:], b[1:]))
        return frames[-1][1:]

    def commit(self, parts, pivot):
        z = (0, 0, 0)
        for clip, per in self.keys.items():
            tl = self.tilts.get(clip)
            names = set(per) | ({p.name for p in parts} if tl else set())
            for n in sorted(names):
                ob = K.bpy.data.objects[n]
                own = per.get(n) or [(0, z, z), (tl[-1][0], z, z)]
                times = sorted({f[0] for f in own} | ({f[0] for f in tl} if tl else set()))
                mats = []
                for t in times:
                    off, rot = self._at(own, t, 2)
                    m = K.pose_matrix(ob, off, rot)
                    if tl:
                        roll, pitch, shift = self._at(tl, t, 3)
                        cant = K.engine_matrix(shift, (0, 0, 0)) @ K.engine_matrix(pivot, (pitch, 0, roll)) \
                            @ K.engine_matrix(tuple(-c for c in pivot))
                        m = cant @ m
                    mats.append((t, m))
                K.key_matrices(ob, clip, mats)


CLIPS = Clips()


# ---------------------------------------------------------------- helpers

# Scales of the parts that have no primitive today: their prefab objects carry the same scale, so
# the fallback primitive (a box) is a fist or a bolt of about the right size.
HAND = (0.06, 0.07, 0.09)
BOLT = (0.021, 0.021, 0.12)

def _model():
    return K.bpy.data.objects["model"]


def _joined(tree, name, pcs):
    return K.prefab_part(tree, "model/" + name, name, pcs, parent=_model())


def _clip_len(tree, clip):
    for c in tree["components"]:
        if c["type"] == "AnimationPlayer":
            for d in c["clips"]:
                if d["name"] == clip:
                    return d["length"]
    return 1.0


def arms_for(M, right, left, r_elbow, r_sh, l_elbow, l_sh):
    # Right hand round the pistol grip: palm on the right side, fingers round the front.
    ru = Vector(right["u"]).normalized()
    rs = Vector((1, 0, 0))
    rt = ru.cross(rs) * -1
    pr, wr = fist("hand_r", right["c"], ru, rs, rt, right["r"], M, trigger=right.get("trigger", False))
    ar = K.part("arm_r", arm("arm_r", pr, wr, r_elbow, r_sh, M), pos=right["c"], scale=HAND, parent=_model())
    if left.get("vertical"):
        # Left hand round a vertical grip: palm on the left, fingers round the front.
        lu = Vector(left["u"]).normalized()
        ls = Vector(left["s"])
        lt = Vector(left["t"])
        pl, wl = fist("hand_l", left["c"], lu, ls, lt, left["r"], M)
    else:
        # Left hand under the fore-end: palm on the lower left, fingers up the right side.
        lu = Vector((0, 0, 1))
        ls = Vector((-0.55, -0.83, 0)).normalized()
        lt = Vector((0.83, -0.55, 0)).normalized()
        pl, wl = fist("hand_l", left["c"], lu, ls, lt, left["r"], M, fingers_from=30, fingers_to=200)
        wl = Vector(left["c"]) + ls * 0.05 + Vector((0, 0, -0.08))
    al = K.part("arm_l", arm("arm_l", pl, wl, l_elbow, l_sh, M), pos=left["c"], scale=HAND, parent=_model())
    return [ar, al]


def clips_idle_run(nodes):
    ar, al = nodes[-2], nodes[-1]
    for ob in (ar, al):
        CLIPS.key(ob, "Idle", [(0, (0, 0, 0), (0, 0, 0)), (0.5, (0, 0.002, 0), (0, 0, 0)), (1.0, (0, 0, 0), (0, 0, 0))])
        CLIPS.key(ob, "Run", [(0, (0, 0, 0), (0, 0, 0)), (0.3, (0, -0.004, 0.003), (0, 0, 0)), (0.6, (0, 0, 0), (0, 0, 0))])


def clips_bolt_action(bolt, mag, arms, tree):
    ar, al = arms
    z = (0, 0, 0)
    clips_idle_run(arms)
    bolt_len, reload_len = _clip_len(tree, "Bolt"), _clip_len(tree, "Reload")
    # Shoot: the trigger hand tightens; the bolt stays shut.
    CLIPS.key(ar, "Shoot", [(0, z, z), (0.06, (0, 0, -0.006), (4, 0, 0)), (_clip_len(tree, "Shoot"), z, z)])
    # Bolt: the right hand leaves the grip, lifts the handle, draws it back and pushes it home.
    T = bolt_len
    hp = (0.055, 0.07, 0.08)
    CLIPS.key(ar, "Bolt", [(0, z, z), (0.18 * T, hp, (0, 0, -20)), (0.32 * T, (0.05, 0.09, 0.08), (0, 0, -30)),
                            (0.5 * T, (0.05, 0.09, -0.03), (0, 0, -30)), (0.68 * T, (0.05, 0.09, 0.08), (0, 0, -30)),
                            (0.8 * T, hp, (0, 0, -20)), (T, z, z)])
    CLIPS.key(bolt, "Bolt", [(0, z, z), (0.18 * T, z, z), (0.32 * T, z, (0, 0, -60)),
                              (0.5 * T, (0, 0, -0.11), (0, 0, -60)), (0.68 * T, z, (0, 0, -60)),
                              (0.8 * T, z, z), (T, z, z)])
    # The rifle cants to the right side up while the bolt works, so the handle shows.
    up = (-0.04, 0.05, 0.0)
    CLIPS.tilt("Bolt", [(0, 0, 0, z), (0.15 * T, 22, -6, up), (0.82 * T, 22, -6, up), (T, 0, 0, z)])
    # Reload: the magazine drops away, the left hand fetches a full one and seats it, then
    # works the bolt.
    R = reload_len
    CLIPS.tilt("Reload", [(0, 0, 0, z), (0.12 * R, 14, -8, up), (0.88 * R, 14, -8, up), (R, 0, 0, z)])
    CLIPS.key(mag, "Reload", [(0, z, z), (0.1 * R, (0, -0.01, 0), z), (0.25 * R, (0, -0.35, 0.05), (30, 0, 0)),
                               (0.45 * R, (-0.05, -0.35, 0.05), (30, 0, 0)), (0.6 * R, (0, -0.05, 0.0), (5, 0, 0)),
                               (0.7 * R, z, z), (R, z, z)])
    CLIPS.key(al, "Reload", [(0, z, z), (0.1 * R, (0, -0.05, -0.2), (0, 0, 20)), (0.3 * R, (-0.02, -0.3, -0.2), (0, 0, 30)),
                              (0.45 * R, (-0.02, -0.3, -0.2), (0, 0, 30)), (0.6 * R, (0, -0.06, -0.24), (0, 0, 10)),
                              (0.72 * R, (0, -0.03, -0.24), z), (0.9 * R, z, z), (R, z, z)])
    CLIPS.key(ar, "Reload", [(0, z, z), (0.72 * R, z, z), (0.8 * R, hp, (0, 0, -20)), (0.88 * R, (0.05, 0.09, -0.03), (0, 0, -30)),
                              (0.94 * R, hp, (0, 0, -20)), (R, z, z)])
    CLIPS.key(bolt, "Reload", [(0, z, z), (0.78 * R, z, z), (0.82 * R, z, (0, 0, -60)),
                                (0.88 * R, (0, 0, -0.11), (0, 0, -60)), (0.92 * R, z, (0, 0, -60)), (0.95 * R, z, z), (R, z, z)])


def clips_magazine(bolt, mag, arms, tree, shoot):
    ar, al = arms
    z = (0, 0, 0)
    clips_idle_run(arms)
    reload_len, S = _clip_len(tree, "Reload"), _clip_len(tree, "Shoot")
    if bolt is not None:
        # The rifle tips its magazine well towards the eye for the change.
        R = reload_len
        CLIPS.tilt("Reload", [(0, 0, 0, z), (0.12 * R, -18, -10, (-0.03, 0.05, 0)), (0.85 * R, -18, -10, (-0.03, 0.05, 0)),
                              (R, 0, 0, z)])
    if shoot:
        CLIPS.key(ar, "Shoot", [(0, z, z), (0.04, (0, 0, -0.004), (3, 0, 0)), (0.12, z, z), (S, z, z)])
    if bolt is not None:
        CLIPS.key(bolt, "Shoot", [(0, z, z), (0.03, (0, 0, -0.03), z), (0.08, z, z), (S, z, z)])
    R = reload_len
    CLIPS.key(mag, "Reload", [(0, z, z), (0.12 * R, (0, -0.01, 0), z), (0.3 * R, (0, -0.35, -0.05), (-25, 0, 10)),
                               (0.5 * R, (0, -0.35, -0.05), (-25, 0, 10)), (0.68 * R, (0, -0.04, 0), (-4, 0, 0)),
                               (0.78 * R, z, z), (R, z, z)])
    CLIPS.key(al, "Reload", [(0, z, z), (0.12 * R, (0, -0.06, -0.18), (0, 0, 15)), (0.3 * R, (0, -0.3, -0.2), (0, 0, 25)),
                              (0.5 * R, (0, -0.3, -0.2), (0, 0, 25)), (0.68 * R, (0, -0.1, -0.2), (0, 0, 10)),
                              (0.8 * R, (0, -0.05, -0.18), z), (0.95 * R, z, z), (R, z, z)])
    if bolt is not None:
        CLIPS.key(ar, "Reload", [(0, z, z), (0.8 * R, z, z), (0.86 * R, (-0.03, 0.11, -0.02), (0, 0, 20)),
                                  (0.9 * R, (-0.03, 0.11, -0.07), (0, 0, 20)), (0.95 * R, z, z), (R, z, z)])
        CLIPS.key(bolt, "Reload", [(0, z, z), (0.86 * R, z, z), (0.9 * R, (0, 0, -0.05), z), (0.93 * R, z, z), (R, z, z)])


def clips_rocket(rocket, arms, reload_len):
    ar, al = arms
    z = (0, 0, 0)
    clips_idle_run(arms)
    R = reload_len
    CLIPS.tilt("Reload", [(0, 0, 0, z), (0.12 * R, 0, -10, (0, 0.03, -0.05)), (0.85 * R, 0, -10, (0, 0.03, -0.05)),
                          (R, 0, 0, z)])
    # The spent tube is fed from the front: the left hand brings a new warhead up and pushes it in.
    CLIPS.key(rocket, "Reload", [(0, (0, -0.4, 0.1), z), (0.35 * R, (0, -0.4, 0.1), z), (0.6 * R, (-0.05, -0.05, 0.18), (0, 10, 0)),
                                  (0.8 * R, (0, 0, 0.05), z), (0.9 * R, z, z), (R, z, z)])
    CLIPS.key(al, "Reload", [(0, z, z), (0.15 * R, (0, -0.3, -0.1), (0, 0, 20)), (0.35 * R, (0, -0.3, 0.0), (0, 0, 20)),
                              (0.6 * R, (-0.05, 0.0, 0.12), (0, 0, 5)), (0.8 * R, (0, 0.04, 0.02), z), (R, z, z)])


def shop_picture(name):
    """The weapon screen's picture (data/sprites/shop_NAME.png): the gun without the arms, seen
    from its right side, muzzle to the right, on a transparent background."""
    import bpy
    for n in ("arm_l", "arm_r"):
        bpy.data.objects[n].hide_render = True
    sc = bpy.context.scene
    objs = [o for o in K.mesh_objects() if not o.hide_render]
    lo = [min((o.matrix_world @ K.Vector(v)).__getitem__(i) for o in objs for v in o.bound_box) for i in range(3)]
    hi = [max((o.matrix_world @ K.Vector(v)).__getitem__(i) for o in objs for v in o.bound_box) for i in range(3)]
    centre = K.Vector([(a + b) / 2 for a, b in zip(lo, hi)])
    cam = bpy.data.objects.new("shop_cam", bpy.data.cameras.new("shop_cam"))
    sc.collection.objects.link(cam)
    cam.data.type = "ORTHO"
    w, h = 1024, 320
    length = hi[1] - lo[1]
    cam.data.ortho_scale = max(length * 1.08, (hi[2] - lo[2]) * 1.15 * w / h)
    cam.location = centre + K.Vector((-3, 0, 0))
    cam.rotation_euler = K.Vector((1, 0, 0)).to_track_quat("-Z", "Y").to_euler()
    sc.camera = cam
    for nm, rot, e in (("key", (-0.6, 0.3, -1.0), 3.5), ("fill", (0.7, -0.2, -0.4), 1.2)):
        ld = bpy.data.lights.new(nm, "SUN")
        ld.energy = e
        lo_ = bpy.data.objects.new(nm, ld)
        sc.collection.objects.link(lo_)
        lo_.rotation_euler = K.Vector(rot).to_track_quat("-Z", "Y").to_euler()
    if not sc.world:
        sc.world = bpy.data.worlds.new("w")
    sc.world.use_nodes = True
    sc.world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.6, 0.62, 0.65, 1)
    sc.world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.8
    sc.render.film_transparent = True
    sc.render.resolution_x, sc.render.resolution_y = w, h
    sc.render.image_settings.color_mode = "RGBA"
    sc.view_settings.view_transform = "Standard"
    sc.cycles.samples = 32
    sc.render.filepath = os.path.join(K.ROOT, "data", "sprites", "shop_%s.png" % name)
    bpy.ops.render.render(write_still=True)
    for n in ("arm_l", "arm_r"):
        bpy.data.objects[n].hide_render = False


WEAPONS = {
    "sniper_1": sniper_1,
    "sniper_2": sniper_2,
    "assault_rifle": assault_rifle,
    "machine_gun": machine_gun,
    "rocket_launcher": rocket_launcher,
}


def build(name, previews=None):
    K.reset()
    K.TUBE_DETAIL = 2.0
    K.BEVEL_SEGMENTS = 2
    M = materials()
    tree = K.read_prefab(name)
    K.prefab_part(tree, "model", "model", [])
    global CLIPS
    CLIPS = Clips()
    WEAPONS[name](tree, M)
    # The gun turns about a point under its receiver; the spinning barrels keep out of it.
    parts = [o for o in K.bpy.data.objects if o.parent and o.parent.name == "model"]
    if "rocket" in K.bpy.data.objects:
        parts.append(K.bpy.data.objects["rocket"])
    CLIPS.commit(parts, (0, -0.05, 0.1))
    # Parts no clip moves on their own are one mesh (one draw); their nodes stay, empty.
    moved = {n for per in CLIPS.keys.values() for n in per}
    target = "body" if "body" in K.bpy.data.objects else "tube"
    K.merge_parts(target, [p.name for p in parts if p.type == "MESH" and p.name not in moved and p.name != target])
    if "b1" in K.bpy.data.objects:
        K.merge_parts("b1", ["b2", "b3", "b4"])
    for o in K.mesh_objects():
        K.smooth(o, 40)
    K.bake(name + "_fp")
    K.export(name + "_fp", animations=True)
    shop_picture(name)
    if previews:
        # Roughly the hip view: the weapon camera sits 0.22 left, 0.24 up and 0.5 behind the gun.
        K.preview(os.path.join(previews, name + "_hip.png"), (-0.22, 0.24, -0.5), (-0.22, 0.05, 1.0), lens=28)
        K.preview(os.path.join(previews, name + "_side.png"), (1.3, 0.2, 0.25), (0, -0.05, 0.25), lens=40)


if __name__ == "__main__":
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    previews = os.environ.get("ART_PREVIEWS")
    for n in [a for a in args if a in WEAPONS] or list(WEAPONS):
        build(n, previews)
