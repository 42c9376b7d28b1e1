#!/usr/bin/python3
"""Composes the game's three music tracks and renders them to Ogg Vorbis.

    tools/audio/make_music.py [OUT_DIR]      (default: data/sounds)

Each track is written as a General MIDI file (python3-mido), rendered by
fluidsynth with Debian's General MIDI sound font (fluid-soundfont-gm), made
loop-seamless (the reverb tail past the loop point is folded back onto the
start), levelled to the music loudness of the mix, and encoded with oggenc:

    music_menu     D minor march, horns and strings over timpani, 96 bpm
    music_calm     A minor, pads, low strings and a sparse harp, 70 bpm
    music_combat   E minor, driving string ostinato, brass stabs, toms, 140 bpm

The composition is seeded, so a re-run writes the same notes.
Needs: python3-mido, fluidsynth, fluid-soundfont-gm, sox, vorbis-tools.
"""
import os
import random
import subprocess
import sys
import tempfile

import mido

SF2 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TPB = 480  # ticks per beat
RATE = 48000
# Every music track sits this far under full scale (RMS), which keeps the
# radio lines (levelled in make_voices.sh) well on top of it.
MUSIC_RMS_DB = -23.0

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6,
        "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def chord(name, octave=3):
    """Root-position triad (or 7th with a trailing '7') as MIDI notes."""
    minor = name.endswith("m") or name.endswith("m7")
    seventh = name.endswith("7")
    root = name.rstrip("7").rstrip("m")
    r = 12 * (octave + 1) + NOTE[root]
    notes = [r, r + (3 if minor else 4), r + 7]
    if seventh:
        notes.append(r + (10 if minor else 10))
    return notes


class Track:
    """Notes of one instrument on one channel, collected as absolute ticks."""

    def __init__(self, song, channel, program, volume=100, pan=64):
        self.song, self.channel, self.events = song, channel, []
        self.events.append((0, mido.Message("program_change", channel=channel, program=program)))
        self.events.append((0, mido.Message("control_change", channel=channel, control=7, value=volume)))
        self.events.append((0, mido.Message("control_change", channel=channel, control=10, value=pan)))

    def note(self, beat, length, pitch, velocity=80):
        on = int(beat * TPB)
        off = int((beat + length) * TPB) - 1
        velocity = max(1, min(127, int(velocity)))
        self.events.append((on, mido.Message("note_on", channel=self.channel, note=pitch, velocity=velocity)))
        self.events.append((off, mido.Message("note_off", channel=self.channel, note=pitch, velocity=0)))

    def notes(self, beat, length, pitches, velocity=80):
        for p in pitches:
            self.note(beat, length, p, velocity)

    def expression(self, beat, value):
        self.events.append((int(beat * TPB), mido.Message("control_change", channel=self.channel,
                                                          control=11, value=max(0, min(127, int(value))))))


class Song:
    def __init__(self, name, bpm, seed):
        self.name, self.bpm, self.rng, self.tracks = name, bpm, random.Random(seed), []

    def track(self, channel, program, volume=100, pan=64):
        t = Track(self, channel, program, volume, pan)
        self.tracks.append(t)
        return t

    def seconds(self, beats):
        return beats * 60.0 / self.bpm

    def write(self, path):
        mid = mido.MidiFile(ticks_per_beat=TPB)
        tempo = mido.MidiTrack()
        tempo.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(self.bpm), time=0))
        mid.tracks.append(tempo)
        for t in self.tracks:
            mt = mido.MidiTrack()
            last = 0
            for tick, msg in sorted(t.events, key=lambda e: (e[0], e[1].type != "note_off")):
                mt.append(msg.copy(time=tick - last))
                last = tick
            mid.tracks.append(mt)
        mid.save(path)


