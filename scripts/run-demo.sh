#!/usr/bin/env bash
# Builds Halvix and starts it on the simulated TNC with a demo station
# directory, so a newcomer sees a working station without hardware.
# Extra arguments go to halvix (for example -platform offscreen).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVIX_BUILD_DIR:-$here/build}"
"$here/scripts/build.sh"

station="${HALVIX_DEMO_DIR:-$build/demo-station}"
mkdir -p "$station"
# The demo configuration is copied once; the operator's changes then stay.
[ -f "$station/Halvix.ini" ] || cp "$here/demo/station/Halvix.ini" "$station/Halvix.ini"
[ -d "$station/sounds" ] || cp -r "$here/sounds" "$station/sounds"
[ -f "$station/Halvix.mac" ] || cp "$here/demo/station/Halvix.mac" "$station/Halvix.mac"
[ -f "$station/Hosts.ini" ] || cp "$here/demo/station/Hosts.ini" "$station/Hosts.ini"

link="$station/tnc"
"$build/apps/halvix-tncsim/halvix-tncsim" --link "$link" --model PK232 \
    --scenario "$here/demo/demo.scenario" --loop &
sim=$!
# A local cluster node, the first entry of the demo's host list; the demo
# goes on without it when the port is taken.
"$build/apps/halvix-clustersim/halvix-clustersim" --port 7300 >/dev/null &
cluster=$!
trap 'kill $sim $cluster 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

"$build/apps/halvix/halvix" --station-dir "$station" "$@"
