#!/usr/bin/env bash
# Remakes the default event sounds in sounds/: short spoken cues from
# espeak-ng, encoded to MP3 with lame (plus one WAV). Needs espeak-ng and lame.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

cues=(
  "connected:Connected"
  "disconnected:Disconnected"
  "busy:Busy"
  "qtc:Q T C"
  "digipeat:Digipeater"
  "sarex:Sarex"
  "page:Page"
  "dx:D X alert"
  "dupe:Dupe"
  "filesent:File sent"
  "hal-vix:Halvix ready"
  "ding:Ding"
  "alert:Alert call"
  "dxqsl:D X confirmed"
  "worked:D X worked"
  "newone:New one"
  "bbszappcomplete:Zapp complete"
  "bbszapp:Zapp"
  "replycq:Reply to C Q"
  "cq:C Q, C Q, C Q"
  "q5bbb:Q R Z?"
  "qsltnx:Q S L, thanks"
  "qsl5930:Q S L, five nine"
  "cqcontest:C Q contest"
  "aprs:A P R S"
)
for cue in "${cues[@]}"; do
  name="${cue%%:*}"
  words="${cue#*:}"
  espeak-ng -s 160 -w "$tmp/$name.wav" "$words"
  lame --quiet -m m -b 32 --resample 22.05 "$tmp/$name.wav" "$out/$name.mp3"
done
# One WAV, so both formats ship.
sox "$tmp/ding.wav" -r 11025 -c 1 -b 16 "$out/ding.wav" 2>/dev/null || cp "$tmp/ding.wav" "$out/ding.wav"
echo "made $(ls "$out" | wc -l) files in $out"
