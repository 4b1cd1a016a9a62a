#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture of the editor: the program's own
# screenshot (its sixth frame) of the example song in its own window under Xvfb,
# with fresh settings so the default layout is shown. Run it again when the window's
# look changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$root/docs"
# The song is opened from a copy so nothing the editor writes beside it touches the
# example.
cp "$root/examples/demo.track" "$scratch/demo.track"
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  SDL_AUDIODRIVER=dummy TAVRIN_SHOT="$scratch/editor.ppm" \
  xvfb-run -a -s '-screen 0 1600x900x24' "$root/build/release/app/tavrin" "$scratch/demo.track"
pnmtopng "$scratch/editor.ppm" > "$root/docs/editor.png"
echo "wrote $root/docs/editor.png"
