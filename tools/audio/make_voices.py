#!/usr/bin/python3
"""Speaks the game's voice lines and puts them through a field radio.

    tools/audio/make_voices.py [OUT_DIR]      (default: data/sounds)

Each line is spoken by espeak-ng and processed with sox: the radio's band
(350-3200 Hz), a hard compressor, a little overdrive, a bed of static under
the words and a squelch click before and a static tail after them. Every
line is then levelled to the same loudness as the game will play it: a clip
the game plays at a large volume scale (the chatter at 10, death cries at 5)
is made that much quieter here, so what the player hears is matched.
Enemy soldiers' own voices (mutters, death cries) are not on the radio.
Needs: espeak-ng, sox, vorbis-tools, python3-numpy, python3-scipy.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal
from scipy.io import wavfile

SR = 24000
# Loudness of a radio line as heard (file RMS plus its volume scale), in dB
# of full scale: about 10 dB over the music (make_music.py).
VOICE_RMS_DB = -14.0
rng = np.random.default_rng(3)

# name, speaker, words, volume scale the game plays it at
RADIO = [
    ("head_shot", "hq", "Head shot!", 1),
    ("mission_accomplished", "hq", "Mission accomplished.", 1),
    ("mission_accomplished_2", "hq", "Good work, sniper. Area secured.", 1),
    ("mission_failed", "hq", "Mission failed. Try again.", 0.8),
    ("mission_failed_2", "hq", "We lost this one. Fall back.", 0.8),
    ("kill_them_all", "hq", "Kill them all.", 0.8),
    ("kill_them_all_2", "hq", "Take them all down. No survivors.", 0.8),
    ("enemy_spotted", "spotter", "You have been spotted!", 0.8),
    ("spotted_2", "spotter", "They know where you are. Stay low.", 0.8),
    ("air_support", "hq", "Requesting air support.", 1),
    ("golden_shot", "spotter", "One shot. One kill.", 0.8),
    ("golden_shot_2", "spotter", "Final target. Make it count.", 0.8),
    ("wave_incoming", "spotter", "Enemy wave incoming.", 0.8),
    ("wave_incoming_2", "spotter", "More hostiles moving in.", 0.8),
    ("men_left_1", "spotter", "One man left.", 0.8),
    ("men_left_2", "spotter", "Two men left.", 0.8),
    ("men_left_3", "spotter", "Three men left.", 0.8),
    ("open_fire", "hq", "Open fire!", 0.8),
    ("shoot_for_head", "spotter", "Shoot for the head.", 0.8),
    ("try_again", "hq", "Try again.", 0.8),
    ("try_some_time", "hq", "Try some other time.", 0.8),
    ("under_heavy_fire", "spotter", "We are under heavy fire!", 1),
    ("you_are_notgood", "hq", "You are not good enough.", 0.8),
    ("you_not_forjob", "hq", "You are not fit for this job.", 0.8),
    ("looser", "hq", "You lose, soldier.", 1),
    ("chatter_1", "patrol", "Sector two clear. Holding position.", 10),
    ("chatter_2", "patrol", "Keep your eyes on the ridge.", 10),
    ("chatter_3", "patrol", "Copy that. Over and out.", 10),
]
# Enemy soldiers, heard where they stand: name, words, volume scale, level.
SOLDIER = [
    ("soldier_idle_1", "Nothing here.", 1, -20.0),
    ("soldier_idle_2", "Keep moving.", 1, -20.0),
    ("soldier_idle_3", "Check the left side.", 1, -20.0),
    ("soldier_die_1", "Aaargh!", 5, -14.0),
    ("soldier_die_2", "Uhhh!", 5, -14.0),
]
# espeak-ng voice, words a minute, pitch (0-99)
SPEAKERS = {"hq": ("en-us+m3", 158, 32), "spotter": ("en-gb+m2", 170, 44),
            "patrol": ("en-us+m6", 165, 38), "enemy": ("en-us+m7", 150, 28)}


def speak(words, speaker, tmp):
    voice, speed, pitch = SPEAKERS[speaker]
    raw = os.path.join(tmp, "raw.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-g", "2", "-w", raw, words],
                   check=True)
    out = os.path.join(tmp, "speech.wav")
    subprocess.run(["sox", "-R", raw, "-r", str(SR), "-c", "1", "-b", "16", out, "silence", "1", "0.01", "0.5%",
                    "reverse", "silence", "1", "0.01", "0.5%", "reverse"], check=True)
    rate, x = wavfile.read(out)
    return x.astype(np.float64) / 32768.0


def sox_chain(x, tmp, *effects):
    a = os.path.join(tmp, "a.wav")
    b = os.path.join(tmp, "b.wav")
    wavfile.write(a, SR, (np.clip(x, -1, 1) * 32767).astype(np.int16))
    subprocess.run(["sox", "-R", a, b, *effects], check=True)
    return wavfile.read(b)[1].astype(np.float64) / 32768.0


def static(n, level):
    s = signal.lfilter(*signal.butter(2, [600 / (SR / 2), 3500 / (SR / 2)], "band"), rng.standard_normal(n))
    crackle = (rng.random(n) < 0.002) * rng.standard_normal(n) * 3
    return (s / np.std(s) + crackle) * level


def squelch_open():
    n = int(0.07 * SR)
    click = np.zeros(n)
    click[:48] = np.sin(np.arange(48) * 2 * np.pi * 1800 / SR) * np.hanning(48) * 0.5  # the key's click
    burst = static(n, 0.1) * np.exp(-np.arange(n) / (0.02 * SR))
    return click + burst


def squelch_close():
    n = int(0.16 * SR)
    tail = static(n, 0.12) * np.exp(-np.arange(n) / (0.06 * SR))
    tail[-200:] *= np.linspace(1, 0, 200)
    return tail


def radio(x, tmp):
    x = sox_chain(x * 0.5, tmp, "highpass", "350", "lowpass", "3200", "compand", "0.004,0.1",
                  "6:-60,-50,-36,-16,-12,-8,0,-5", "-6", "-90", "0.02", "overdrive", "4", "10",
                  "sinc", "300-3400")
    x = x / (np.max(np.abs(x)) + 1e-9) * 0.8
    body = x + static(len(x), 0.02)
    return np.concatenate([squelch_open(), np.zeros(int(0.04 * SR)), body, squelch_close()])


def level(x, rms_db, scale):
    """Scales x so that, played at `scale`, its RMS is rms_db."""
    rms = np.sqrt(np.mean(x ** 2)) + 1e-12
    target = 10 ** (rms_db / 20) / scale
    y = x * (target / rms)
    # Peaks over 0.7 are bent softly under 0.9 rather than clipped.
    a = np.abs(y)
    over = a > 0.7
    y[over] = np.sign(y[over]) * (0.7 + 0.2 * np.tanh((a[over] - 0.7) / 0.2))
    return y


def encode(name, x, out_dir, tmp):
    wav = os.path.join(tmp, name + ".wav")
    wavfile.write(wav, SR, (np.clip(x, -1, 1) * 32767).astype(np.int16))
    subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", "1", "-o", os.path.join(out_dir, name + ".ogg"), wav],
                   check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "sounds")
    with tempfile.TemporaryDirectory() as tmp:
        for name, speaker, words, scale in RADIO:
            x = level(radio(speak(words, speaker, tmp), tmp), VOICE_RMS_DB, scale)
            encode(name, x * min(1.0, 0.9 / np.max(np.abs(x))), out_dir, tmp)
        for name, words, scale, rms in SOLDIER:
            x = sox_chain(speak(words, "enemy", tmp), tmp, "lowpass", "5000", "reverb", "20", "50", "60")
            encode(name, level(x, rms, scale), out_dir, tmp)
    print("voice lines written to", out_dir)


if __name__ == "__main__":
    main()
