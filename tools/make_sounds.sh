#!/bin/sh
# Makes the game's placeholder sound clips in data/sounds/ (22050 Hz, mono,
# 16-bit PCM WAV): effects with sox, voice lines with espeak-ng. Run it again
# after changing a line; the files are committed so builds need neither tool.
set -e
out=$(cd "$(dirname "$0")/.." && pwd)/data/sounds
mkdir -p "$out"
fx() { name=$1; shift; sox -n -r 22050 -c 1 -b 16 "$out/$name.wav" "$@"; }
voice() {
  name=$1; shift
  espeak-ng -v en-us -s 150 -w /tmp/voice_$$.wav "$*"
  sox /tmp/voice_$$.wav -r 22050 -c 1 -b 16 "$out/$name.wav" norm -3
  rm -f /tmp/voice_$$.wav
}
# Button sounds.
fx click synth 0.05 sine 1200 fade 0 0.05 0.04 vol 0.6
fx locked_click synth 0.12 square 220 fade 0 0.12 0.1 vol 0.4
fx buy synth 0.25 sine 880 sine 1320 fade 0 0.25 0.2 vol 0.5
# Effects.
fx rifle_shot synth 0.35 brownnoise fade 0 0.35 0.33 vol 0.9
fx bullet_hit synth 0.12 whitenoise fade 0 0.12 0.1 vol 0.6
fx explosion synth 1.2 brownnoise fade 0 1.2 1.1 vol 1.0
fx reload synth 0.2 square 500 fade 0 0.2 0.15 vol 0.4
# A calm and a combat loop, two seconds each.
fx music_calm synth 2 sine 220 sine 277 tremolo 2 40 vol 0.3
fx music_combat synth 2 square 110 tremolo 6 60 vol 0.25
# Radio voice lines.
voice head_shot "Head shot!"
voice mission_accomplished "Mission accomplished."
voice mission_failed "Mission failed. Try again."
voice kill_them_all "Kill them all."
voice enemy_spotted "You have been spotted!"
voice air_support "Requesting air support."
