#!/bin/sh
# Runs a command whose sound, through Wine's ALSA driver, goes to a file or to no device at all:
#   with-sound.sh capture COMMAND [ARGS...]  the default device writes raw samples to the file named by
#                                            MODPLAY_CAPTURE and discards them otherwise
#   with-sound.sh none COMMAND [ARGS...]     the default device is a card that does not exist (MODPLAY_NO_DEVICE=1)
# A sound server of the machine is kept out, so the driver used is ALSA with this configuration.
set -eu
mode=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/with-sound.XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM
case $mode in
  capture)
    printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' "$dir/heard.raw" >"$dir/asound.conf"
    MODPLAY_CAPTURE="$dir/heard.raw"
    export MODPLAY_CAPTURE
    ;;
  none)
    printf 'pcm.!default {\n  type hw\n  card 99\n}\nctl.!default {\n  type hw\n  card 99\n}\n' >"$dir/asound.conf"
    MODPLAY_NO_DEVICE=1
    export MODPLAY_NO_DEVICE
    ;;
  *)
    echo "usage: with-sound.sh capture|none COMMAND [ARGS...]" >&2
    exit 2
    ;;
esac
ALSA_CONFIG_PATH="${ALSA_CONFIG_PATH:-/usr/share/alsa/alsa.conf}:$dir/asound.conf"
PULSE_SERVER=unix:$dir/no-sound-server
export ALSA_CONFIG_PATH PULSE_SERVER
status=0
"$@" || status=$?
exit $status
