#!/usr/bin/env bash
# Builds the Debian package halvix_<version>_amd64.deb.
set -euo pipefail
