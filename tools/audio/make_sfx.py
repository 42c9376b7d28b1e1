#!/usr/bin/python3
"""Synthesises the game's sound effects and ambience loops as Ogg Vorbis.

    tools/audio/make_sfx.py [OUT_DIR]      (default: data/sounds)

Every sound is built from noise, filtered bursts, decaying resonances and a
synthetic room response (numpy/scipy), so nothing is recorded or borrowed.
Shots are layered: a supersonic crack, the muzzle blast's body, a low thump
and a short tail; the environment's far echo is added by the game's mixer
(AudioEcho on each environment). Loops (rotor, engine, ambience) are made
periodic (filtered in the frequency domain over their own length), so they
repeat without a seam. Seeded: a re-run writes the same sound.
Needs: python3-numpy, python3-scipy, vorbis-tools.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal
from scipy.io import wavfile

SR = 48000
rng = np.random.default_rng(7)


def t_axis(sec):
    return np.arange(int(sec * SR)) / SR


def noise(sec):
    return rng.standard_normal(int(sec * SR))


def band(x, lo=None, hi=None, order=2):
    if lo and hi:
        b, a = signal.butter(order, [lo / (SR / 2), hi / (SR / 2)], "band")
    elif lo:
        b, a = signal.butter(order, lo / (SR / 2), "high")
    else:
        b, a = signal.butter(order, hi / (SR / 2), "low")
    return signal.lfilter(b, a, x)


def periodic_band(x, lo=0.0, hi=None):
    """Band-limits a loop in the frequency domain, so its end meets its start."""
    f = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(len(x), 1 / SR)
    mask = (freqs >= lo) & ((freqs <= hi) if hi else True)
    return np.fft.irfft(f * mask, len(x))


def env_exp(sec, decay, attack=0.001):
    t = t_axis(sec)
    e = np.exp(-t / decay)
    a = np.minimum(t / max(attack, 1e-6), 1.0)
    return e * a


def pad(x, sec):
    n = int(sec * SR)
    return np.pad(x, (0, max(0, n - len(x))))[:n]


def at(x, sec, offset):
    out = np.zeros(int(sec * SR))
    o = int(offset * SR)
    n = min(len(x), len(out) - o)
    if n > 0:
        out[o:o + n] += x[:n]
    return out


def modes(sec, freqs, decays, amps):
    t = t_axis(sec)
    y = np.zeros_like(t)
    for f, d, a in zip(freqs, decays, amps):
        y += a * np.sin(2 * np.pi * f * t + rng.uniform(0, 6.28)) * np.exp(-t / d)
    return y


def room(x, length, decay, lo=200, hi=6000, mix=0.3):
    """A synthetic reflection tail: exponentially decaying filtered noise."""
    ir = band(noise(length), lo, hi) * env_exp(length, decay, attack=0.004)
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-9
    wet = signal.fftconvolve(x, ir)[: len(x) + len(ir)]
    dry = np.pad(x, (0, len(wet) - len(x)))
    return dry + mix * wet


def normalize(x, peak_db=-1.0):
    p = np.max(np.abs(x)) + 1e-9
    return x * (10 ** (peak_db / 20) / p)


def fade_out(x, sec):
    n = min(len(x), int(sec * SR))
    x = x.copy()
    x[-n:] *= np.linspace(1, 0, n) ** 2
    return x


# ------------------------------------------------------------------ layers

def crack(sec=0.004, hi=True):
    c = noise(sec) * env_exp(sec, sec / 4, attack=0.0002)
    return band(c, 2500, None) if hi else c


def thump(freq_from, freq_to, sec, decay):
    t = t_axis(sec)
    f = freq_to + (freq_from - freq_to) * np.exp(-t / (sec / 4))
    ph = 2 * np.pi * np.cumsum(f) / SR
    return np.sin(ph) * env_exp(sec, decay, attack=0.002)


def blast_body(sec, decay, lo, hi):
    return band(noise(sec), lo, hi) * env_exp(sec, decay, attack=0.0008)


def gun(length, crack_g, body_decay, body_hi, thump_f, thump_g, tail_len, tail_decay, tail_mix, tail_hi=5000):
    total = length
    x = at(crack(0.006) * crack_g, total, 0)
    x += at(blast_body(0.5, body_decay, 80, body_hi), total, 0.0005)
    x += at(thump(thump_f * 2.2, thump_f, 0.3, 0.07) * thump_g, total, 0.001)
    x = room(x, tail_len, tail_decay, 150, tail_hi, tail_mix)[: int(total * SR)]
    return fade_out(normalize(x), 0.15)


def metal_clack(sec, f0, decay=0.03, bright=1.0):
    freqs = [f0, f0 * 2.76, f0 * 5.4, f0 * 8.9]
    c = band(noise(0.003), 1500, None) * 0.6 * bright
    return pad(c, sec) + modes(sec, freqs, [decay, decay * 0.7, decay * 0.5, decay * 0.3], [1, 0.6, 0.4, 0.25])


# ------------------------------------------------------------------ effects

def make_effects():
    fx = {}
    fx["click"] = normalize(modes(0.05, [2400, 5100], [0.006, 0.003], [1, 0.5]) + pad(crack(0.002) * 0.4, 0.05), -4)
    fx["locked_click"] = normalize(at(modes(0.08, [320, 810], [0.02, 0.01], [1, 0.4]), 0.2, 0)
                                   + at(modes(0.08, [290, 760], [0.02, 0.01], [0.8, 0.3]), 0.2, 0.09), -5)
    coin = lambda f: modes(0.5, [f, f * 2.41, f * 3.93, f * 5.6], [0.25, 0.15, 0.09, 0.05], [1, 0.5, 0.3, 0.2])
    fx["buy"] = normalize(at(coin(1850), 0.6, 0) + at(coin(2480), 0.6, 0.09), -4)

    # Player weapons: body, crack and tail differ per gun.
    fx["rifle_shot"] = gun(1.3, 0.9, 0.05, 3500, 70, 0.9, 1.0, 0.22, 0.45)
    fx["rifle_shot_heavy"] = gun(1.7, 1.0, 0.08, 2600, 52, 1.3, 1.3, 0.3, 0.55, 4000)
    fx["auto_shot"] = gun(0.55, 0.7, 0.035, 4500, 95, 0.6, 0.5, 0.12, 0.35)
    fx["mg_shot"] = gun(0.5, 0.8, 0.04, 3200, 75, 0.9, 0.45, 0.1, 0.3)
    # Rocket: ignition pop, then a rushing roar that climbs and thins out.
    t = t_axis(1.4)
    roar = noise(1.4)
    sweep = np.zeros_like(roar)
    for i in range(0, len(roar), 2400):
        seg = roar[i:i + 2400]
        f = 400 + 2600 * (i / len(roar))
        sweep[i:i + len(seg)] = band(seg, f * 0.5, f * 1.6)
    rocket = sweep * np.minimum(t / 0.05, 1) * np.exp(-t / 0.6) + at(thump(160, 60, 0.3, 0.05), 1.4, 0)
    rocket += pad(crack(0.01) * 0.6, 1.4)
    fx["rocket_launch"] = fade_out(normalize(room(rocket, 0.8, 0.2, mix=0.3)[: len(t)]), 0.3)
    # Bolt cycle and reload: metal on metal.
    fx["bolt_start"] = normalize(at(metal_clack(0.12, 1200, 0.02), 0.3, 0) + at(
        band(noise(0.09), 800, 5000) * env_exp(0.09, 0.04) * 0.4, 0.3, 0.05) + at(metal_clack(0.12, 900, 0.025), 0.3, 0.14), -3)
    fx["bolt_end"] = normalize(at(band(noise(0.06), 900, 6000) * env_exp(0.06, 0.03) * 0.4, 0.25, 0) + at(
        metal_clack(0.15, 1500, 0.03, 1.3), 0.25, 0.06), -3)
    fx["reload"] = normalize(at(metal_clack(0.12, 700, 0.02), 0.7, 0) + at(
        band(noise(0.2), 500, 3000) * env_exp(0.2, 0.08) * 0.3, 0.7, 0.12) + at(metal_clack(0.15, 1100, 0.03, 1.4), 0.7, 0.45), -3)
    # Enemy rifles in the distance: no crack, darker, more echo.
    far = band(gun(1.1, 0.2, 0.06, 2000, 65, 0.6, 1.0, 0.3, 0.8, 2500), None, 2200)
    fx["enemy_shot"] = fade_out(normalize(far, -2), 0.2)

    # Impacts by what is hit.
    fx["bullet_hit"] = normalize(at(thump(180, 70, 0.2, 0.04), 0.3, 0) + at(blast_body(0.1, 0.02, 200, 1800), 0.3, 0)
                                 + at(crack(0.003) * 0.3, 0.3, 0), -2)
    fx["wood_hit"] = normalize(modes(0.25, [310, 640, 1130, 1900], [0.05, 0.03, 0.02, 0.012], [1, 0.7, 0.4, 0.3])
                               + pad(band(noise(0.02), 800, 4000) * env_exp(0.02, 0.006), 0.25), -2)
    fx["impact_metal"] = normalize(metal_clack(0.6, 1650, 0.12, 1.5) + at(modes(0.5, [3300, 4410], [0.1, 0.08], [0.4, 0.3]), 0.6, 0), -3)
    fx["impact_sand"] = normalize(pad(band(noise(0.25), 300, 3500) * env_exp(0.25, 0.05), 0.4)
                                  + at(band(noise(0.3), 2000, 8000) * env_exp(0.3, 0.09) * 0.25, 0.4, 0.03), -3)
    fx["impact_concrete"] = normalize(pad(crack(0.004, False) * 0.8, 0.35) + pad(blast_body(0.2, 0.025, 400, 5000), 0.35)
                                      + at(band(noise(0.25), 3000, 9000) * env_exp(0.25, 0.07) * 0.2, 0.35, 0.02), -3)
    splash = band(noise(0.6), 500, 6000) * env_exp(0.6, 0.12, attack=0.01)
    fx["impact_water"] = normalize(splash + pad(thump(240, 110, 0.15, 0.04) * 0.6, 0.6), -3)

    # Explosions: crack, a booming body, a sub-bass punch and falling debris.
    def explosion(sec, boom_decay, sub_f, debris, rumble):
        x = at(crack(0.01, False) * 0.7, sec, 0)
        x += at(band(noise(sec), 30, 900) * env_exp(sec, boom_decay, attack=0.004), sec, 0)
        x += at(thump(sub_f * 2.5, sub_f, 1.0, 0.25) * 1.4, sec, 0)
        x += at(band(noise(sec), 30, 200) * env_exp(sec, rumble, attack=0.05) * 0.8, sec, 0.05)
        for _ in range(debris):
            o = rng.uniform(0.3, sec * 0.7)
            x += at(band(noise(0.03), 1500, 7000) * env_exp(0.03, 0.008) * rng.uniform(0.05, 0.2), sec, o)
        return fade_out(normalize(room(x, 1.5, 0.4, 80, 3000, 0.5)[: int(sec * SR)]), 0.6)
    fx["explosion"] = explosion(2.6, 0.35, 38, 25, 0.8)
    fx["building_blast"] = explosion(3.6, 0.5, 32, 60, 1.4)
    ring = np.sin(2 * np.pi * 3600 * t_axis(1.4)) * env_exp(1.4, 0.5, attack=0.05) * 0.12
    fx["blast_hit"] = normalize(band(explosion(1.4, 0.3, 36, 5, 0.5), None, 700) + ring, -1)
    fx["player_hit"] = normalize(at(thump(120, 50, 0.35, 0.08), 0.4, 0) + at(blast_body(0.15, 0.03, 100, 1200), 0.4, 0), -2)
    # The HUD's alarm and the radio's bursts.
    beep = lambda f: signal.square(2 * np.pi * f * t_axis(0.14)) * np.minimum(1, 20 * (0.14 - t_axis(0.14)))
    alarm = np.concatenate([beep(880), np.zeros(1200), beep(660), np.zeros(1200), beep(880)])
    fx["spotted_alarm"] = normalize(band(alarm, 300, 3500), -5)
    st = band(noise(0.6), 500, 3000) * (0.6 + 0.4 * np.sign(np.sin(2 * np.pi * 17 * t_axis(0.6))))
    fx["radio_static"] = normalize(st * env_exp(0.6, 0.25, attack=0.01) + pad(crack(0.004) * 2, 0.6), -6)
    # The golden bullet's flight: a slowed, swelling whoosh.
    t = t_axis(1.6)
    w = np.zeros_like(t)
    n = noise(1.6)
    for i in range(0, len(n), 1200):
        seg = n[i:i + 1200]
        f = 300 + 900 * np.sin(np.pi * i / len(n))
        w[i:i + len(seg)] = band(seg, f * 0.7, f * 1.5)
    fx["golden_whoosh"] = fade_out(normalize(w * np.sin(np.pi * t / 1.6) ** 2), 0.2)
    return fx


# ------------------------------------------------------------------ loops

def make_loops():
    loops = {}
    # Helicopter: blade slap at 12 per second over a turbine whine and a low drone.
    sec = 3.0
    t = t_axis(sec)
    slap_rate = 12.0
    pulses = (0.5 + 0.5 * np.cos(2 * np.pi * slap_rate * t)) ** 8
    body = periodic_band(noise(sec), 60, 900) * pulses
    whine = 0.05 * np.sin(2 * np.pi * 1320 * t) + 0.03 * np.sin(2 * np.pi * 2640 * t)
    drone = 0.25 * periodic_band(noise(sec), 30, 140)
    tail = 0.08 * np.sin(2 * np.pi * 72 * t) * (0.6 + 0.4 * np.cos(2 * np.pi * 24 * t))
    loops["heli_rotor"] = normalize(body / np.std(body) * 0.5 + whine + drone / np.std(drone) * 0.2 + tail, -3)
    # Humvee: a diesel's firing pulses (36 per second) with their harmonics.
    sec = 2.0
    t = t_axis(sec)
    fire = 36.0
    eng = sum((0.8 ** k) * np.sin(2 * np.pi * fire * k * t + k) for k in range(1, 9))
    eng *= 1 + 0.25 * np.sin(2 * np.pi * 4.5 * t)
    rumble = periodic_band(noise(sec), 40, 400)
    loops["humvee_engine"] = normalize(eng / np.std(eng) * 0.4 + rumble / np.std(rumble) * 0.25, -4)
    # Ambience: 24-second loops of wind (and water at the harbour).
    sec = 24.0
    t = t_axis(sec)

    def gusts(seed, speed):
        r = np.random.default_rng(seed)
        g = np.zeros_like(t)
        for k in (1, 2, 3, 5):
            g += r.uniform(0.3, 1) * np.sin(2 * np.pi * k * speed * t / sec * sec / 8 + r.uniform(0, 6.28))
        return 0.55 + 0.45 * g / np.max(np.abs(g))
    desert = periodic_band(noise(sec), 150, 1400) * gusts(1, 1)
    desert += 0.3 * periodic_band(noise(sec), 2500, 6000) * gusts(2, 2) ** 3  # sand hiss in the gusts
    loops["amb_desert"] = normalize(desert, -14)
    waves = np.zeros_like(t)
    for k, ph in ((3, 0.0), (4, 2.0), (7, 4.0)):
        waves += np.maximum(0, np.sin(2 * np.pi * k * t / sec + ph)) ** 3
    water = periodic_band(noise(sec), 200, 2500) * (0.3 + waves)
    water += 0.4 * periodic_band(noise(sec), 100, 600) * gusts(3, 1)
    loops["amb_harbour"] = normalize(water, -14)
    howl = np.zeros_like(t)
    f = np.fft.rfft(noise(sec))
    freqs = np.fft.rfftfreq(len(t), 1 / SR)
    for centre in (420, 610, 880):  # resonant whistles around the peaks
        howl += np.fft.irfft(f * np.exp(-((freqs - centre) / 25.0) ** 2), len(t))
    howl = howl / np.std(howl) * gusts(4, 1) ** 2
    base = periodic_band(noise(sec), 60, 500)
    loops["amb_mountain"] = normalize(howl * 0.6 + base / np.std(base) * 0.5 * gusts(5, 1), -13)
    return loops


def encode(name, x, out_dir, tmp, quality="4"):
    wav = os.path.join(tmp, name + ".wav")
    wavfile.write(wav, SR, (np.clip(x, -1, 1) * 32767).astype(np.int16))
    out = os.path.join(out_dir, name + ".ogg")
    subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", "1", "-o", out, wav], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "sounds")
    with tempfile.TemporaryDirectory() as tmp:
        for name, x in make_effects().items():
            encode(name, x, out_dir, tmp)
        for name, x in make_loops().items():
            encode(name, x, out_dir, tmp, "2")
    print("effects and loops written to", out_dir)


if __name__ == "__main__":
    main()
