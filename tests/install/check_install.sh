#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a Debian user
# expects there; then starts the installed station offscreen on the
# installed demo station (under a private session bus, driven by the
# installed halvix-ctl) and checks that it finds its user guide and writes
# nothing under the prefix.
# Usage: check_install.sh CMAKE BUILD_DIR VERSION
set -uo pipefail

if [ "${1:-}" = "--start" ]; then
  start_mode=1
  shift
fi
cmake="$1"
build="$2"
version="$3"
programs=(halvix halvix-tncsim halvix-log halvix-psk halvix-ctl halvix-rigsim halvix-clustersim)
app=org.halvix.Halvix
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The start, run inside dbus-run-session: TMP and PREFIX come from the outer run.
start_station() {
  local station="$TMP/station" bus=org.halvix.InstallCheck
  local ctl=("$PREFIX/bin/halvix-ctl" --name "$bus")
  mkdir -p "$station" "$TMP/home" "$TMP/run"
  chmod 700 "$TMP/run"
  cp "$PREFIX/share/halvix/demo/station/"* "$station/"
  export HOME="$TMP/home" XDG_CACHE_HOME="$TMP/home/.cache" XDG_CONFIG_HOME="$TMP/home/.config"
  export XDG_DATA_HOME="$TMP/home/.local/share" XDG_RUNTIME_DIR="$TMP/run"
  export QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox

  "$PREFIX/bin/halvix-tncsim" --link "$station/tnc" --scenario "$PREFIX/share/halvix/demo/demo.scenario" \
    --loop >"$TMP/tncsim.out" 2>&1 &
  local sim=$!
  "$PREFIX/bin/halvix" --station-dir "$station" --dbus-name "$bus" >"$TMP/halvix.out" 2>&1 &
  local station_pid=$!
  trap 'kill "$station_pid" "$sim" 2>/dev/null' EXIT

  local started=0
  for _ in $(seq 90); do
    kill -0 "$station_pid" 2>/dev/null || break
    if "${ctl[@]}" state 2>/dev/null | grep -q '"started":true'; then
      started=1
      break
    fi
    sleep 1
  done
  if [ "$started" = 1 ]; then
    "${ctl[@]}" trigger "Help>Table of Contents" || fail "the Help menu did not answer"
    local guide=""
    # The contents fill in once the help engine has read the collection.
    for _ in $(seq 40); do
      guide="$("${ctl[@]}" text HelpContents 2>/dev/null)"
      [[ "$guide" == *"Halvix user guide"* ]] && break
      sleep 0.5
    done
    [[ "$guide" == *"Halvix user guide"* ]] ||
      fail "the installed station did not find its user guide: $("${ctl[@]}" text HelpProblem 2>&1)"
  else
    fail "the installed station did not start; its output:"
    cat "$TMP/halvix.out"
  fi

  kill -TERM "$station_pid" 2>/dev/null
  for _ in $(seq 300); do
    kill -0 "$station_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$station_pid" 2>/dev/null && fail "the installed station did not end on SIGTERM"
  kill "$sim" 2>/dev/null
  wait
  trap - EXIT
  # The station's own files went to the station directory.
  for f in Halvix.ini hflog.dbf; do
    [ -f "$station/$f" ] || fail "no $f in the station directory"
  done
  exit "$status"
}
if [ "${start_mode:-0}" = 1 ]; then
  start_station
fi

TMP="$(mktemp -d)"
PREFIX="$TMP/prefix"
export TMP PREFIX
trap 'rm -rf "$TMP"' EXIT

if ! "$cmake" --install "$build" --prefix "$PREFIX" >"$TMP/install.log" 2>&1; then
  cat "$TMP/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# The layout.
for p in "${programs[@]}"; do
  [ -x "$PREFIX/bin/$p" ] || fail "bin/$p is not installed"
  [ -f "$PREFIX/share/man/man1/$p.1.gz" ] || [ -f "$PREFIX/share/man/man1/$p.1" ] ||
    fail "no manual page for $p"
done
for f in "$PREFIX"/bin/*; do
  name="$(basename "$f")"
  [[ " ${programs[*]} " == *" $name "* ]] || fail "bin/$name is installed but not known to this check"
done
for f in share/halvix/sounds/connected.mp3 share/halvix/sounds/hal-vix.mp3 \
  share/halvix/help/halvix.qhc share/halvix/help/halvix.qch \
  share/halvix/demo/station/Halvix.ini share/halvix/demo/demo.scenario \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
  share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/48x48/apps/$app.png \
  share/icons/hicolor/128x128/apps/$app.png; do
  [ -s "$PREFIX/$f" ] || fail "$f is not installed"
done
# Nothing else at the top: no libraries, headers or build files.
for d in "$PREFIX"/*; do
  case "$(basename "$d")" in
    bin | share) ;;
    *) fail "$(basename "$d") is installed" ;;
  esac
done
# The desktop entry starts an installed program and shows an installed icon.
exec_line="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$PREFIX/share/applications/$app.desktop")"
[ -x "$PREFIX/bin/$exec_line" ] || fail "the desktop entry starts '$exec_line', which is not in bin/"
icon="$(sed -n 's/^Icon=//p' "$PREFIX/share/applications/$app.desktop")"
[ -f "$PREFIX/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon '$icon' is not installed"
# The manual pages read without a warning from groff.
if command -v man >/dev/null; then
  for page in "$PREFIX"/share/man/man1/*; do
    out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)"
    [ -z "$out" ] || fail "$(basename "$page"): $out"
  done
else
  echo "SKIP reading the manual pages: man not found (Debian package man-db)"
fi

# The installed programs run.
"$PREFIX/bin/halvix" --help | grep -q -- '--station-dir' || fail "halvix --help"
[ "$("$PREFIX/bin/halvix" --version)" = "Halvix $version" ] || fail "halvix --version"
for p in halvix-tncsim halvix-log halvix-ctl halvix-rigsim halvix-clustersim; do
  "$PREFIX/bin/$p" --help >/dev/null || fail "$p --help"
done
psk_usage="$("$PREFIX/bin/halvix-psk" 2>&1)"
[[ "$psk_usage" == "usage: halvix-psk"* ]] || fail "halvix-psk prints no usage"

# The start: nothing under the prefix changes.
snapshot() { (cd "$PREFIX" && find . -printf '%y %m %s %T@ %p\n' | sort); }
snapshot >"$TMP/before"
if command -v dbus-run-session >/dev/null; then
  dbus-run-session -- bash "$0" --start "$cmake" "$build" "$version" 2> >(grep -v 'Failed to set fd limit' >&2) ||
    status=1
  snapshot >"$TMP/after"
  diff "$TMP/before" "$TMP/after" >"$TMP/changed" || {
    fail "the running station wrote under the installation prefix:"
    cat "$TMP/changed"
  }
else
  echo "SKIP the start of the installed station: dbus-run-session not found (Debian package dbus)"
fi

[ "$status" = 0 ] && echo "the installation in $PREFIX is complete"
exit "$status"
