#!/usr/bin/env bash
# Makes the game's sounds and music with sox, into assets/sounds/:
#   true_sound.ogg   a bright rising chime for a right answer
#   false_sound.ogg  a soft falling two-note hum for a wrong one
#   home_music.ogg   a calm 16-second loop for the home screen
#   game_music.ogg   a calm 16-second loop for the levels
# Run again after changing a recipe; the output is deterministic. Everything is Ogg Vorbis: a
# phone downloads the sounds before the first frame, and the two short clips are an eighth of
# their size as WAV (the mixer decodes them whole when they are first played, either way).
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/sounds
mkdir -p "$out"
command -v sox >/dev/null || { echo "make_sounds: sox is missing; run scripts/setup-deps.sh" >&2; exit 1; }
# Repeatable mode: fixed seeds for the plucked strings' noise and the encoder.
sox() { command sox -R "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
# freq SEMITONES_FROM_A4 -> Hz
freq() { awk -v n="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ (n / 12) }'; }

# note FILE START DURATION SEMITONES WAVE GAIN_DB: one note, padded by START seconds of silence.
note() {
  local file=$1 start=$2 dur=$3 semi=$4 wave=$5 gain=$6
  sox -n -r $rate -c 1 -b 16 "$work/raw.wav" synth "$dur" "$wave" "$(freq "$semi")" \
    fade q 0.01 "$dur" "$(awk -v d="$dur" 'BEGIN { print d * 0.7 }')" gain "$gain"
  sox "$work/raw.wav" "$file" pad "$start"
}

# mixdown OUT FILES...: sums the notes (each already quiet enough), normalised to -3 dB.
mixdown() {
  local dest=$1
  shift
  if [ $# -eq 1 ]; then cp "$1" "$work/sum.wav"; else sox -m "$@" "$work/sum.wav"; fi
  sox "$work/sum.wav" "$dest" norm -3
}

# The right answer: C5 E5 G5 C6 in quick succession, plucked, with a soft sine under each.
parts=()
i=0
for semi in 3 7 10 15; do
  start=$(awk -v i=$i 'BEGIN { print i * 0.07 }')
  note "$work/t$i.wav" "$start" 0.45 "$semi" pluck -6
  note "$work/s$i.wav" "$start" 0.45 "$((semi + 12))" sine -20
  parts+=("$work/t$i.wav" "$work/s$i.wav")
  i=$((i + 1))
done
mixdown "$work/true.wav" "${parts[@]}"
sox "$work/true.wav" -C 5 "$out/true_sound.ogg" pad 0 0.2 lowpass 7000 fade q 0 0.7 0.25 norm -4

# The wrong answer: E4 then C4, soft triangles, a little low-passed so it does not sting.
note "$work/f0.wav" 0 0.28 -5 triangle -8
note "$work/f1.wav" 0.18 0.42 -9 triangle -8
mixdown "$work/false.wav" "$work/f0.wav" "$work/f1.wav"
sox "$work/false.wav" -C 5 "$out/false_sound.ogg" lowpass 1400 norm -6

# loop OUT CHORDS...: each chord ("root third fifth", semitones from A4) lasts two seconds as a
# slow pad, with a plucked arpeggio over it. The pads fade in and out, so the loop joins
# seamlessly end to start.
loop() {
  local dest=$1
  shift
  local parts=() t=0 k=0
  for chord in "$@"; do
    for semi in $chord; do
      note "$work/p$k.wav" "$t" 2.0 "$((semi - 12))" sine -18
      parts+=("$work/p$k.wav")
      k=$((k + 1))
    done
    local step=0
    for semi in $chord $chord; do
      local at
      at=$(awk -v t="$t" -v s=$step 'BEGIN { print t + s * 0.33 }')
      note "$work/p$k.wav" "$at" 0.6 "$((semi + (step % 3 == 2 ? 12 : 0)))" pluck -16
      parts+=("$work/p$k.wav")
      k=$((k + 1))
      step=$((step + 1))
    done
    t=$(awk -v t="$t" 'BEGIN { print t + 2 }')
  done
  sox -m "${parts[@]}" "$work/loop.wav"
  # Exactly the loop's length, mono, gentle and quiet under the game's own sounds.
  sox "$work/loop.wav" -r 22050 -c 1 -C 2 "$dest" trim 0 "$t" lowpass 3000 norm -8
}

# Home: C G Am F, twice. Game: Am F C G, twice, an octave of the same calm.
loop "$out/home_music.ogg" "3 7 10" "-2 2 5" "0 3 7" "-4 0 3" "3 7 10" "-2 2 5" "0 3 7" "-4 0 3"
loop "$out/game_music.ogg" "0 3 7" "-4 0 3" "3 7 10" "-2 2 5" "0 3 7" "-4 0 3" "3 7 10" "-2 2 5"

ls -l "$out"
