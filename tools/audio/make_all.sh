#!/bin/sh
# Regenerates every sound of the game in data/sounds/ as Ogg Vorbis: the
# music (composed and rendered with fluidsynth), the effects and ambience
# loops (synthesised), and the voice lines (espeak-ng through a field radio).
# The files are committed; building and playing never need these tools.
# Needs the Debian packages fluidsynth fluid-soundfont-gm python3-mido
# python3-numpy python3-scipy sox espeak-ng vorbis-tools.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../.." && pwd)/data/sounds
mkdir -p "$out"
/usr/bin/python3 "$here/make_music.py" "$out"
/usr/bin/python3 "$here/make_sfx.py" "$out"
/usr/bin/python3 "$here/make_voices.py" "$out"