def melody_over(rng, chords, scale, beats_per_chord, octave, rhythm_bank, leap=3):
    """A stepwise melody that lands on a chord tone at each chord change."""
    out, beat, prev = [], 0.0, None
    for ch in chords:
        tones = [n % 12 for n in chord(ch)]
        rhythm = rng.choice(rhythm_bank)
        t = 0.0
        for i, dur in enumerate(rhythm):
            if t >= beats_per_chord:
                break
            dur = min(dur, beats_per_chord - t)
            candidates = []
            for oct_ in (octave, octave + 1):
                for pc in (tones if i == 0 else scale):
                    candidates.append(12 * (oct_ + 1) + pc)
            if prev is None:
                pick = min(candidates, key=lambda n: abs(n - (12 * (octave + 1) + tones[0] + 12)))
            else:
                near = [n for n in candidates if 0 < abs(n - prev) <= leap + (2 if i == 0 else 0)]
                pick = rng.choice(near) if near else min(candidates, key=lambda n: abs(n - prev))
            out.append((beat + t, dur, pick))
            prev, t = pick, t + dur
        beat += beats_per_chord
    return out


def scale_of(root, mode):
    steps = {"minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
             "harmonic": [0, 2, 3, 5, 7, 8, 11]}[mode]
    return [(NOTE[root] + s) % 12 for s in steps]


# ------------------------------------------------------------------ tracks

def compose_menu():
    s = Song("music_menu", 96, seed=11)
    rng = s.rng
    strings = s.track(0, 48, 92, 54)       # string ensemble
    horns = s.track(1, 60, 104, 74)        # french horns: the theme
    brass = s.track(2, 61, 84, 64)         # brass section: the chorus
    bass = s.track(3, 42, 96, 60)          # cellos
    timp = s.track(4, 47, 100, 64)         # timpani
    choir = s.track(5, 52, 70, 50)
    drums = s.track(9, 0, 92, 64)
    a = ["Dm", "Bb", "F", "C", "Dm", "Gm", "Bb", "A"]
    b = ["Bb", "F", "C", "Dm", "Gm", "Dm", "Bb", "A7"]
    form = [("intro", ["Dm", "Dm", "Bb", "A"]), ("a", a), ("b", b), ("bridge", ["Gm", "Dm", "Gm", "A"]),
            ("a2", a), ("b2", b), ("outro", ["Dm", "Bb", "Gm", "A"])]
    sc = scale_of("D", "harmonic")
    bank = [[1.5, 0.5, 1, 1], [1, 1, 2], [0.75, 0.25, 1, 2], [2, 1, 1], [1, 0.5, 0.5, 2]]
    beat = 0.0
    for section, chords in form:
        for i, ch in enumerate(chords):
            low = chord(ch, 3)
            full = section in ("b", "a2", "b2")
            strings.notes(beat, 4, [n + 12 for n in low], 62 if section == "intro" else 74)
            bass.note(beat, 2, low[0] - 12, 88)
            bass.note(beat + 2, 2, low[0] - 12 + (7 if i % 2 else 0), 80)
            # timpani: a roll into each bar of the intro, march hits after
            if section == "intro":
                for k in range(8):
                    timp.note(beat + 3 + k * 0.125, 0.12, low[0] - 12, 40 + k * 8)
            else:
                timp.note(beat, 0.5, low[0] - 12, 100)
                timp.note(beat + 2, 0.5, low[0] - 5, 84)
            if section != "intro":
                # snare march figure
                for k, (t, v) in enumerate([(0, 70), (1, 60), (1.5, 50), (1.75, 55), (2, 72), (3, 62), (3.5, 58)]):
                    drums.note(beat + t, 0.2, 38, v + (12 if full else 0))
                drums.note(beat, 0.5, 36, 90)
                drums.note(beat + 2, 0.5, 36, 80)
            if full:
                brass.notes(beat, 0.75, [n + 12 for n in low], 92)
                brass.notes(beat + 2.5, 1.5, [n + 12 for n in low], 84)
                choir.notes(beat, 4, [n + 12 for n in low[:2]], 60)
            if section == "outro" and i == 0:
                drums.note(beat, 2, 49, 90)
            beat += 4
        if section in ("a", "a2", "b", "b2", "bridge"):
            start = beat - 4 * len(chords)
            line = melody_over(rng, chords, sc, 4, 4, bank)
            for t, d, p in line:
                horns.note(start + t, d * 0.95, p, 96 if section.startswith("b") else 88)
        if section in ("a", "b"):
            drums.note(beat - 4 * len(chords), 2, 49, 96)
    return s, beat


