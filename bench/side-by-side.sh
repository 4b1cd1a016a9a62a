#!/usr/bin/env bash
# side-by-side.sh [TRACKS BARS]: the export of the program against FluidSynth on the
# same Standard MIDI File (the render benchmark's song, 16 tracks of 90 bars unless
# given), alternately five times: the program on one core and on four, FluidSynth
# on one core, the cores being the first of those the script may run on
# (`taskset -c 4-7 bench/side-by-side.sh` keeps it on cores 4 to 7). Prints each
# round and the medians: the real-time factor per CPU-second of each, their ratio,
# the program's speed-up on four cores, its peak memory, its share of system
# time, how many of the four cores its export kept busy on average and the share
# of their time its render threads spent blocked on the rest of the export (not
# waiting for a core). Installs FluidSynth and its General MIDI sound font when missing. Not part
# of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tracks=${1:-16}
bars=${2:-90}
rounds=5
build="$root/build/release"
tool="$build/bench/export_song"
font=/usr/share/sounds/sf2/FluidR3_GM.sf2

install_fluidsynth() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update >/dev/null
  "${sudo[@]}" apt-get install -y --no-install-recommends fluidsynth fluid-soundfont-gm >/dev/null
}
if ! command -v fluidsynth >/dev/null || [ ! -f "$font" ]; then install_fluidsynth; fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BENCH=ON >/dev/null
cmake --build "$build" --target export_song -j 2 >/dev/null

# The cores this script may run on, one a line: the first for one core, the first
# four for four.
allowed=$(taskset -pc $$ | awk -F': ' '{print $2}' | tr ',' '\n' |
  awk -F- '{last = ($2 == "") ? $1 : $2; for (core = $1; core <= last; core++) print core}')
if [ "$(echo "$allowed" | wc -l)" -lt 4 ]; then
  echo "side-by-side.sh needs four cores to run on" >&2
  exit 1
fi
one_core=$(echo "$allowed" | head -1)
four_cores=$(echo "$allowed" | head -4 | paste -sd,)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" midi "$work/song.mid" "$tracks" "$bars"

# "audio wall user system peak_mb busy_cores blocked_share" of one export of the
# program on the given cores.
ours() {
  taskset -c "$1" "$tool" export "$work/song.mid" "$work/ours.wav" |
    awk 'NR == 1 {line = $2 " " $4 " " $6 " " $8 " " $10 " " $16}
         NR == 2 {print line, $15 / ($11 + $13 + $15 + 1e-9)}'
}
# "wall user system peak_mb" of FluidSynth on one core.
theirs() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" \
    taskset -c "$one_core" fluidsynth -ni -F "$work/theirs.wav" -r 44100 "$font" "$work/song.mid" >/dev/null 2>&1
  awk '{print $1, $2, $3, $4 / 1024}' "$work/time"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

row='%-6s %12s %12s %7s %9s %9s %8s %11s %10s\n'
# shellcheck disable=SC2059
printf "$row" round ours/cpu-s fluid/cpu-s ratio 4-core-x peak-MB system 4-core-busy 4c-blocked
: >"$work/rounds"
for round in $(seq 1 "$rounds"); do
  read -r audio wall1 user1 system1 peak1 _ _ < <(ours "$one_core")
  read -r _ wall4 user4 system4 peak4 busy4 blocked4 < <(ours "$four_cores")
  read -r _ fuser fsystem _ < <(theirs)
  line=$(awk -v a="$audio" -v w1="$wall1" -v u1="$user1" -v s1="$system1" -v w4="$wall4" -v u4="$user4" \
    -v s4="$system4" -v fu="$fuser" -v fs="$fsystem" -v p1="$peak1" -v p4="$peak4" -v b4="$busy4" -v k4="$blocked4" 'BEGIN {
      ours = a / (u1 + s1); theirs = a / (fu + fs)
      printf "%.2f %.2f %.2f %.2f %.1f %.3f %.2f %.3f", ours, theirs, ours / theirs, w1 / w4, (p1 > p4 ? p1 : p4),
             (s1 + s4) / (u1 + s1 + u4 + s4), b4, k4
    }')
  echo "$line" >>"$work/rounds"
  # shellcheck disable=SC2086,SC2059
  printf "$row" "$round" $line
done
medians=()
for column in 1 2 3 4 5 6 7 8; do medians+=("$(awk -v c="$column" '{print $c}' "$work/rounds" | median)"); done
# shellcheck disable=SC2059
printf "$row" median "${medians[@]}"
echo "song: $tracks tracks, $bars bars, $audio s; ours/cpu-s and fluid/cpu-s are seconds of song per CPU-second"
