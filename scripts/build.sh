#!/usr/bin/env bash
# Configures and builds Halvix in ./build (or $HALVIX_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVIX_BUILD_DIR:-$here/build}"
"$here/scripts/install-deps.sh"
# ccache must not let precompiled headers defeat it.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# Paths relative to the checkout, so another clone of it (CI) hits the cache.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DHALVIX_WERROR=ON)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
