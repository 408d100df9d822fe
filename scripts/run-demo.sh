#!/usr/bin/env bash
# Builds Halvix and starts it on the simulated TNC with a demo station
# directory, so a newcomer sees a working station without hardware.
# With --mail first: three stations on one simulated radio channel instead,
# one leaving a message in another's mailbox for the third.
# Extra arguments go to halvix (for example -platform offscreen).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVIX_BUILD_DIR:-$here/build}"
mail=0
if [ "${1:-}" = "--mail" ]; then
    mail=1
    shift
fi
"$here/scripts/build.sh"

if [ "$mail" = 1 ]; then
    calls=(Q1ABC Q2BBB Q3XYZ)
    base="${HALVIX_DEMO_DIR:-$build/demo-mail}"
    # A socket path has a length limit that a deep checkout could pass.
    air="$(mktemp -d)"
    sims=()
    stations=()
    # The stations end first, so none of them sees its TNC go.
    trap 'kill "${stations[@]}" 2>/dev/null; wait "${stations[@]}" 2>/dev/null;
          kill "${sims[@]}" 2>/dev/null; rm -rf "$air"' EXIT
    n=0
    for call in "${calls[@]}"; do
        station="$base/$call"
        mkdir -p "$station"
        # Copied once, as for the single station; the windows stand apart.
        [ -f "$station/Halvix.ini" ] ||
            sed -e "s/@CALL@/$call/" -e "s/@AT@/$((40 + 80 * n))/" "$here/demo/mail/Halvix.ini" >"$station/Halvix.ini"
        [ -f "$station/PK232.ini" ] || cp "$here/demo/mail/PK232.ini" "$station/PK232.ini"
        [ -d "$station/sounds" ] || cp -r "$here/sounds" "$station/sounds"
        "$build/apps/halvix-tncsim/halvix-tncsim" --link "$station/tnc" --channel "$air/air" \
            --call "$call" >/dev/null &
        sims+=($!)
        n=$((n + 1))
    done
    for call in "${calls[@]}"; do
        for _ in $(seq 50); do [ -e "$base/$call/tnc" ] && break; sleep 0.1; done
    done
    cat <<'EOF'
Three stations share one simulated channel; Q2BBB keeps a mailbox.
  1. Q1ABC: Call > Attempt QSO, Q2BBB.
  2. Q1ABC: NC/L > QSP Send Message, Q3XYZ. When Q2BBB answers :QRV:, type
     the message and then :EOF: on a line of its own; Q2BBB answers :QSL:
     and keeps it as Q3XYZ.OUT in its station directory.
  3. Q1ABC: Disc. Q2BBB's beacon text now names Q3XYZ.
  4. Q3XYZ: Call > Attempt QSO, Q2BBB. Q2BBB hands over the message and
     keeps it as Q3XYZ.OLD.
EOF
    for call in "${calls[@]}"; do
        "$build/apps/halvix/halvix" --station-dir "$base/$call" --dbus-name "org.halvix.$call" "$@" &
        stations+=($!)
    done
    wait "${stations[@]}" || true
    exit 0
fi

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
