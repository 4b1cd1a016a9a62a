#!/usr/bin/env bash
# idle-cpu.sh [SECONDS]: the processor time of the editor's idle window, paused on
# the example song (Space pressed twice through xdotool) under Xvfb with a silent sound device paced in real time, all
# its threads counted (utime + stime of /proc/PID/stat) over 10 seconds unless
# given, after 3 seconds to settle. Prints the share of one core; the goal is at
# most 5 %. Builds the release editor first. Not part of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release >/dev/null
scratch=$(mktemp -d)
server=
editor=
finish() {
  [[ -n "$editor" ]] && kill "$editor" 2>/dev/null || true
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
server=$!
for _ in $(seq 50); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
display=":$(head -n 1 "$scratch/display")"

cp "$root/examples/demo.track" "$scratch/demo.track"
DISPLAY="$display" HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  SDL_AUDIODRIVER=dummy "$root/build/release/app/tavrin" "$scratch/demo.track" >/dev/null 2>&1 &
editor=$!

# Clock ticks of user and system time the process has used so far.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$editor/stat"; }
window=$(DISPLAY="$display" xdotool search --sync --onlyvisible --pid "$editor" | head -n 1)
sleep 1
DISPLAY="$display" xdotool key --window "$window" space
sleep 1
DISPLAY="$display" xdotool key --window "$window" space
sleep 2
kill -0 "$editor" 2>/dev/null || { echo "the editor did not stay open" >&2; exit 1; }
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
awk -v used="$((after - before))" -v hz="$(getconf CLK_TCK)" -v start="$start" -v end="$end" \
  'BEGIN { printf "idle window: %.2f %% of a core over %.1f s\n", 100 * used / hz / (end - start), end - start }'
