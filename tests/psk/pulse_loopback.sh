#!/bin/sh
# Runs the sound card loopback test against a private PulseAudio server: a
# null sink whose monitor is remapped into a source (Qt does not list a
# sink's monitor as an input). Exit 77 (skipped) when PulseAudio is missing.
set -u
BIN="$1"
command -v pulseaudio >/dev/null 2>&1 || { echo "pulseaudio is not installed: skipped"; exit 77; }
command -v pactl >/dev/null 2>&1 || { echo "pactl is not installed: skipped"; exit 77; }
DIR=$(mktemp -d /tmp/halvix-pulse.XXXXXX)
export XDG_RUNTIME_DIR="$DIR" HOME="$DIR" PULSE_SERVER="unix:$DIR/native"
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=false \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$DIR/native" \
    -L "module-null-sink sink_name=halvix_null rate=8000 channels=1" \
    -L "module-remap-source source_name=halvix_mic master=halvix_null.monitor" \
    >"$DIR/pulse.log" 2>&1 &
PA=$!
cleanup() {
    kill "$PA" 2>/dev/null
    wait "$PA" 2>/dev/null
    rm -rf "$DIR"
}
trap cleanup EXIT INT TERM
i=0
until pactl info >/dev/null 2>&1; do
    i=$((i + 1))
    if [ "$i" -gt 100 ] || ! kill -0 "$PA" 2>/dev/null; then
        echo "PulseAudio did not start:"
        cat "$DIR/pulse.log"
        exit 1
    fi
    sleep 0.1
done
pactl set-default-sink halvix_null && pactl set-default-source halvix_mic || exit 1
QT_MEDIA_BACKEND=gstreamer "$BIN"
