#!/usr/bin/env bash
# Builds Halvix and runs the whole test suite with CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVIX_BUILD_DIR:-$here/build}"
"$here/scripts/build.sh"
"$here/scripts/check-format.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# Not the package test (ctest -L package): it installs into this machine.
ctest -j "$(nproc)" --output-on-failure --timeout 600 -LE package
