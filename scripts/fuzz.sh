#!/usr/bin/env bash
# fuzz.sh [track|midi] [seconds] [libFuzzer options...]: builds a fuzz target
# with clang 16 (libFuzzer, ASan, UBSan) and runs it for a bounded time, 300
# seconds unless given, starting from the test corpus. `track` (the default)
# reads track documents; `midi` imports MIDI files and reads back their text.
# Not run by CI. Crash inputs land in build/fuzz/artifacts; add each track one
# to libs/ostrel/tests/corpus/regressions once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=track
if [[ "${1:-}" == track || "${1:-}" == midi ]]; then
  target=$1
  shift
fi
seconds=${1:-300}
shift $(( $# > 0 ? 1 : 0 ))
"$root/scripts/install-deps.sh" clang-16 libclang-rt-16-dev

out="$root/build/fuzz"
mkdir -p "$out/corpus" "$out/artifacts"
# Under clang 16 libstdc++'s <expected> needs the concepts macro of C++20.
flags=(-std=c++2b -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -U__cpp_concepts -D__cpp_concepts=202002L
       -I"$root/libs/tamsel/include" -I"$root/libs/quillet/include" -I"$root/libs/ostrel/include"
       -I"$root/libs/ostrel/tests")
mapfile -t sources < <(find "$root/libs/tamsel/src" "$root/libs/quillet/src" "$root/libs/ostrel/src" -name '*.cpp' | sort)
# A header changed since the last build makes every object stale: which source
# includes it is not tracked here.
newest_header=$(find "$root"/libs/{tamsel,quillet,ostrel} -name '*.hpp' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2)
objects=()
for source in "${sources[@]}"; do
  object="$out/obj/${source#"$root"/}.o"
  objects+=("$object")
  if [[ ! -f "$object" || "$source" -nt "$object" || "$newest_header" -nt "$object" ]]; then
    mkdir -p "$(dirname "$object")"
    clang++-16 "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$source" -o "$object" &
    while (( $(jobs -r | wc -l) >= 2 )); do wait -n; done  # shares the machine
  fi
done
wait

case "$target" in
  track) program=track_document_fuzz
         corpus="$out/corpus"
         find "$root/libs/ostrel/tests/corpus" -type f -exec cp {} "$corpus/" \;
         cp "$root/examples/demo.track" "$corpus/" ;;
  midi) program=midi_import_fuzz
        corpus="$out/midi_corpus"
        mkdir -p "$corpus"
        find "$root/libs/ostrel/tests/fixtures" -name '*.mid' -exec cp {} "$corpus/" \; ;;
esac
clang++-16 "${flags[@]}" "$root/fuzz/$program.cpp" "${objects[@]}" -o "$out/$program"

cd "$out"
symbolizer=$(command -v llvm-symbolizer-16 || true)
[[ -n "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
exec "./$program" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$out/artifacts/" "$@" "$corpus"
