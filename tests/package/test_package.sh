#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine with dpkg, checks
# the installed programs, manual page, desktop entry and metadata, starts the
# station offscreen from /usr/bin, and removes the package again.
#
# Usage: test_package.sh VERSION   (ctest -L package; as root)
# Exit 77 (skipped) when it must not touch this machine.
set -euo pipefail
version="${1:?usage: test_package.sh VERSION}"
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${HALVIX_PACKAGE_BUILD_DIR:-$here/build-package}"
deb="$build/halvix_${version}_$(dpkg --print-architecture).deb"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installs a package with dpkg, which needs root" >&2
  exit 77
fi
# The test removes what it installed: it must not remove a Halvix the
# machine's owner has put there.
status="$(dpkg-query -W -f='${db:Status-Status}' halvix 2>/dev/null || true)"
if [ -n "$status" ] && [ "$status" != "not-installed" ]; then
  echo "skipped: the package halvix is already on this machine ($status);" \
    "this test would replace and then remove it (dpkg -r halvix first)" >&2
  exit 77
fi
for f in /usr/bin/halvix /usr/bin/halvix-log /usr/share/halvix; do
  if [ -e "$f" ]; then
    echo "skipped: $f exists outside any package; the package would overwrite" \
      "it and its removal delete it" >&2
    exit 77
  fi
done

work="$(mktemp -d)"
installed=no
station_pid=""
cleanup() {
  if [ -n "$station_pid" ]; then
    pkill -KILL -P "$station_pid" 2>/dev/null || true
    kill -KILL "$station_pid" 2>/dev/null || true
  fi
  if [ "$installed" = yes ]; then
    dpkg -r halvix >/dev/null 2>&1 || echo "cleanup: dpkg -r halvix failed" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== build: scripts/package.sh"
"$here/scripts/package.sh" >"$work/package.log" 2>&1 || {
  tail -40 "$work/package.log" >&2
  fail "scripts/package.sh failed"
}
[ -f "$deb" ] || fail "no $deb (package.sh said: $(tail -1 "$work/package.log"))"
echo "$deb: $(stat -c %s "$deb") bytes"

echo "== lintian"
# Errors fail; warnings and infos are shown for the record.
lintian_rc=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || lintian_rc=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$lintian_rc" -eq 0 ] || fail "lintian reports errors (exit $lintian_rc)"

echo "== install: dpkg -i"
installed=yes
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg -i failed (a dependency missing on this machine? scripts/install-deps.sh installs them)"
}
dpkg -L halvix >"$work/files"

echo "== the installed programs"
for program in halvix halvix-log; do
  out="$("/usr/bin/$program" --help)" || fail "$program --help exited $?"
  grep -q "^Usage: $program " <<<"$out" || fail "$program --help printed no usage: $out"
done
page="$(man -w halvix-log)" || fail "man -w halvix-log found no page"
[ "$page" = /usr/share/man/man1/halvix-log.1.gz ] || fail "man -w halvix-log: $page"
MANWIDTH=80 man -P cat halvix-log 2>"$work/man.err" | grep -q halvix-log \
  || fail "man halvix-log shows nothing: $(cat "$work/man.err")"

echo "== the desktop entry and the metadata"
entry=/usr/share/applications/org.halvix.Halvix.desktop
[ -f "$entry" ] || fail "no $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
grep -qx 'Name=Halvix' "$entry" || fail "$entry: no Name=Halvix"
! grep -qE '^(NoDisplay|Hidden)=true' "$entry" || fail "$entry: hidden from the menu"
exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -1)"
[ "$(command -v "$exec_program")" = /usr/bin/halvix ] || fail "$entry: Exec=$exec_program is not /usr/bin/halvix"
icon="$(sed -n 's/^Icon=//p' "$entry")"
grep -q "^/usr/share/icons/hicolor/.*/apps/$icon\.\(png\|svg\)$" "$work/files" \
  || fail "$entry: the package holds no hicolor icon $icon"
metainfo=/usr/share/metainfo/org.halvix.Halvix.metainfo.xml
[ -f "$metainfo" ] || fail "no $metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"

echo "== an offscreen start on a new station directory"
# Its own home, runtime directory and session bus: the run leaves nothing
# in the caller's and meets no other station.
mkdir -p "$work/home" "$work/run" "$work/station"
chmod 700 "$work/run"
printf '[My Station]\nMycallsign=Q1ABC\nTNC=PK232\nShut down delay=0\n' >"$work/station/Halvix.ini"
touch "$work/stamp"
(
  cd "$work"
  exec env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" QT_QPA_PLATFORM=offscreen \
    dbus-run-session -- /usr/bin/halvix --station-dir "$work/station" \
    >"$work/halvix.out" 2>"$work/halvix.err"
) &
station_pid=$!
# Up once the log files exist: the station has read Halvix.ini and opened its log.
for _ in $(seq 1 100); do
  [ -f "$work/station/hflog.dbf" ] && break
  kill -0 "$station_pid" 2>/dev/null || break
  sleep 0.2
done
sleep 3
if ! kill -0 "$station_pid" 2>/dev/null; then
  wait "$station_pid" && code=0 || code=$?
  station_pid=""
  cat "$work/halvix.err" >&2
  fail "halvix ended by itself at start (exit $code)"
fi
[ -f "$work/station/hflog.dbf" ] || fail "halvix opened no log in the station directory"
# The station runs as dbus-run-session's child; the session ends with it
# and returns its exit code.
halvix_pid="$(pgrep -P "$station_pid" -x halvix || true)"
[ -n "$halvix_pid" ] || fail "no halvix process under dbus-run-session ($station_pid)"
kill -TERM "$halvix_pid"
ended=no
for _ in $(seq 1 75); do
  if ! kill -0 "$halvix_pid" 2>/dev/null; then
    ended=yes
    break
  fi
  sleep 0.2
done
[ "$ended" = yes ] || fail "halvix still runs 15 s after SIGTERM"
wait "$station_pid" && code=0 || code=$?
station_pid=""
[ "$code" -eq 0 ] || {
  cat "$work/halvix.err" >&2
  fail "halvix ended with exit code $code after SIGTERM"
}
! grep -q 'did not end in time' "$work/halvix.err" || fail "halvix's shut-down ran out of time"
written="$(find /usr -xdev -newer "$work/stamp" -ipath '*halvix*' 2>/dev/null || true)"
[ -z "$written" ] || fail "the run wrote under /usr: $written"

echo "== remove: dpkg -r"
dpkg -r halvix >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg -r halvix failed"
}
installed=no
status="$(dpkg-query -W -f='${db:Status-Status}' halvix 2>/dev/null || true)"
[ -z "$status" ] || [ "$status" = not-installed ] || fail "halvix is $status after dpkg -r"
left=""
while IFS= read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then
    left+="$f "
  fi
done <"$work/files"
for d in /usr/share/halvix /usr/share/doc/halvix; do
  [ ! -e "$d" ] || left+="$d "
done
[ -z "$left" ] || fail "left after dpkg -r: $left"

echo "== the package installs, runs and goes again cleanly"
