#!/bin/sh
# Makes the game's placeholder sound clips in data/sounds/ (22050 Hz, mono,
# 16-bit PCM WAV): effects with sox, voice lines with espeak-ng. Run it again
# after changing a line; the files are committed so builds need neither tool.
# sox runs repeatably (-R), so unchanged lines give unchanged files.
set -e
out=$(cd "$(dirname "$0")/.." && pwd)/data/sounds
mkdir -p "$out"
tmp=/tmp/voice_$$.wav
fx() { name=$1; shift; sox -R -n -r 22050 -c 1 -b 16 "$out/$name.wav" "$@"; }
# voice NAME "words": a clear spoken line.
voice() {
  name=$1; shift
  espeak-ng -v en-us -s 150 -w "$tmp" "$*"
  sox -R "$tmp" -r 22050 -c 1 -b 16 "$out/$name.wav" norm -3
  rm -f "$tmp"
}
# radio NAME GAIN_DB VOICE "words": a line over the radio (telephone band,
# a touch of overdrive), normalised to GAIN_DB. Lines that the game plays at a
# large volume scale (chatter at 10, death cries at 5) are made quiet here.
radio() {
  name=$1; gain=$2; who=$3; shift 3
  espeak-ng -v "$who" -s 160 -w "$tmp" "$*"
  sox -R "$tmp" -r 22050 -c 1 -b 16 "$out/$name.wav" highpass 300 lowpass 3400 overdrive 5 norm "$gain"
  rm -f "$tmp"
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
# Shared effects of the mission's voice player.
fx enemy_shot synth 0.25 pinknoise lowpass 2500 fade 0 0.25 0.22 vol 0.8
fx building_blast synth 2.0 brownnoise lowpass 400 fade 0.02 2.0 1.8 vol 1.0
fx blast_hit synth 0.8 brownnoise synth 0.8 sine mix 60 fade 0 0.8 0.7 vol 0.9
fx wood_hit synth 0.09 pinknoise bandpass 700 200h fade 0 0.09 0.08 norm -4
fx player_hit synth 0.2 brownnoise synth 0.2 sine mix 90 fade 0 0.2 0.18 vol 0.9
fx spotted_alarm synth 0.15 square 880 : synth 0.15 square 660 : synth 0.15 square 880 vol 0.4
fx radio_static synth 0.6 whitenoise bandpass 1500 1000h tremolo 18 80 fade 0.02 0.6 0.2 vol 0.5
# A calm and a combat loop, two seconds each, and the menu's loop.
fx music_calm synth 2 sine 220 sine 277 tremolo 2 40 vol 0.3
fx music_combat synth 2 square 110 tremolo 6 60 vol 0.25
fx music_menu synth 4 sine 196 sine 247 tremolo 1 30 vol 0.3
# Radio voice lines.
voice head_shot "Head shot!"
voice mission_accomplished "Mission accomplished."
voice mission_failed "Mission failed. Try again."
voice kill_them_all "Kill them all."
voice enemy_spotted "You have been spotted!"
voice air_support "Requesting air support."
radio kill_them_all_2 -3 en-us "Take them all down. No survivors."
radio mission_accomplished_2 -3 en-us "Good work, sniper. Area secured."
radio mission_failed_2 -3 en-us "We lost this one. Fall back."
radio golden_shot -3 en-us "One shot. One kill."
radio golden_shot_2 -3 en-us "Final target. Make it count."
radio spotted_2 -3 en-us "They know where you are. Stay low."
radio wave_incoming -3 en-us "Enemy wave incoming."
radio wave_incoming_2 -3 en-us "More hostiles moving in."
radio men_left_1 -3 en-us "One man left."
radio men_left_2 -3 en-us "Two men left."
radio men_left_3 -3 en-us "Three men left."
radio open_fire -3 en-us "Open fire!"
radio shoot_for_head -3 en-us "Shoot for the head."
radio try_again -3 en-us "Try again."
radio try_some_time -3 en-us "Try some other time."
radio under_heavy_fire -3 en-us "We are under heavy fire!"
radio you_are_notgood -3 en-us "You are not good enough."
radio you_not_forjob -3 en-us "You are not fit for this job."
radio looser -3 en-us "You lose, soldier."
# Chatter plays at volume scale 10: about a tenth of full level here.
radio chatter_1 -22 en-gb "Sector two clear. Holding position."
radio chatter_2 -22 en-gb "Keep your eyes on the ridge."
radio chatter_3 -22 en-gb "Copy that. Over and out."
# Enemy soldiers: idle mutters at full level, death cries at a fifth.
radio soldier_idle_1 -6 en-us+m3 "Nothing here."
radio soldier_idle_2 -6 en-us+m3 "Keep moving."
radio soldier_idle_3 -6 en-us+m3 "Check the left side."
radio soldier_die_1 -17 en-us+m3 "Aaargh!"
radio soldier_die_2 -17 en-us+m3 "Uhhh!"
# Weapons: bolt cycle, automatic fire, the rocket launcher.
fx bolt_start synth 0.18 square 300 fade 0 0.18 0.12 vol 0.45
fx bolt_end synth 0.12 square 650 fade 0 0.12 0.08 vol 0.45
fx auto_shot synth 0.12 brownnoise fade 0 0.12 0.1 vol 0.8
fx rocket_launch synth 0.9 brownnoise lowpass 600 fade 0.05 0.9 0.6 vol 1.0
