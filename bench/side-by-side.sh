#!/usr/bin/env bash
# side-by-side.sh [TRACKS BARS]...: the whole import and export of the program, as
# File > Import MIDI and Export audio do them, on one core against four, on
# generated General MIDI files (drums, chords and melodies: bench/eighth_note_midi.hpp)
# of 16 tracks of 90 bars, 16 of 300 and 64 of 90 unless given, alternately five
# times each. The cores are the first four of those the script may run on (`taskset
# -c 4-7 bench/side-by-side.sh` keeps it on cores 4 to 7); the one-core run takes
# each of them in turn, round by round, since on a virtual machine one core may run
# slower than the others for a while. Prints each round and, per file, the medians:
# the seconds of the whole run on one core and on four, the speed-up, the share of
# the one-core run the import took (which stays serial), the peak memory, how many
# of the four cores the export kept busy on average and the share of their time its
# render threads spent blocked on the rest of the export (not waiting for a core).
# Then what the four cores give when all are busy: the processor seconds of one
# single-core run while four run at once, one on each core, and how many more the
# four-core run takes than that: the cost of sharing the export among threads, apart
# from the cores slowing down when they are all busy (the machine's doing, not the
# program's). The machine's load is printed with them: the figures are only worth
# comparing on an otherwise idle machine. Not part of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
build="$root/build/release"
tool="$build/bench/export_song"
if [ "$#" -eq 0 ]; then set -- 16 90 16 300 64 90; fi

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
four_cores=$(echo "$allowed" | head -4 | paste -sd,)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "whole import peak_mb busy_cores blocked_share cpu" of one import and export on the
# given cores, cpu the processor seconds of the whole process.
run() {
  taskset -c "$1" "$tool" export "$2" "$work/out$1.wav" |
    awk 'NR == 1 {for (i = 1; i < NF; i += 2) v[$i] = $(i + 1)}
         NR == 2 {print v["import"] + v["wall"], v["import"], v["peak_mb"], v["busy_cores"], $15 / ($11 + $13 + $15 + 1e-9),
                        v["user"] + v["system"]}'
}

# The processor seconds of one single-core run, on average, while four run at once,
# one on each of the four cores.
apart() {
  for core in $(echo "$allowed" | head -4); do
    run "$core" "$1" | awk '{print $6}' &
  done | awk '{sum += $1} END {print sum / NR}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

row='%-10s %-6s %9s %9s %7s %8s %8s %11s %10s %9s %9s %7s %6s\n'
# shellcheck disable=SC2059
printf "$row" file round 1-core-s 4-core-s 4c-x import peak-MB 4-core-busy 4c-blocked apart-cpu 4-core-cpu 4c-cost load
while [ "$#" -ge 2 ]; do
  tracks=$1 bars=$2
  shift 2
  name="${tracks}x${bars}"
  "$tool" midi "$work/$name.mid" "$tracks" "$bars" band
  : >"$work/rounds"
  for round in $(seq 1 "$rounds"); do
    one_core=$(echo "$allowed" | head -4 | sed -n "$(((round - 1) % 4 + 1))p")
    read -r whole1 import1 peak1 _ _ _ < <(run "$one_core" "$work/$name.mid")
    read -r whole4 _ peak4 busy4 blocked4 cpu4 < <(run "$four_cores" "$work/$name.mid")
    cpu_apart=$(apart "$work/$name.mid")
    load=$(cut -d' ' -f1 /proc/loadavg)
    line=$(awk -v w1="$whole1" -v w4="$whole4" -v i1="$import1" -v p1="$peak1" -v p4="$peak4" -v b4="$busy4" \
      -v k4="$blocked4" -v ca="$cpu_apart" -v c4="$cpu4" -v l="$load" 'BEGIN {
        printf "%.2f %.2f %.2f %.3f %.1f %.2f %.3f %.2f %.2f %.3f %s", w1, w4, w1 / w4, i1 / w1, (p1 > p4 ? p1 : p4), b4, k4,
          ca, c4, c4 / ca - 1, l
      }')
    echo "$line" >>"$work/rounds"
    # shellcheck disable=SC2086,SC2059
    printf "$row" "$name" "$round" $line
  done
  medians=()
  for column in $(seq 1 11); do medians+=("$(awk -v c="$column" '{print $c}' "$work/rounds" | median)"); done
  # shellcheck disable=SC2059
  printf "$row" "$name" median "${medians[@]}"
done
echo "import is the share of the one-core run spent importing; apart-cpu the processor seconds of a one-core run while"
echo "four run at once, one a core; 4c-cost the share of processor seconds the four-core run takes beyond that;"
echo "load is the one-minute load average after the round"