def compose_calm():
    s = Song("music_calm", 70, seed=23)
    rng = s.rng
    pad = s.track(0, 89, 88, 50)      # warm pad
    strings = s.track(1, 49, 80, 78)  # slow strings
    bass = s.track(2, 43, 92, 60)     # contrabass
    harp = s.track(3, 46, 78, 84)
    choir = s.track(4, 52, 64, 40)
    taiko = s.track(9, 0, 84, 64)
    prog = ["Am", "F", "G", "Em", "Am", "Dm", "F", "E",
            "Am", "F", "C", "G", "Dm", "Am", "F", "E"]
    form = prog[:8] + prog + prog[:4]   # 28 bars
    sc = scale_of("A", "dorian")
    beat = 0.0
    for i, ch in enumerate(form):
        low = chord(ch, 3)
        pad.notes(beat, 4, [n + 12 for n in low], 56 + (i % 4) * 4)
        bass.note(beat, 4, low[0] - 12, 72)
        if i >= 4:
            strings.notes(beat, 4, [low[0], low[2]], 48 + (12 if 8 <= i < 24 else 0))
        if 12 <= i < 24:
            choir.notes(beat, 4, [low[1] + 12], 52)
        # a sparse harp: broken chord notes at uneven places
        picks = sorted(rng.sample([0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], 3 if i % 2 else 4))
        pcs = [n + 24 for n in low] + [low[0] + 36]
        for t in picks:
            harp.note(beat + t, 1.5, rng.choice(pcs), 50 + rng.randint(0, 22))
        # distant drums every other bar, a low pulse in the middle section
        if i % 2 == 1:
            taiko.note(beat, 1, 41, 56)
            taiko.note(beat + 2.5, 0.5, 43, 40)
        if 8 <= i < 24 and i % 4 == 3:
            for k in range(4):
                taiko.note(beat + 2 + k * 0.5, 0.4, 45, 44 + k * 6)
        beat += 4
    # a held melody in the strings' upper voice in the middle section
    line = melody_over(rng, prog, sc, 4, 4, [[2, 2], [3, 1], [4], [1, 1, 2]], leap=4)
    for t, d, p in line:
        strings.note(8 * 4 + t, d, p, 58)
    return s, beat


