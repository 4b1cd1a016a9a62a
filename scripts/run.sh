#!/usr/bin/env bash
# Installs what is missing, builds the editor and opens it (on the example song by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
if [[ $# -eq 0 ]]; then
  set -- "$root/examples/demo.track"
fi
exec "$root/build/release/app/tavrin" "$@"
