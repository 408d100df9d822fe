#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as the desktop's own tools
# read them; the metainfo must list a release of the version being built.
# Usage: check_desktop_data.sh DATA_DIR VERSION. Exit 77: a tool is missing.
set -uo pipefail
data="$1"
version="$2"
desktop="$data/org.halvix.Halvix.desktop"
metainfo="$data/org.halvix.Halvix.metainfo.xml"
status=0
missing=()

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || { echo "FAIL: desktop-file-validate $desktop"; status=1; }
else
  missing+=("desktop-file-validate (Debian package desktop-file-utils)")
fi

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --no-color "$metainfo" || { echo "FAIL: appstreamcli validate $metainfo"; status=1; }
else
  missing+=("appstreamcli (Debian package appstream)")
fi

grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  { echo "FAIL: $metainfo has no release $version with a date"; status=1; }
grep -qx 'Categories=HamRadio;Network;' "$desktop" ||
  { echo "FAIL: $desktop is not in the HamRadio and Network categories"; status=1; }

if [ "$status" -eq 0 ] && [ ${#missing[@]} -gt 0 ]; then
  printf 'SKIP: not found: %s\n' "${missing[@]}"
  exit 77
fi
exit "$status"