def compose_combat():
    s = Song("music_combat", 140, seed=37)
    rng = s.rng
    ost = s.track(0, 48, 96, 44)       # string ensemble, short notes
    low_str = s.track(1, 48, 90, 84)
    brass = s.track(2, 61, 104, 64)
    horns = s.track(3, 60, 96, 72)
    bass = s.track(4, 33, 100, 64)     # finger bass under the cellos
    timp = s.track(5, 47, 104, 64)
    drums = s.track(9, 0, 104, 64)
    a = ["Em", "C", "D", "B"]
    b = ["Am", "Em", "C", "B7"]
    form = [("intro", a), ("drive", a), ("drive", b), ("theme", a), ("theme", b), ("break", ["Em", "Em", "C", "D"]),
            ("theme", a), ("theme", b), ("drive", a), ("outro", ["Em", "C", "D", "B"])]
    sc = scale_of("E", "harmonic")
    beat = 0.0
    for section, chords in form:
        start = beat
        for i, ch in enumerate(chords):
            low = chord(ch, 3)
            quiet = section in ("intro", "break")
            # ostinato: eighths with an accent pattern 3+3+2
            for k in range(8):
                accent = k in (0, 3, 6)
                pitch = low[0] + 12 if k % 2 == 0 else low[0] + (24 if accent else 19 if k == 5 else 12)
                ost.note(beat + k * 0.5, 0.4, pitch, (84 if accent else 62) - (14 if quiet else 0))
            bass.note(beat, 1.5, low[0] - 12, 96)
            bass.note(beat + 1.5, 1.5, low[0] - 12, 84)
            bass.note(beat + 3, 1, low[0] - 12 + 7, 86)
            if not quiet:
                low_str.notes(beat, 4, [low[0], low[1]], 70)
            # drums: kick on the 3+3+2 accents, toms fill each fourth bar
            for t in (0, 1.5, 3):
                drums.note(beat + t, 0.3, 36, 100 if not quiet else 70)
            if not quiet:
                drums.note(beat + 1, 0.2, 38, 86)
                drums.note(beat + 3, 0.2, 38, 92)
                for k in range(8):
                    drums.note(beat + k * 0.5, 0.2, 42, 56 + (14 if k % 2 == 0 else 0))
            if i == 3:
                for k, tom in enumerate([50, 48, 47, 45, 43, 41]):
                    drums.note(beat + 2.5 + k * 0.25, 0.25, tom, 80 + k * 6)
            if i == 0 and section != "intro":
                drums.note(beat, 2, 49, 100)
            timp.note(beat, 0.5, low[0] - 12, 96 if not quiet else 70)
            if section in ("theme", "drive", "outro"):
                brass.notes(beat, 0.4, [n + 12 for n in low], 100)
                brass.notes(beat + 1.5, 0.4, [n + 12 for n in low], 92)
                if i % 2 == 1:
                    brass.notes(beat + 3, 1, [n + 12 for n in low], 96)
            beat += 4
        if section == "theme":
            line = melody_over(rng, chords, sc, 4, 4, [[1, 1, 2], [1.5, 0.5, 2], [0.5, 0.5, 1, 2], [2, 2]])
            for t, d, p in line:
                horns.note(start + t, d * 0.95, p, 104)
    return s, beat


# ------------------------------------------------------------------ rendering

def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def rms_db(path):
    out = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[3])
    raise RuntimeError("no RMS level for " + path)


def render(song, beats, out_dir, tmp):
    mid = os.path.join(tmp, song.name + ".mid")
    raw = os.path.join(tmp, song.name + "_raw.wav")
    song.write(mid)
    # Render a few seconds past the end so the reverb tail is there to fold back.
    run("fluidsynth", "-ni", "-q", "-g", "0.7", "-r", str(RATE), "-F", raw, SF2, mid)
    loop = song.seconds(beats)
    head = os.path.join(tmp, song.name + "_head.wav")
    tail = os.path.join(tmp, song.name + "_tail.wav")
    looped = os.path.join(tmp, song.name + "_loop.wav")
    run("sox", raw, "-r", str(RATE), "-c", "2", "-b", "16", head, "trim", "0", "%.4f" % loop)
    run("sox", raw, "-r", str(RATE), "-c", "2", "-b", "16", tail, "trim", "%.4f" % loop, "pad", "0",
        "%.4f" % loop, "trim", "0", "%.4f" % loop)
    run("sox", "-m", "-v", "1", head, "-v", "1", tail, looped)
    gain = MUSIC_RMS_DB - rms_db(looped)
    levelled = os.path.join(tmp, song.name + "_lev.wav")
    run("sox", looped, levelled, "gain", "%.2f" % gain)
    out = os.path.join(out_dir, song.name + ".ogg")
    run("oggenc", "-Q", "-q", "2", "--serial", "1", "-o", out, levelled)
    print("%s: %.1f s, gain %.1f dB -> %s" % (song.name, loop, gain, out))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "sounds")
    with tempfile.TemporaryDirectory() as tmp:
        for compose in (compose_menu, compose_calm, compose_combat):
            song, beats = compose()
            render(song, beats, out_dir, tmp)


if __name__ == "__main__":
    main()
